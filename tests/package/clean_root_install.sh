#!/usr/bin/env bash
# The package on a machine that has never seen the program: a fresh minimal Debian 12 root
# made with debootstrap, where apt installs the .deb with all it depends on. A pupil's
# account there starts the program with its desktop entry's command under Xvfb; the
# menu screen must show its picture, and a confirmed settings dialog must write the
# pupil's ~/.config/quorvale/set.ini. Then apt removes the package, and no file of it may
# stay behind. Needs root and the Debian mirror, and takes minutes, so it is run by hand.
#
# usage: clean_root_install.sh [--keep] [PACKAGE.deb]
#   --keep leaves the root in place (its folder is printed) for a look afterwards.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source_root=$(cd "$here/../.." && pwd)

keep=
if [[ ${1:-} == --keep ]]; then
    keep=yes
    shift
fi
[[ $(id -u) -eq 0 ]] || { echo "usage: run as root (debootstrap and chroot need it)" >&2; exit 2; }

failures=0
started=$(date +%s)
ok() { echo "ok - $*"; }
flunk() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
fail() {
    echo "FAIL: $*"
    exit 1
}
step() { echo "== $* ($(($(date +%s) - started)) s) =="; }

if [[ $# -ge 1 ]]; then
    deb=$(realpath "$1")
else
    deb=$("$source_root/scripts/package.sh" | tail -n 1)
fi
[[ -f $deb ]] || fail "no package at $deb"
art=$source_root/build-package/clean-root
mkdir -p "$art"
rm -f "$art"/*.png "$art"/*.log

command -v debootstrap >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null

# The mirror this machine's apt uses for bookworm: a deb822 stanza or a one-line entry.
mirror_for() { # SUITE
    cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk -v suite="$1" '
        /^$/ { uris = ""; suites = "" }
        /^URIs:/ { uris = $2 }
        /^Suites:/ { suites = " " $0 " " }
        uris != "" && index(suites, " " suite " ") { print uris; exit }'
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        sed -E 's/\[[^]]*\]//' | awk -v suite="$1" '$1 == "deb" && $3 == suite { print $2; exit }'
}
mirror=$(mirror_for bookworm | head -n 1 || true)
mirror=${mirror:-http://deb.debian.org/debian}
security=$(mirror_for bookworm-security | head -n 1 || true)

# --- the root and its clean-up -----------------------------------------------------------
dir=$(mktemp -d /var/tmp/quorvale-clean-root.XXXXXX)
chmod 755 "$dir" # the root's /, which the pupil must be able to enter
# Every process whose root is the new root: the X server, the program and whatever they
# started; all of them this script's.
in_root_pids() {
    local p
    for p in /proc/[0-9]*; do
        [[ $(readlink "$p/root" 2>/dev/null) != "$dir" ]] || echo "${p#/proc/}"
    done
}
stop_root_processes() {
    local i pids signal=TERM
    for ((i = 0; i < 50; i++)); do
        pids=$(in_root_pids)
        [[ -n $pids ]] || return 0
        ((i < 30)) || signal=KILL
        # shellcheck disable=SC2086 # one pid a word
        kill -s "$signal" $pids 2>/dev/null
        sleep 0.1
    done
}
cleanup() {
    local status=$?
    set +e
    stop_root_processes
    # Nothing may stay mounted in the root before it goes: rm must not reach the host.
    umount "$dir/dev/pts" 2>/dev/null
    umount "$dir/proc" 2>/dev/null
    if [[ -n $keep ]]; then
        echo "the root stays at $dir"
    elif findmnt -rno TARGET | grep -q "^$dir/"; then
        echo "something is still mounted in $dir; it stays" >&2
    else
        rm -rf --one-file-system "$dir"
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Commands in the root, as root and as the pupil, with a clean environment. Arrays, not
# functions, so that a command started in the background is the process $! names.
in_root=(chroot "$dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8
    DEBIAN_FRONTEND=noninteractive)
in_root() { "${in_root[@]}" "$@"; }

step "debootstrap bookworm from $mirror"
debootstrap --variant=minbase bookworm "$dir" "$mirror" >"$art/debootstrap.log" 2>&1 ||
    fail "debootstrap failed (see $art/debootstrap.log)"
[[ -z $security ]] || echo "deb $security bookworm-security main" >>"$dir/etc/apt/sources.list"
# Packages do not start services in the root.
printf '#!/bin/sh\nexit 101\n' >"$dir/usr/sbin/policy-rc.d"
chmod +x "$dir/usr/sbin/policy-rc.d"
mount -t proc proc "$dir/proc"
# A terminal of its own for dpkg's log; the host's stays out of reach.
mount -t devpts -o newinstance,ptmxmode=0666,mode=620 devpts "$dir/dev/pts"
ln -sf pts/ptmx "$dir/dev/ptmx"
in_root apt-get update -qq >"$art/apt-update.log" 2>&1 || fail "apt-get update failed in the root"

# --- install ----------------------------------------------------------------------------
name=$(basename "$deb")
step "apt-get install ./$name"
cp "$deb" "$dir/tmp/$name"
# What the package brings along without the packages it only recommends, for comparison.
in_root sh -c "cd /tmp && apt-get install -s --no-install-recommends ./$name" 2>/dev/null |
    grep -E '^[0-9]+ upgraded' | sed 's/^/without Recommends: /' || true
if in_root sh -c "cd /tmp && apt-get install -y ./$name" >"$art/install.log" 2>&1; then
    ok "apt-get install ./$name in a fresh Debian 12 root"
else
    fail "apt-get install failed (see $art/install.log)"
fi
grep -E '^(After this operation|[0-9]+ upgraded, [0-9]+ newly installed)' "$art/install.log" || true
# shellcheck disable=SC2016 # dpkg-query's own ${field}
echo "the package's Installed-Size: $(in_root dpkg-query -W -f='${Installed-Size}' quorvale) KiB"
in_root dpkg -L quorvale >"$art/package-files.log"

step "tools for the check: Xvfb, xdotool, ImageMagick"
in_root apt-get install -y -qq --no-install-recommends xvfb xauth xdotool imagemagick \
    >"$art/tools.log" 2>&1 || fail "installing the check's tools failed (see $art/tools.log)"

# --- start it from the menu ------------------------------------------------------------
step "the installed program under Xvfb"
in_root useradd --create-home --shell /bin/sh pupil
# The abstract X sockets are the host's too: a display with one there is skipped, so no
# client in the root reaches a server outside it.
display=''
for ((n = 200; n < 240; n++)); do
    [[ -z $display ]] || break
    grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix && continue
    "${in_root[@]}" Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp -noreset >"$art/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for ((i = 0; i < 50; i++)); do
        if [[ -S $dir/tmp/.X11-unix/X$n ]]; then
            display=:$n
            break
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [[ -z $display ]]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=''
    fi
done
[[ -n $display ]] || fail "no Xvfb started on displays :200 to :239 (see $art/xvfb.log)"

# A command as the pupil, in a plain desktop session on that display.
as_pupil=(chroot --userspec=pupil:pupil "$dir" env -i HOME=/home/pupil USER=pupil
    PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 DISPLAY="$display")
as_pupil() { "${as_pupil[@]}" "$@"; }

# The menu runs the entry's Exec line, less its field codes.
exec_line=$(sed -n 's/^Exec=//p' "$dir/usr/share/applications/quorvale.desktop")
command=$(sed -E 's/ ?%[fFuUdDnNickvm]//g' <<<"$exec_line")
"${as_pupil[@]}" sh -c "cd && exec $command" >"$art/program.log" 2>&1 &
prog_pid=$!
win=''
for ((i = 0; i < 300; i++)); do
    kill -0 "$prog_pid" 2>/dev/null || fail "the program ended at start-up (see $art/program.log)"
    win=$(as_pupil xdotool search --onlyvisible --name '^Quorvale$' 2>/dev/null | head -n 1 || true)
    [[ -z $win ]] || break
    sleep 0.1
done
[[ -n $win ]] || fail "no window \"Quorvale\" within 30 s of '$command'"
ok "'$command' (the desktop entry's Exec) shows the window \"Quorvale\""
eval "$(as_pupil xdotool getwindowgeometry --shell "$win")"

# The menu screen shows background/main.jpg, not the plain light green it falls back to.
shot() { # NAME: a screenshot of the window, copied out of the root
    as_pupil import -silent -window root "/tmp/$1.png" && cp "$dir/tmp/$1.png" "$art/$1.png"
}
plain=1
for ((i = 0; i < 20; i++)); do
    sleep 0.5
    shot menu
    plain=$(as_pupil convert "/tmp/menu.png" -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage \
        -fill black -fuzz 3% +opaque 'rgb(192,220,192)' -format '%[fx:mean]' info:)
    awk -v m="$plain" 'BEGIN { exit !(m < 0.5) }' && break
done
if awk -v m="$plain" 'BEGIN { exit !(m < 0.5) }'; then
    ok "the menu screen shows its picture (plain background on $(awk -v m="$plain" 'BEGIN { printf "%.0f", m * 100 }')% of the window)"
else
    flunk "the menu screen is the plain light green (see $art/menu.png)"
fi

# A setting confirmed: "参数设置" (Alt+S), "考试时间设置" (B), Return on the dialog.
settings=/home/pupil/.config/quorvale/set.ini
as_pupil xdotool mousemove "$((X + WIDTH / 2))" "$((Y + HEIGHT / 2))"
as_pupil xdotool key alt+s
sleep 0.5
as_pupil xdotool key b
dialog=''
for ((i = 0; i < 100; i++)); do
    dialog=$(as_pupil xdotool search --onlyvisible --name '^时间设置$' 2>/dev/null | head -n 1 || true)
    [[ -z $dialog ]] || break
    sleep 0.1
done
if [[ -z $dialog ]]; then
    shot no-dialog
    flunk "Alt+S, B opened no dialog \"时间设置\" (see $art/no-dialog.png)"
else
    shot dialog
    as_pupil xdotool key Return
    for ((i = 0; i < 100; i++)); do
        [[ -f $dir$settings ]] && break
        sleep 0.1
    done
    if grep -qx '\[TimeSet\]' "$dir$settings" 2>/dev/null; then
        ok "confirming \"时间设置\" writes $settings"
    else
        flunk "no [TimeSet] in $settings after the dialog was confirmed"
    fi
fi
[[ ! -e $dir/usr/lib/quorvale/set.ini ]] || flunk "the program wrote set.ini into /usr/lib/quorvale"
kill "$prog_pid" 2>/dev/null || true
wait "$prog_pid" 2>/dev/null || true

# --- remove ------------------------------------------------------------------------------
step "apt-get remove quorvale"
in_root apt-get remove -y quorvale >"$art/remove.log" 2>&1 || fail "apt-get remove failed (see $art/remove.log)"
ok "apt-get remove -y quorvale"
left=0
while IFS= read -r path; do
    if [[ -L $dir$path || -f $dir$path ]]; then
        flunk "$path is still there"
        left=$((left + 1))
    elif [[ -d $dir$path ]] && ! in_root dpkg-query -S "$path" >/dev/null 2>&1; then
        # A folder stays only while another package owns it too.
        flunk "the folder $path is still there: $(find "$dir$path" -mindepth 1 -maxdepth 1 -printf '%f ' | head -c 200)"
        left=$((left + 1))
    fi
done < <(grep -vx '/\.' "$art/package-files.log")
[[ $left -eq 0 ]] && ok "none of the $(wc -l <"$art/package-files.log") paths of the package stays"
[[ -f $dir$settings ]] && ok "the pupil's own set.ini stays in the home folder"

took=$(($(date +%s) - started))
if [[ $failures -gt 0 ]]; then
    echo "FAIL: $failures check(s) failed in $took s; screenshots and logs in $art"
    exit 1
fi
echo "clean-root install passed in $took s; screenshots and logs in $art"
