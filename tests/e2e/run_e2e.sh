#!/usr/bin/env bash
# Runs the built program under Xvfb and uses it as a pupil would, with xdotool: the menu,
# a length paper, two answers, hand-in, back to the menu, and the close box. Every check
# reads the real screen; the screenshots stay in the artefact folder. The program runs
# with the background pictures the build drew beside it.
#
# usage: run_e2e.sh PROGRAM ARTEFACT-FOLDER WM-DELETE-HELPER
set -euo pipefail

# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
check_usage 3 $# "PROGRAM ARTEFACT-FOLDER WM-DELETE-HELPER"
program=$1 art=$2 wm_delete=$3

need_tools Xvfb xdotool import convert od awk
[[ -x $program ]] || fail "no program at $program"
[[ -x $wm_delete ]] || fail "no helper at $wm_delete"
fresh_artefacts
make_tmp
prog_dir=$tmp/program
pictures=$(dirname "$program")/background

# The program runs with the pictures the build drew.
copy_program "$program" "$prog_dir"
for name in main 0 1 2 3 4 5 6 7 8 9; do
    [[ -s $pictures/$name.jpg ]] || fail "no picture $pictures/$name.jpg beside the program"
    cp "$pictures/$name.jpg" "$prog_dir/background/"
    # Each picture as raw RGB, to compare the screen with.
    convert "$pictures/$name.jpg" -depth 8 "rgb:$tmp/$name.rgb"
done
before=$(cd "$prog_dir" && find . | sort)

# --- X server ---------------------------------------------------------------------
start_xvfb 90 129 1920x1080x24 "$art/xvfb.log" || fail "no Xvfb started on displays :90 to :129 (see xvfb.log)"
screen=$(screen_size)
[[ $screen == "1920 1080" ]] || fail "display $DISPLAY does not answer as 1920x1080 (got '$screen')"
ok "Xvfb on $DISPLAY, 1920x1080"

# The pointer starts mid-screen, over a label; park it where it hovers nothing.
xdotool mousemove 0 0

# --- program ----------------------------------------------------------------------
start_program "$prog_dir" "$art/program.log"
await_window || fail "$(no_window_reason program.log)"
[[ $(wc -w <<<"$win") -eq 1 ]] || fail "more than one visible window named \"Quorvale\": $win"
read_window_geometry "$win"
# The checks below read the window where it really is, so a misplaced one is only
# reported here.
if [[ "$win_x,$win_y ${win_w}x$win_h" == "448,156 1000x768" ]]; then
    ok "window \"Quorvale\" at 448,156, 1000x768"
else
    flunk "window at $win_x,$win_y, ${win_w}x$win_h; expected 448,156, 1000x768"
fi

# --- reading the screen ------------------------------------------------------------
# The view starts below the menu bar, whose height is measured on the first screenshot;
# until then view_y0 is 0 (window coordinates).
sx() { echo $((win_x + $1)); }
sy() { echo $((win_y + view_y0 + $1)); }

# "r g b" of picture NAME (1024 by 768) at x y.
picture_pixel() { od -An -v -tu1 -N 3 -j $((($3 * 1024 + $2) * 3)) "$tmp/$1.rgb" | awk '{ print $1, $2, $3 }'; }

# Whether the view shows picture NAME at each of the points "x,y" given: the picture is
# drawn at its own size, so only decoding may differ a little.
shows_picture() {
    local name=$1 at x y
    shift
    for at in "$@"; do
        x=${at%,*}
        y=${at#*,}
        near "$(pixel "$x" "$y")" "$(picture_pixel "$name" "$x" "$y")" || return 1
    done
}
near() {
    awk -v a="$1" -v b="$2" 'BEGIN {
        split(a, p, " "); split(b, q, " ")
        for (i = 1; i <= 3; i++) { d = p[i] - q[i]; if (d < -12 || d > 12) exit 1 }
    }'
}

# Longest run of pure black in row y from x over w pixels: "start length".
black_run() {
    pixels "$2" "$1" "$3" 1 | awk -v x0="$2" '
        $1 == 0 && $2 == 0 && $3 == 0 { if (len++ == 0) s = x0 + NR - 1; if (len > best) { best = len; bs = s }; next }
        { len = 0 }
        END { print bs + 0, best + 0 }'
}

# The view begins where a column of the window first matches the top of main.jpg.
measure_menu_bar() {
    local reference top
    reference=$(for ((y = 0; y < 40; y++)); do picture_pixel main 120 $y; done | tr '\n' ' ')
    top=$(first_row_showing "$reference")
    [[ -n $top ]] || return 1
    menu_bar=$top
}

label_top() { echo $((200 + 60 * $1)); }
green_in_label() { count_near 300 "$(label_top "$1")" 400 48 64 178 52 12; }
red_in_label() { count_near 300 "$(label_top "$1")" 400 48 200 0 0 12; }

# Points of main.jpg away from the labels: the sun, a cloud, the balloons, the tree,
# the rabbit, the school.
menu_spots=("118,100" "330,90" "880,300" "130,460" "240,680" "860,520" "500,150")
menu_painted() {
    shows_picture main "${menu_spots[@]}" && [[ $(green_in_label 0) -ge 50 ]]
}

# --- 1. the menu screen ------------------------------------------------------------
first_menu() {
    view_y0=0
    measure_menu_bar && view_y0=$menu_bar && menu_painted
}
await e2e-menu first_menu || fail "the menu screen was not painted (see e2e-menu.png)"
[[ $menu_bar -ge 10 && $menu_bar -le 60 ]] || fail "menu bar measured $menu_bar px high"
view_h=$((win_h - menu_bar))
ok "menu bar is $menu_bar px high; the view below it is ${win_w}x$view_h"

# The picture reaches every edge of the view: it fills the window below the menu bar.
if shows_picture main "${menu_spots[@]}" "0,300" "$((win_w - 1)),300" "500,0" "500,$((view_h - 1))"; then
    ok "the menu screen shows background/main.jpg to its edges"
else
    flunk "the menu screen does not show main.jpg (see e2e-menu.png)"
fi

wrong=
for k in 0 1 2 3 4; do
    green=$(green_in_label $k)
    red=$(red_in_label $k)
    [[ $green -ge 50 && $red -eq 0 ]] || wrong+=" label $k has $green green and $red red pixels;"
done
if [[ -z $wrong ]]; then
    ok "the five labels are green, \"长度单位换算\" among them ($(green_in_label 1) green pixels)"
else
    flunk "with the pointer away:$wrong see e2e-menu.png"
fi

# --- 2. a length paper -------------------------------------------------------------
underline_row() { echo $((166 + 40 * $1)); }
# Slots 0 and 1 are the first two lines of the left column (x 180..579).
find_boxes() {
    read -r box0_x box0_len < <(black_run "$(underline_row 0)" 180 400)
    read -r box1_x box1_len < <(black_run "$(underline_row 1)" 180 400)
    [[ $box0_len -ge 40 && $box1_len -ge 40 ]]
}
# Above the underline, where the box shows its text from the left. Only the left two
# thirds are read: a following glyph's sweeping stroke may touch the underline's end.
# The first column is left out: a new paper's first box has the focus, and its caret
# stands there.
box_ink() {
    local x=$1 len=$2 row=$3
    count_dark $((x + 1)) $((row - 24)) $((len * 2 / 3 - 1)) 24
}
paper_shown() {
    [[ $(green_in_label 1) -eq 0 && $(red_in_label 1) -eq 0 ]] &&
        [[ $(count_dark 320 30 400 48) -ge 100 ]] && find_boxes
}

xdotool mousemove "$(sx 350)" "$(sy 280)" click 1
await e2e-paper paper_shown || fail "no length paper after clicking its label (see e2e-paper.png)"
ok "clicking \"长度单位换算\" shows the paper: title drawn, menu gone"
# Rotation is on by default: one of the ten paper pictures lies behind the paper.
paper_spots=("20,300" "90,700" "990,600" "600,720" "960,20" "250,600")
paper_picture=
for n in 0 1 2 3 4 5 6 7 8 9; do
    if shows_picture "$n" "${paper_spots[@]}"; then
        paper_picture=$n
        break
    fi
done
if [[ -n $paper_picture ]]; then
    ok "the paper lies on background/$paper_picture.jpg"
else
    flunk "no paper picture behind the paper (see e2e-paper.png)"
fi
ok "box 0 underline at view x $box0_x..$((box0_x + box0_len - 1)), y $(underline_row 0); box 1 at x $box1_x..$((box1_x + box1_len - 1)), y $(underline_row 1)"
[[ $(box_ink "$box0_x" "$box0_len" "$(underline_row 0)") -eq 0 ]] || flunk "box 0 is not empty on a new paper"
[[ $(box_ink "$box1_x" "$box1_len" "$(underline_row 1)") -eq 0 ]] || flunk "box 1 is not empty on a new paper"

# A pupil clicks into the first box, types, and tabs on to the next one; the last Tab
# moves the caret away so both boxes show their text at rest.
xdotool mousemove "$(sx $((box0_x + box0_len / 2)))" "$(sy $(($(underline_row 0) - 8)))" click 1
xdotool type --delay 40 1
xdotool key Tab
xdotool type --delay 40 2
xdotool key Tab
answered() {
    [[ $(box_ink "$box0_x" "$box0_len" "$(underline_row 0)") -ge 5 ]] &&
        [[ $(box_ink "$box1_x" "$box1_len" "$(underline_row 1)") -ge 5 ]]
}
if await e2e-answered answered; then
    ok "\"1\" typed into box 0, Tab, \"2\" into box 1: both show"
else
    flunk "the typed answers do not show in boxes 0 and 1 (see e2e-answered.png)"
fi

score_red() { count_near 780 60 120 60 255 0 0 40; }
sentence_green() { count_near 360 620 540 50 0 128 0 40; }
[[ $(score_red) -eq 0 ]] || flunk "red in the score area before hand-in"
[[ $(sentence_green) -eq 0 ]] || flunk "sentence green before hand-in"

# --- 3. hand-in --------------------------------------------------------------------
handed_in() { [[ $(score_red) -ge 20 && $(sentence_green) -ge 30 ]]; }
xdotool mousemove "$(sx $((572 + 57)))" "$(sy $((568 + 22)))" click 1
# Eighteen boxes are still empty: the program asks first.
answer_question "$win" y || fail "no question about the empty boxes after \"交卷\""
if await e2e-handed-in handed_in; then
    ok "\"交卷\": red score ($(score_red) px) and the green sentence ($(sentence_green) px) shown"
else
    flunk "after \"交卷\": $(score_red) red score pixels, $(sentence_green) sentence pixels (see e2e-handed-in.png)"
fi

# --- 4. back to the menu -----------------------------------------------------------
menu_back() { menu_painted && [[ $(count_dark 320 30 400 48) -eq 0 ]]; }
xdotool mousemove "$(sx $((430 + 57)))" "$(sy $((568 + 22)))" click 1
await e2e-back menu_back || fail "no menu screen after \"返回主界面\" (see e2e-back.png)"
ok "\"返回主界面\" shows the menu screen again"
# The label keeps the hover it had when the paper started until the mouse next moves
# over the menu screen.
if [[ $(red_in_label 1) -ge 50 ]]; then
    ok "\"长度单位换算\" still red until the mouse moves"
else
    flunk "\"长度单位换算\" lost its hover colour without a mouse move (see e2e-back.png)"
fi
xdotool mousemove "$(sx 495)" "$(sy 600)"
all_green() {
    local k
    for k in 0 1 2 3 4; do
        [[ $(green_in_label $k) -ge 50 && $(red_in_label $k) -eq 0 ]] || return 1
    done
}
if await e2e-menu-again all_green; then
    ok "after a mouse move all five labels are green again"
else
    flunk "the labels are not all green after a mouse move (see e2e-menu-again.png)"
fi
# What the pupil sees is the whole glyph, also where it reaches past the label's
# rectangle: no trace of the hover colour may stay anywhere on the menu screen.
stale=$(count_near 1 1 $((win_w - 2)) $((view_h - 2)) 200 0 0 12)
if [[ $stale -eq 0 ]]; then
    ok "no hover red left anywhere on the menu screen"
else
    flunk "$stale hover-red pixels stay on the menu screen after the mouse left the label (see e2e-menu-again.png)"
fi

# --- 5. the close box --------------------------------------------------------------
"$wm_delete" "$win" || fail "could not send WM_DELETE_WINDOW"
await_exit || fail "the program still runs 10 s after WM_DELETE_WINDOW"
reap_program
if [[ $prog_status -eq 0 ]]; then
    ok "WM_DELETE_WINDOW ends the program with status 0"
else
    flunk "the program ended with status $prog_status (see program.log)"
fi

# Settings are written by the dialogs only, never on the way out.
if [[ -e $prog_dir/set.ini ]]; then
    flunk "set.ini appeared beside the program, though no setting was changed"
else
    ok "no set.ini beside the program"
fi
after=$(cd "$prog_dir" && find . | sort)
if [[ $after == "$before" ]]; then
    ok "nothing else written beside the program"
else
    flunk "files appeared beside the program: $(comm -13 <(echo "$before") <(echo "$after") | tr '\n' ' ')"
fi

finish e2e
