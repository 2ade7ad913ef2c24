#!/usr/bin/env bash
# The built program as a school laptop shows it: a 1366x768 screen with a window
# manager (openbox), the program unpacked into a folder whose name is GBK bytes (not
# UTF-8). Checks that the whole window, title bar and borders included, is on the
# screen at the centred position, and that the set.ini beside the program is read.
# The screenshot stays in the artefact folder.
#
# usage: run_wm_frame.sh PROGRAM ARTEFACT-FOLDER
set -euo pipefail

# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
check_usage 2 $# "PROGRAM ARTEFACT-FOLDER"
program=$1 art=$2

need_tools Xvfb openbox xdotool xprop xwininfo import convert od
[[ -x $program ]] || fail "no program at $program"
fresh_artefacts wm-
make_tmp
prog_dir=$tmp/$'\xD6\xD0\xCE\xC4' # "中文" in GBK
copy_program "$program" "$prog_dir"
# No countdown and no music: the paper shows no red countdown text only if this is read.
printf '[TimeSet]\r\nistimer=0\r\n[Music]\r\nvalues=0\r\n' >"$prog_dir/set.ini"

# --- X server and window manager ---------------------------------------------------
start_xvfb 130 169 1366x768x24 "$art/wm-xvfb.log" || fail "no Xvfb started on displays :130 to :169 (see wm-xvfb.log)"

openbox --sm-disable >"$art/wm-openbox.log" 2>&1 &
wm_pid=$!
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 10 wm_up || fail "openbox did not come up within 10 s"
ok "1366x768 screen on $DISPLAY with openbox"

# --- program ------------------------------------------------------------------------
start_program "$prog_dir" "$art/wm-program.log"
await_window || fail "$(no_window_reason wm-program.log)"

# The outer window: the client area plus the frame openbox reports. The program fits
# its size once the frame is known, so this is read until it settles.
outer=
outer_settled() {
    # xwininfo, not xdotool: xdotool counts the frame's offset twice under openbox.
    read -r X Y WIDTH HEIGHT < <(xwininfo -id "$win" | awk '
        /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
        /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }')
    extents=$(xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ' ')
    [[ -n $extents ]] || return 1
    IFS=, read -r left right top bottom <<<"$extents"
    outer="$((X - left)),$((Y - top)) $((WIDTH + left + right))x$((HEIGHT + top + bottom))"
    [[ $outer == "171,0 "*"x768" ]]
}
wait_for 10 outer_settled || true
import -silent -window root "$art/wm-window.png"
if [[ $outer =~ ^171,0\ ([0-9]+)x768$ && ${BASH_REMATCH[1]} -le 1024 ]]; then
    ok "outer window at $outer: bottom edge on the screen"
else
    flunk "outer window at '${outer:-unknown}'; expected 171,0, at most 1024 wide, 768 high"
fi

# A paper: without set.ini's istimer=0 its countdown would be drawn in red at the top left.
xdotool mousemove --sync $((X + 500)) $((Y + 30 + 222)) click 1
count() { # pixels of the screenshot's rectangle w h x y that pass an awk test on r g b
    convert "$art/wm-paper.png" -crop "$1x$2+$3+$4" +repage -depth 8 rgb:- |
        od -An -v -tu1 -w3 | awk "$5 { n++ } END { print n + 0 }"
}
title=0 red=0
paper_title_drawn() {
    import -silent -window root "$art/wm-paper.png"
    title=$(count 400 60 $((X + 300)) $((Y + 40)) '$1 < 80 && $2 < 80 && $3 < 80')
    red=$(count 300 40 "$X" $((Y + 20)) '$1 > 150 && $2 < 60 && $3 < 60')
    ((title > 200))
}
wait_for 10 paper_title_drawn || true
if ((title > 200 && red == 0)); then
    ok "the set.ini in the GBK-named folder was read (a paper, no countdown)"
else
    flunk "paper title pixels $title, countdown pixels $red: set.ini beside the program not read"
fi
[[ ! -e /set.ini ]] || flunk "a set.ini appeared at the root"

finish "window manager checks"
