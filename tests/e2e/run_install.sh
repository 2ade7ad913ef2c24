#!/usr/bin/env bash
# Installs the built program into a temporary prefix with `cmake --install`, as the README
# says, and checks what a desktop needs: the tree, the desktop entry and the AppStream file
# (their validators), the icons; then starts the installed program the way the desktop menu
# does, through its bin/ entry, under Xvfb, and checks that it finds its pictures and its
# help: F1 hands the installed help.chm to a CHM viewer registered on the desktop (a fake
# one that records what it was given) and, with none registered, opens the built-in help.
# The prefix holds a space, so quoting is tried too.
#
# usage: run_install.sh BUILD-FOLDER SOURCE-FOLDER ARTEFACT-FOLDER
set -euo pipefail

# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
check_usage 3 $# "BUILD-FOLDER SOURCE-FOLDER ARTEFACT-FOLDER"
build=$1 source=$2 art=$3
skip() { echo "SKIP: $*"; }

need_tools cmake Xvfb xdotool import convert identify desktop-file-validate appstreamcli xdg-open file
fresh_artefacts
make_tmp
prefix="$tmp/pre fix"

# --- install -----------------------------------------------------------------------
cmake --install "$build" --prefix "$prefix" >"$art/install.log" 2>&1 ||
    fail "cmake --install failed (see install.log)"
ok "cmake --install into a prefix with a space"

program_dir=$prefix/lib/quorvale
[[ -x $program_dir/quorvale && -f $program_dir/quorvale ]] || fail "no program at lib/quorvale/quorvale"
[[ -L $prefix/bin/quorvale && -x $prefix/bin/quorvale ]] || fail "no link bin/quorvale"
[[ $(readlink -f "$prefix/bin/quorvale") == "$(readlink -f "$program_dir/quorvale")" ]] ||
    fail "bin/quorvale leads to $(readlink -f "$prefix/bin/quorvale")"
ok "bin/quorvale leads to lib/quorvale/quorvale"

if cmp -s "$source/res/help.chm" "$program_dir/help.chm"; then
    ok "help.chm beside the installed program"
else
    flunk "lib/quorvale/help.chm is missing or differs from res/help.chm"
fi

# The music's player, the commands of the history and the school's server and those of
# the history window, printing and the class window: the program loads them from beside
# itself.
for module in libquorvale_media_device.so libquorvale_commands.so libquorvale_windows.so; do
    if cmp -s "$build/$module" "$program_dir/$module"; then
        ok "$module installed"
    else
        flunk "lib/quorvale/$module is missing or differs from the build's"
    fi
done

# The pictures and the tune come from their own tools; a tree that does not make them yet
# is told, not failed.
pictures=yes
for asset in background/main.jpg background/{0..9}.jpg Rizadu.mp3; do
    if [[ ! -e $build/$asset ]]; then
        skip "$asset is not made by this build, so its install is not checked"
        [[ $asset == background/* ]] && pictures=
    elif cmp -s "$build/$asset" "$program_dir/$asset"; then
        ok "$asset installed"
    else
        flunk "lib/quorvale/$asset is missing or differs from the build's"
    fi
done

for size in 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x$size/apps/quorvale.png
    if [[ -f $icon && $(identify -format '%m %wx%h' "$icon") == "PNG ${size}x$size" ]]; then
        ok "icon ${size}x$size"
    else
        flunk "no ${size}x$size PNG icon at $icon"
    fi
done

entry=$prefix/share/applications/quorvale.desktop
[[ -f $entry ]] || fail "no desktop entry at share/applications/quorvale.desktop"
if desktop-file-validate "$entry" >"$art/desktop-file-validate.log" 2>&1; then
    ok "desktop-file-validate passes"
else
    flunk "desktop-file-validate: $(cat "$art/desktop-file-validate.log")"
fi
for line in 'Name=Quorvale' 'Name[zh_CN]=Quorvale 单位换算' 'Icon=quorvale' 'Type=Application'; do
    grep -qxF "$line" "$entry" || flunk "desktop entry lacks the line $line"
done
grep -qE '^Categories=(.*;)?Education;' "$entry" || flunk "desktop entry is not in the Education category"

metainfo=$prefix/share/metainfo/org.quorvale.Quorvale.metainfo.xml
if [[ ! -f $metainfo ]]; then
    flunk "no AppStream file at share/metainfo/org.quorvale.Quorvale.metainfo.xml"
elif appstreamcli validate --no-net "$metainfo" >"$art/appstreamcli.log" 2>&1; then
    ok "appstreamcli validate passes"
else
    flunk "appstreamcli validate: $(cat "$art/appstreamcli.log")"
fi

# The menu runs the Exec line: one quoted or bare word, read by the desktop rules
# (string escapes first, then the quoting).
exec_line=$(sed -n 's/^Exec=//p' "$entry")
if [[ $exec_line == \"*\" ]]; then
    exec_word=${exec_line:1:${#exec_line}-2}
    exec_word=${exec_word//\\\\/\\}
    exec_word=$(sed -E 's/\\(["`$\\])/\1/g' <<<"$exec_word")
else
    exec_word=$exec_line
fi
exec_word=${exec_word//%%/%}
[[ $exec_word == "$prefix/bin/quorvale" ]] ||
    fail "the desktop entry starts '$exec_line', not the installed bin/quorvale"
ok "the desktop entry starts the installed bin/quorvale"

# --- start it as the desktop menu does ----------------------------------------------
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
start_xvfb 130 169 1920x1080x24 "$art/xvfb.log" || fail "no Xvfb started on displays :130 to :169 (see xvfb.log)"

# A desktop of its own: a home, no applications but the ones this test registers, and the
# system's MIME database so that a .chm file is known for what it is.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share \
    XDG_CONFIG_DIRS=$tmp/sysconfig XDG_DATA_DIRS=$tmp/share
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME/applications" "$XDG_CONFIG_DIRS" "$XDG_DATA_DIRS"
ln -s /usr/share/mime "$XDG_DATA_DIRS/mime"

# The fake CHM viewer records the arguments it is started with, one a line.
viewer=$tmp/viewer.sh
record=$tmp/viewer.args
cat >"$viewer" <<EOF
#!/bin/sh
printf '%s\n' "\$@" >"$record.part" && mv "$record.part" "$record"
EOF
chmod +x "$viewer"
register_viewer() {
    printf '[Desktop Entry]\nType=Application\nName=CHM viewer\nExec=%s %%f\nMimeType=application/vnd.ms-htmlhelp;\n' \
        "$viewer" >"$XDG_DATA_HOME/applications/chm-viewer.desktop"
}

xdotool mousemove 0 0
(cd / && exec "$exec_word") >"$art/program.log" 2>&1 &
prog_pid=$!
await_window || fail "the installed program: $(no_window_reason program.log)"
win=$(head -1 <<<"$win")
ok "the installed program started through bin/ shows its window"
eval "$(xdotool getwindowgeometry --shell "$win")"

# The menu screen shows its picture, not the plain light green it falls back to; a picture
# it cannot open shows a box before the screen is painted.
picture_box() { xdotool search --onlyvisible --name '^CPicture Error$' >/dev/null 2>&1; }
menu_picture_shown() {
    local plain
    import -silent -window root "$art/installed-menu.png"
    plain=$(convert "$art/installed-menu.png" -crop "200x200+$((X + 40))+$((Y + 300))" +repage \
        -fill black -fuzz 3% +opaque 'rgb(192,220,192)' -format '%[fx:mean]' info:)
    awk -v m="$plain" 'BEGIN { exit !(m < 0.5) }'
}
menu_settled() { picture_box || menu_picture_shown; }
if [[ -z $pictures ]]; then
    skip "this build makes no pictures, so finding them is not checked"
elif ! wait_for 10 menu_settled || picture_box; then
    if picture_box; then
        flunk "the installed program reports a picture it cannot open (see installed-menu.png)"
    else
        flunk "the menu screen shows the plain fill, not background/main.jpg (see installed-menu.png)"
    fi
else
    ok "the installed program finds its pictures"
fi

# Right after its first frame it loads its commands from beside itself.
commands_loaded() { grep -qF "$program_dir/libquorvale_commands.so" "/proc/$prog_pid/maps"; }
if wait_for 10 commands_loaded; then
    ok "the installed program loads its commands module from lib/quorvale"
else
    flunk "the installed program has not loaded lib/quorvale/libquorvale_commands.so"
fi

# F1 with a CHM viewer registered: the installed help.chm is handed to it.
focus_window() { xdotool mousemove "$((X + WIDTH - 20))" "$((Y + HEIGHT - 20))" click 1; }
register_viewer
focus_window
xdotool key F1
viewer_started() { [[ -f $record ]]; }
if ! wait_for 10 viewer_started; then
    flunk "F1 with a CHM viewer registered started no viewer within 10 s"
elif [[ $(cat "$record") == "$program_dir/help.chm" ]]; then
    ok "F1 hands the installed help.chm to the registered CHM viewer"
else
    flunk "the CHM viewer was given '$(cat "$record")', not $program_dir/help.chm"
fi
if xdotool search --onlyvisible --name '^Quorvale 使用说明$' >/dev/null 2>&1; then
    flunk "the built-in help opened although a CHM viewer is registered"
fi

# F1 without one: the program's own help window, on its contents page.
rm -f "$XDG_DATA_HOME/applications/chm-viewer.desktop" "$record"
focus_window
xdotool key F1
help=
help_shown() {
    help=$(xdotool search --onlyvisible --name '^Quorvale 使用说明$' 2>/dev/null | head -1 || true)
    [[ -n $help ]]
}
if ! wait_for 10 help_shown; then
    flunk "F1 without a CHM viewer opened no window \"Quorvale 使用说明\""
else
    eval "$(xdotool getwindowgeometry --shell "$help")"
    # The page is text on white: a fair share of dark pixels means the pages were found.
    help_page_drawn() {
        local dark
        import -silent -window root "$art/installed-help.png"
        dark=$(convert "$art/installed-help.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage \
            -colorspace gray -threshold 50% -negate -format '%[fx:mean]' info:)
        awk -v d="$dark" 'BEGIN { exit !(d > 0.01) }'
    }
    if wait_for 10 help_page_drawn; then
        ok "F1 without a CHM viewer opens the built-in help with its pages"
    else
        flunk "the built-in help window looks empty (see installed-help.png)"
    fi
    [[ -f $record ]] && flunk "a CHM viewer was started although none is registered"
fi

kill "$prog_pid" 2>/dev/null || true
wait "$prog_pid" 2>/dev/null || true
prog_pid=

finish "install checks"
