#!/usr/bin/env bash
# The built program on a netbook's 1024x600 screen, first without a window manager, then
# with openbox: the 1024x768 window does not fit, so its paper is drawn smaller and the
# whole window is on the screen: title bar (with openbox), menu bar, the paper's
# countdown and its three buttons "发卷", "交卷" and "返回主界面", found by their grey in
# a screenshot and each clicked. Screenshots stay in the artefact folder.
#
# usage: run_small_screen.sh PROGRAM ARTEFACT-FOLDER
set -euo pipefail

# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
check_usage 2 $# "PROGRAM ARTEFACT-FOLDER"
program=$1 art=$2

need_tools Xvfb openbox xdotool xprop xwininfo import convert od awk
[[ -x $program ]] || fail "no program at $program"
fresh_artefacts small-
make_tmp
prog_dir=$tmp/program
copy_program "$program" "$prog_dir"
# The countdown on (as by default), the music off.
printf '[Music]\nvalues=0\n' >"$prog_dir/set.ini"

start_xvfb 170 209 1024x600x24 "$art/small-xvfb.log" || fail "no Xvfb started on displays :170 to :209 (see small-xvfb.log)"
screen=$(screen_size)
[[ $screen == "1024 600" ]] || fail "display $DISPLAY does not answer as 1024x600 (got '$screen')"
ok "Xvfb on $DISPLAY, 1024x600"
xdotool mousemove 0 0

# The view's own coordinates (those of a 1000x750 form) on the screen, at the scale the
# window is drawn at: s() for a length, sx/sy for a point to click.
s() { awk -v v="$1" -v k="$scale" 'BEGIN { printf "%d", v * k + 0.5 }'; }
sx() { echo $((win_x + $(s "$1"))); }
sy() { echo $((win_y + view_y0 + $(s "$1"))); }

# The view begins below the menu bar: the first row, down a column clear of the menu
# titles, in the plain background's colour.
measure_menu_bar() {
    view_y0=0
    local top
    top=$(pixels $((win_w - 20)) 0 1 80 | awk '$1 == 192 && $2 == 220 && $3 == 192 { print NR - 1; exit }')
    [[ -n $top && $top -gt 5 ]] || return 1
    menu_bar=$top
}

red_countdown() { count_near 0 0 "$(s 300)" "$(s 40)" 255 0 0 60; }
paper_title() { count_dark "$(s 320)" "$(s 30)" "$(s 400)" "$(s 48)"; }
score_red() { count_near "$(s 780)" "$(s 60)" "$(s 120)" "$(s 60)" 255 0 0 40; }
menu_green() { count_near "$(s 300)" "$(s 260)" "$(s 400)" "$(s 48)" 64 178 52 30; }
paper_with_countdown() { [[ $(paper_title) -ge 50 && $(red_countdown) -ge 10 ]]; }
handed_in() { [[ $(score_red) -ge 10 ]]; }
new_paper() { [[ $(score_red) -eq 0 && $(paper_title) -ge 50 ]]; }
menu_back() { [[ $(menu_green) -ge 30 && $(paper_title) -eq 0 ]]; }

# The paper's buttons, by their grey (the plain background is green, ink is dark): the
# columns below the paper's questions with a run of grey, grouped into the buttons, left
# to right ("发卷", "返回主界面", "交卷"). Sets buttons to "x0-x1,y0-y1" of each on the
# screen; fails (1) unless there are three, each wholly on the screen.
find_buttons() {
    local top height
    top=$(s 540)
    height=$((win_h - view_y0 - top))
    mapfile -t buttons < <(pixels 0 "$top" "$win_w" "$height" | awk -v w="$win_w" \
        -v ox="$win_x" -v oy=$((win_y + view_y0 + top)) '
        { x = (NR - 1) % w; y = int((NR - 1) / w) }
        $1 == $2 && $2 == $3 && $1 >= 200 && $1 <= 250 {
            n[x]++
            if (!(x in y0) || y < y0[x]) y0[x] = y
            if (y > y1[x]) y1[x] = y
        }
        END {
            start = -1
            for (x = 0; x <= w; x++) {
                if (x < w && n[x] >= 8) {
                    if (start < 0) { start = x; a = y0[x]; b = y1[x] }
                    if (y0[x] < a) a = y0[x]
                    if (y1[x] > b) b = y1[x]
                } else {
                    if (start >= 0 && x - start >= 30)
                        printf "%d-%d,%d-%d\n", ox + start, ox + x - 1, oy + a, oy + b
                    start = -1
                }
            }
        }')
    ((${#buttons[@]} == 3)) || return 1
    local b x0 x1 y0 y1
    for b in "${buttons[@]}"; do
        IFS='-,' read -r x0 x1 y0 y1 <<<"$b"
        ((x0 >= 0 && y0 >= 0 && x1 < 1024 && y1 < 600)) || return 1
    done
}
# A click in the middle of button I (0 to 2) found by find_buttons.
click_button() { # I
    local x0 x1 y0 y1
    IFS='-,' read -r x0 x1 y0 y1 <<<"${buttons[$1]}"
    xdotool mousemove $(((x0 + x1) / 2)) $(((y0 + y1) / 2)) click 1
}

# Checks one start of the program; WM is "openbox" or "none".
check_window() {
    local wm=$1 shot="small-$1" outer='' X Y W H left=0 right=0 top=0 bottom=0 i extents
    start_program "$prog_dir" "$art/$shot-program.log"
    await_window || fail "$(no_window_reason "$shot-program.log")"

    # The client area and, with a window manager, its frame; read until they settle.
    for ((i = 0; i < 100; i++)); do
        read -r X Y W H < <(xwininfo -id "$win" | awk '
            /Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
            /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }')
        if [[ $wm == openbox ]]; then
            extents=$(xprop -id "$win" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ' ')
            [[ -n $extents ]] || { sleep 0.1; continue; }
            IFS=, read -r left right top bottom <<<"$extents"
        fi
        outer="$((X - left)) $((Y - top)) $((W + left + right)) $((H + top + bottom))"
        [[ $outer == "${last_outer:-}" ]] && break
        last_outer=$outer
        sleep 0.1
    done
    read -r ox oy ow oh <<<"$outer"
    if ((ox >= 0 && oy >= 0 && ox + ow <= 1024 && oy + oh <= 600)); then
        ok "$wm: whole window at $ox,$oy ${ow}x$oh on the 1024x600 screen"
    else
        flunk "$wm: window at $ox,$oy ${ow}x$oh reaches off the 1024x600 screen"
    fi
    if [[ $wm == openbox ]]; then
        if ((top >= 10 && oy >= 0)); then
            ok "openbox: title bar ($top px) from y $oy on the screen"
        else
            flunk "openbox: title bar $top px high at y $oy"
        fi
    fi

    win_x=$X win_y=$Y win_w=$W win_h=$H
    # The view is 1000 wide at full size; drawn smaller, it is as wide as the window.
    scale=$(awk -v w="$W" 'BEGIN { printf "%.4f", w / 1000 }')
    if awk -v k="$scale" 'BEGIN { exit !(k > 0.7 && k < 0.8) }'; then
        ok "$wm: drawn at scale $scale"
    else
        flunk "$wm: scale $scale; expected about 600/768"
    fi

    await "$shot-menu" measure_menu_bar || fail "$wm: no menu bar above the view (see $shot-menu.png)"
    view_y0=$menu_bar
    local titles
    titles=$(view_y0=0 count_dark 0 2 "$(s 300)" $((menu_bar - 4)))
    if ((titles >= 30)); then
        ok "$wm: menu bar, $menu_bar px high, shows its titles ($titles dark pixels)"
    else
        flunk "$wm: menu bar shows $titles dark pixels (see $shot-menu.png)"
    fi
    await "$shot-menu" menu_back || flunk "$wm: no menu screen (see $shot-menu.png)"

    # "长度单位换算", then the paper's three buttons in turn.
    xdotool mousemove "$(sx 350)" "$(sy 284)" click 1
    if await "$shot-paper" paper_with_countdown; then
        ok "$wm: a label clicked: a paper with its countdown ($(red_countdown) red pixels)"
    else
        flunk "$wm: paper title $(paper_title), countdown $(red_countdown) pixels (see $shot-paper.png)"
    fi
    if find_buttons; then
        ok "$wm: the three buttons on the screen: ${buttons[*]}"
        click_button 2 # "交卷"
        answer_question "$win" y || flunk "$wm: no question about the empty boxes"
        await "$shot-handed-in" handed_in && ok "$wm: \"交卷\" clicked: the red score shows" ||
            flunk "$wm: no score after \"交卷\" (see $shot-handed-in.png)"
        click_button 0 # "发卷"
        await "$shot-dealt" new_paper && ok "$wm: \"发卷\" clicked: a new paper" ||
            flunk "$wm: no new paper after \"发卷\" (see $shot-dealt.png)"
        click_button 1 # "返回主界面"
        await "$shot-back" menu_back && ok "$wm: \"返回主界面\" clicked: the menu screen" ||
            flunk "$wm: no menu screen after \"返回主界面\" (see $shot-back.png)"
    else
        flunk "$wm: not three grey buttons below the paper: '${buttons[*]}' (see $shot-paper.png)"
    fi

    kill "$prog_pid" 2>/dev/null || true
    wait "$prog_pid" 2>/dev/null || true
    prog_pid=''
    last_outer=''
}

check_window none

openbox --sm-disable >"$art/small-openbox.log" 2>&1 &
wm_pid=$!
for ((i = 0; i < 100; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox did not come up"
check_window openbox

finish "small screen checks"
