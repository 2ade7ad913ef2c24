#!/usr/bin/env bash
# The two settings dialogs of the built program under Xvfb, used with xdotool as a teacher
# would: each opened from the menu with the keyboard (Alt+S, then the item), the time limit
# switched off and set to 25 minutes, a fixed background chosen with its live preview, the
# music switched off, a missing picture reported once; then a restart that keeps it all.
# Every check reads the real screen or set.ini; the screenshots stay in the artefact folder.
#
# usage: run_dialogs_e2e.sh PROGRAM ARTEFACT-FOLDER WM-DELETE-HELPER
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
check_usage 3 $# "PROGRAM ARTEFACT-FOLDER WM-DELETE-HELPER"
program=$1
art=$2
wm_delete=$3

need_tools Xvfb xdotool import convert od awk
[[ -x $program ]] || fail "no program at $program"
[[ -x $wm_delete ]] || fail "no helper at $wm_delete"

fresh_artefacts
make_tmp
prog_dir=$tmp/program

# A private copy of the program with pictures of known plain colours.
colour_of() { echo "$((20 * $1 + 20)) 90 160"; }
mkdir -p "$prog_dir/background"
cp "$program" "$prog_dir/quorvale"
convert -size 160x120 xc:white "$prog_dir/background/main.jpg"
for i in 0 1 2 3 4 5 6 7 8 9; do
    read -r r g b < <(colour_of "$i")
    convert -size 160x120 "xc:rgb($r,$g,$b)" "$prog_dir/background/$i.jpg"
done

# --- X server (no window manager: a window's geometry is its client area) ----------
start_xvfb 90 129 1920x1080x24 "$art/xvfb.log" || fail "no Xvfb started on displays :90 to :129 (see xvfb.log)"
screen_size >/dev/null
xdotool mousemove 0 0

# The one visible window whose name is exactly $1, or nothing.
find_window() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true; }

# Waits for a window (at most $2 seconds, 10 s without it) and reads its geometry into
# win_x, win_y, win_w, win_h.
window_shown() {
    running || fail "the program has ended (see program.log)"
    win=$(find_window "$1")
    [[ -n $win ]]
}
await_window() {
    local name=$1 seconds=${2:-10} win=
    wait_for "$seconds" window_shown "$name" || return 1
    [[ $(wc -w <<<"$win") -eq 1 ]] || fail "more than one window \"$name\": $win"
    while IFS='=' read -r key value; do
        case $key in
        X) win_x=$value ;;
        Y) win_y=$value ;;
        WIDTH) win_w=$value ;;
        HEIGHT) win_h=$value ;;
        esac
    done < <(xdotool getwindowgeometry --shell "$win")
    window=$win
}

window_gone() { [[ -z $(find_window "$1") ]]; }
await_gone() { wait_for 10 window_gone "$1"; }

start_program() {
    (cd "$prog_dir" && exec ./quorvale) >>"$art/program.log" 2>&1 &
    prog_pid=$!
    # A busy machine may take a while to start the program and its player.
    if ! await_window Quorvale 30; then
        import -silent -window root "$art/e2e-dialog-no-window.png" || true
        xdotool search --name . getwindowname %@ >"$art/windows.log" 2>&1 || true
        fail "no window \"Quorvale\" within 30 s (see e2e-dialog-no-window.png, windows.log)"
    fi
    main_window=$window
    main_x=$win_x main_y=$win_y
}

stop_program() {
    "$wm_delete" "$main_window" || fail "could not send WM_DELETE_WINDOW"
    await_exit || fail "the program still runs 10 s after WM_DELETE_WINDOW"
    wait "$prog_pid" || flunk "the program ended with status $?"
    prog_pid=
}

# Pixels are read in the coordinates of the window last waited for, from its top.
view_y0=0
is_near() { # "r g b" "r g b" tolerance
    awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN {
        split(a, p, " "); split(b, q, " ")
        for (i = 1; i <= 3; i++) if (p[i] - q[i] > t || q[i] - p[i] > t) exit 1 }'
}
count_red() {
    pixels "$1" "$2" "$3" "$4" | awk '$1 - ($2 > $3 ? $2 : $3) >= 60 { n++ } END { print n + 0 }'
}
click() { xdotool mousemove $((win_x + $1)) $((win_y + $2)) click 1; }

ini() { # section key: the value in set.ini, or "absent"
    awk -v s="[$1]" -v k="$2" '
        /^\[/ { in_s = ($0 == s); next }
        in_s && index($0, k "=") == 1 { print substr($0, length(k) + 2); found = 1; exit }
        END { if (!found) print "absent" }' "$prog_dir/set.ini" 2>/dev/null || echo absent
}

open_settings_item() { # b: "考试时间设置(&B)" by its letter; else "背景设置(C)", the second item
    await_focus "$main_window" || fail "the main window does not get the keyboard back"
    open_popup alt+s || fail "Alt+S opened no menu"
    if [[ $1 == b ]]; then
        xdotool key b
    else
        xdotool key Down Return
    fi
}

# Preview rectangle of the background dialog, in its client: 200,21 337x201.
preview_at() { pixel $((200 + $1)) $((21 + $2)); }

start_program
ok "program started"

# --- the time limit ---------------------------------------------------------------
open_settings_item b
await_window 时间设置 || fail "Alt+S, B opened no window \"时间设置\""
if [[ "${win_w}x$win_h" == "378x219" ]]; then
    ok "Alt+S, B opens \"时间设置\", 378x219"
else
    flunk "\"时间设置\" is ${win_w}x$win_h, not 378x219"
fi
panel() { [[ $(pixel 20 140) == "166 202 240" && $(pixel 17 135) == "0 0 0" ]]; }
await e2e-dialog-time panel || flunk "no light-blue panel framed in black (see e2e-dialog-time.png)"
[[ $(count_red 72 152 263 12) -ge 30 ]] || flunk "the label's text is not red (see e2e-dialog-time.png)"

click 205 43                    # "否"
click 30 110                    # into the slider, which takes the focus
xdotool key Home
for ((i = 1; i < 25; i++)); do xdotool key Right; done
settled() { [[ $(count_dark 200 36 14 14) -gt $(count_dark 71 37 14 14) ]]; }
await e2e-dialog-time-25 settled || flunk "\"否\" is not checked (see e2e-dialog-time-25.png)"
xdotool key Return
await_gone 时间设置 || fail "Return did not close \"时间设置\""
if [[ $(ini TimeSet istimer) == 0 && $(ini TimeSet timers) == 25 ]]; then
    ok "\"否\", the slider at 25 and Return: set.ini holds istimer=0, timers=25"
else
    flunk "set.ini holds istimer=$(ini TimeSet istimer), timers=$(ini TimeSet timers)"
fi

# --- the background ---------------------------------------------------------------
picked=$(ini PicSet picindex) # the view's random pick, saved with the time limit
open_settings_item c
await_window 背景图设置 || fail "Alt+S, Down, Return opened no window \"背景图设置\""
if [[ "${win_w}x$win_h" == "548x264" ]]; then
    ok "Alt+S, Down, Return opens \"背景图设置\", 548x264"
else
    flunk "\"背景图设置\" is ${win_w}x$win_h, not 548x264"
fi
# Clicks the picture list open and waits until its list is on the screen: keys sent
# before it is would be lost on a busy machine.
open_list() {
    snap e2e-dialog-list-closed
    local closed
    closed=$(pixels 20 120 160 60 | md5sum)
    windows_without_list=$(program_windows | wc -l)
    click 100 110
    list_open() { [[ $(pixels 20 120 160 60 | md5sum) != "$closed" ]]; }
    await e2e-dialog-list-open list_open || flunk "the picture list did not open"
}
shows() { is_near "$(preview_at 168 100)" "$1" 12 && is_near "$(preview_at 5 5)" "$1" 12; }
if [[ $picked =~ ^[0-9]$ ]]; then
    if await e2e-dialog-background shows "$(colour_of "$picked")"; then
        ok "the preview shows $picked.jpg, the picture of the current paper background"
    else
        flunk "the preview does not show $picked.jpg (see e2e-dialog-background.png)"
    fi
fi

click 32 65                     # "指定背景图"
open_list                       # Escape leaves it closed and focused
close_popup "$windows_without_list" Escape || fail "Escape did not close the picture list"
xdotool key Home
if await e2e-dialog-background-none shows "192 220 192"; then
    ok "\"无背景\" previews light green"
else
    flunk "\"无背景\" does not preview light green (see e2e-dialog-background-none.png)"
fi
[[ $(preview_at 168 0) == "0 0 0" ]] || flunk "the light-green preview has no black top edge"
for ((i = 0; i < 6; i++)); do xdotool key Down; done
if await e2e-dialog-background-5 shows "$(colour_of 5)"; then
    ok "\"5.jpg\" previews its picture, stretched over the preview"
else
    flunk "\"5.jpg\" is not previewed (see e2e-dialog-background-5.png)"
fi

click 105 177                   # "关": saved at once
music_saved_off() { [[ $(ini Music values) == 0 ]]; }
wait_for 10 music_saved_off && ok "\"关\" writes values=0 in [Music] at once" ||
    flunk "after \"关\" [Music] holds values=$(ini Music values)"

# 7.jpg goes missing only now (the view may have picked it at start-up): one box when it is
# chosen, and no more however often the dialog repaints.
rm "$prog_dir/background/7.jpg"
dialog_x=$win_x dialog_y=$win_y dialog_w=$win_w dialog_h=$win_h dialog_window=$window
open_list
close_popup "$windows_without_list" Escape || fail "Escape did not close the picture list"
xdotool key Down Down
await_window "CPicture Error" || fail "choosing \"7.jpg\" (missing) showed no box"
snap e2e-dialog-missing
boxes=$(xdotool search --onlyvisible --name '^CPicture Error$' | wc -l)
[[ $boxes -eq 1 ]] || flunk "$boxes boxes for one missing picture"
xdotool key Return
await_gone "CPicture Error" || fail "the box does not close with Return"
# The dialog has the keys back and has painted since: a box that the repaint after the
# first one would open is on the screen by now.
await_focus "$dialog_window" || fail "\"背景图设置\" does not get the keyboard back after the box"
win_x=$dialog_x win_y=$dialog_y win_w=$dialog_w win_h=$dialog_h
snap e2e-dialog-after-box
if [[ -z $(find_window "CPicture Error") ]]; then
    ok "\"7.jpg\" (missing): one \"CPicture Error\" box, none after it closed"
else
    flunk "another box followed the first for the missing picture"
    xdotool key Return
fi
xdotool key Up                  # back to 6.jpg
await e2e-dialog-background-6 shows "$(colour_of 6)" || flunk "\"6.jpg\" is not previewed"
click 402 243                   # "确定"
await_gone 背景图设置 || fail "\"确定\" did not close \"背景图设置\""
if [[ $(ini PicSet autoset) == 0 && $(ini PicSet picindex) == 6 && $(ini Music values) == 0 ]]; then
    ok "\"确定\": set.ini holds autoset=0, picindex=6 and the music off"
else
    flunk "set.ini holds autoset=$(ini PicSet autoset), picindex=$(ini PicSet picindex), values=$(ini Music values)"
fi

# A paper now shows the fixed picture.
await_window Quorvale
click 350 300                   # "长度单位换算" on the menu screen
paper_shows() { is_near "$(pixel 100 300)" "$1" 12; }
if await e2e-dialog-paper paper_shows "$(colour_of 6)"; then
    ok "the next paper shows 6.jpg"
else
    flunk "the paper does not show 6.jpg (see e2e-dialog-paper.png)"
fi

saved=$(cat "$prog_dir/set.ini")
stop_program
[[ $(cat "$prog_dir/set.ini") == "$saved" ]] || flunk "set.ini changed on the way out"

# --- after a restart --------------------------------------------------------------
start_program
open_settings_item b
await_window 时间设置 || fail "no \"时间设置\" after the restart"
await e2e-dialog-time-restart settled && ok "after a restart \"时间设置\" opens with \"否\"" ||
    flunk "after a restart \"否\" is not checked (see e2e-dialog-time-restart.png)"
xdotool key Escape
await_gone 时间设置 || fail "Escape did not close \"时间设置\""
open_settings_item c
await_window 背景图设置 || fail "no \"背景图设置\" after the restart"
music_off() { [[ $(count_dark 98 172 14 14) -gt $(count_dark 27 172 14 14) ]]; }
if await e2e-dialog-background-restart shows "$(colour_of 6)" && music_off; then
    ok "after a restart \"背景图设置\" opens with 6.jpg and \"关\""
else
    flunk "after a restart the background dialog lost the choice (see e2e-dialog-background-restart.png)"
fi
xdotool key Escape
await_gone 背景图设置 || fail "Escape did not close \"背景图设置\""
[[ $(cat "$prog_dir/set.ini") == "$saved" ]] || flunk "cancelled dialogs changed set.ini"
stop_program

finish "dialogs e2e"
