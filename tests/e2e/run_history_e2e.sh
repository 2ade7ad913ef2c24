#!/usr/bin/env bash
# The score history as a pupil and a teacher meet it: the real program under Xvfb, its
# history in a private data folder. Two papers are handed in with a wrong "1" in the
# first box and the rest empty (an empty question is no mistake: the first question
# alone goes into the book), "错题练习" deals the latest paper's questions first, "成绩记录" opens the
# history window, and its "导出CSV" writes a table of two papers.
#
# usage: run_history_e2e.sh PROGRAM ARTEFACT-FOLDER
set -euo pipefail

# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
check_usage 2 $# "PROGRAM ARTEFACT-FOLDER"
program=$1 art=$2

need_tools Xvfb xdotool import convert od awk cmp python3
[[ -x $program ]] || fail "no program at $program"
fresh_artefacts
make_tmp
prog_dir=$tmp/program
copy_program "$program" "$prog_dir"
export XDG_DATA_HOME=$tmp/data XDG_CONFIG_HOME=$tmp/config

start_xvfb 170 209 1920x1080x24 "$art/xvfb.log" || fail "no Xvfb started on displays :170 to :209 (see xvfb.log)"
screen_size >/dev/null
xdotool mousemove 0 0
start_program "$prog_dir" "$art/program.log"
await_window || fail "$(no_window_reason program.log)"
read_window_geometry "$win"

await hi-menu plain_menu_screen_shown || fail "the menu screen was not painted (see hi-menu.png)"
sx() { echo $((win_x + $1)); }
sy() { echo $((win_y + view_y0 + $1)); }

title_ink() { count_dark 320 30 400 48; }
paper_shown() { [[ $(title_ink) -ge 100 ]]; }
score_red() { count_near 780 60 120 60 255 0 0 40; }
handed_in() { [[ $(score_red) -ge 20 ]]; }
# The first question's line of the last shot: the one most recently missed.
first_question() { pixels 180 140 400 28 | md5sum | cut -d' ' -f1; }
# The question lines of the last shot (both columns), for comparing papers.
questions_band() {
    dd if="$raw" bs=$((win_w * 3)) skip=$((140 + view_y0)) count=400 status=none | md5sum | cut -d' ' -f1
}

# A click on an empty part of the paper takes the focus (and its blinking caret) from
# the boxes, so two shots of the same questions are the same pixels.
still_paper() { xdotool mousemove "$(sx 40)" "$(sy 700)" click 1; }
# The question lines once two shots a caret's blink apart agree, in band.
band_steady() { # SHOT
    local first
    snap "$1"
    first=$(questions_band)
    sleep 0.6
    snap "$1"
    band=$(questions_band)
    [[ $band == "$first" ]]
}
main_window=$win
shown_windows() { program_windows | wc -l; }

# --- two papers handed in, the first question wrong --------------------------------
await_focus "$main_window" || fail "the window does not have the keyboard"
alone=$(shown_windows)
open_popup alt+v || fail "Alt+V opened no menu"
close_popup "$alone" Return || fail "Enter did not close the menu" # "货币单位换算"
await hi-paper1 paper_shown || fail "no paper from the menu (see hi-paper1.png)"
xdotool type --delay 40 1 # straight after the deal the first box takes it
still_paper
wait_for 10 band_steady hi-paper1 || fail "the first paper does not hold still (see hi-paper1.png)"
paper1=$band
xdotool mousemove "$(sx $((572 + 57)))" "$(sy $((568 + 22)))" click 1 # "交卷"
answer_question "$main_window" y || fail "no question about the empty boxes"
await hi-marked1 handed_in || fail "the first paper was not handed in (see hi-marked1.png)"
xdotool mousemove "$(sx $((282 + 57)))" "$(sy $((568 + 22)))" click 1 # "发卷"
await hi-paper2 paper_shown || fail "no second paper (see hi-paper2.png)"
xdotool type --delay 40 1
still_paper
wait_for 10 band_steady hi-paper2 || fail "the second paper does not hold still (see hi-paper2.png)"
paper2=$band
paper2_first=$(first_question)
[[ $paper1 != "$paper2" ]] || flunk "the second paper has the first one's questions"
xdotool mousemove "$(sx $((572 + 57)))" "$(sy $((568 + 22)))" click 1
answer_question "$main_window" y || fail "no question about the empty boxes"
await hi-marked2 handed_in || fail "the second paper was not handed in (see hi-marked2.png)"
ok "two papers handed in, the first question wrong"

# --- 错题练习: the latest misses first --------------------------------------------
await_focus "$main_window" || fail "the window does not have the keyboard"
open_popup alt+v || fail "Alt+V opened no menu"
snap hi-exam-menu
close_popup "$alone" w || fail "W did not close the menu"
# The same "1" in its first box, so its first line can be compared with the paper's.
await hi-practice-dealt paper_shown || fail "no practice paper (see hi-practice-dealt.png)"
xdotool type --delay 40 1
practice_shown() {
    [[ $(score_red) -eq 0 ]] && paper_shown || return 1
    still_paper
    band_steady hi-practice && [[ $(first_question) == "$paper2_first" ]]
}
if await hi-practice practice_shown; then
    ok "\"错题练习\" starts with the second paper's first missed question"
else
    flunk "the practice paper does not start with the latest missed question (see hi-practice.png)"
fi
# Its title is its own, shorter than a kind's title and centred under it.
[[ $(count_dark 320 30 80 48) -lt $(count_dark 420 30 120 48) ]] ||
    flunk "the practice paper's title is not \"错题练习\" centred (see hi-practice.png)"

# --- 成绩记录: two rows, exported ---------------------------------------------------
await_focus "$main_window" || fail "the window does not have the keyboard"
open_popup alt+v || fail "Alt+V opened no menu"
xdotool key r
history_window() { hist=$(xdotool search --onlyvisible --name '^成绩记录$' 2>/dev/null | head -1); [[ -n $hist ]]; }
wait_for 10 history_window || fail "no window \"成绩记录\" after Alt+V, R"
# Its table and chart are filled once it has painted: the pointer's move repaints nothing.
history_drawn() { import -silent -window "$hist" "$art/hi-history.png" 2>/dev/null; }
wait_for 10 history_drawn || fail "the history window could not be read"
ok "\"成绩记录\" opened"
eval "$(xdotool getwindowgeometry --shell "$hist" | sed 's/^/h_/')"
# "导出CSV" is the first button of the bottom row.
xdotool mousemove $((h_X + 50)) $((h_Y + h_HEIGHT - 25)) click 1
export_dialog() { dialog=$(xdotool search --onlyvisible --name '^导出成绩记录$' 2>/dev/null | head -1); [[ -n $dialog ]]; }
wait_for 10 export_dialog || fail "\"导出CSV\" asked for no file (see hi-history.png)"
await_focus "$dialog" || fail "the file dialog does not have the keyboard"
import -silent -window root "$art/hi-export-dialog.png"
xdotool key ctrl+a
xdotool type --delay 20 "$tmp/scores.csv"
xdotool key Return
csv_written() { [[ -s $tmp/scores.csv ]]; }
wait_for 10 csv_written || fail "no CSV written (see hi-export-dialog.png)"
cp "$tmp/scores.csv" "$art/scores.csv"
rows=$(python3 - "$tmp/scores.csv" <<'PY'
import csv, sys
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    rows = list(csv.reader(f))
assert rows[0][1] == "试卷", rows[0]
print(" ".join(r[1] + ":" + r[2] for r in rows[1:]))
PY
)
if [[ $rows == "货币单位换算:0 货币单位换算:0" ]]; then
    ok "the history lists the two papers: $rows"
else
    flunk "the history lists \"$rows\"; expected two money papers scored 0"
fi

finish "history e2e"
