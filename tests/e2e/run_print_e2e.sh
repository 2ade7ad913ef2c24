#!/usr/bin/env bash
# A parent keeps the paper a child just did: the real program under Xvfb deals a money
# paper from the menu bar, then "导出PDF(&E)..." writes it under the name the file dialog
# offers in the documents folder. The PDF must open and hold the paper's title, without
# its key while the paper is not handed in, with it once it is.
#
# usage: run_print_e2e.sh PROGRAM ARTEFACT-FOLDER
set -euo pipefail

# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
check_usage 2 $# "PROGRAM ARTEFACT-FOLDER"
program=$1 art=$2

need_tools Xvfb xdotool import convert od awk pdfinfo pdftotext
[[ -x $program ]] || fail "no program at $program"
fresh_artefacts
make_tmp
prog_dir=$tmp/program
copy_program "$program" "$prog_dir"
# A home of its own, with the documents folder the export offers.
export HOME=$tmp/home
mkdir -p "$HOME/Documents"

# Polls CHECK until it holds, for at most SECONDS.
within() { # SECONDS CHECK [ARGS...]
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        running || fail "the program has ended (see program.log)"
        sleep 0.1
    done
}

start_xvfb 210 249 1920x1080x24 "$art/xvfb.log" || fail "no Xvfb started on displays :210 to :249"
screen_size >/dev/null
xdotool mousemove 0 0
start_program "$prog_dir" "$art/program.log"
await_window || fail "$(no_window_reason program.log)"
read_window_geometry "$win"

menu_shown() { snap print-menu && [[ $(count_near 300 200 400 80 64 178 52 12) -ge 50 ]]; }
within 20 menu_shown || fail "the menu screen was not painted (see print-menu.png)"
ok "menu screen shown"

# Alt+V opens "考试(&V)" on its first item, "货币单位换算".
xdotool key alt+v
menu_open() { xdotool search --onlyvisible --class Quorvale 2>/dev/null | wc -l | awk '{ exit !($1 >= 2) }'; }
within 10 menu_open || flunk "Alt+V opened no menu"
xdotool key Return
paper_shown() { snap print-paper && [[ $(count_dark 320 60 400 48) -ge 100 ]]; }
within 20 paper_shown || fail "no paper after Alt+V, Enter (see print-paper.png)"
ok "a money paper is on show"

# The menu again, its "导出PDF(&E)..." by its mnemonic; the file dialog comes up named
# with the paper's kind and the time, in the documents folder. Sets pdf to the file.
menu_closed() { ! menu_open; }
written() { compgen -G "$HOME/Documents/货币单位换算-*.pdf" >/dev/null; }
export_pdf() { # SHOT
    within 10 menu_closed || flunk "the menu stayed open"
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    xdotool key alt+v
    within 10 menu_open || flunk "Alt+V opened no menu"
    xdotool key e
    within 15 dialog_up || fail "no file dialog after 导出PDF (see $1.png)"
    snap "$1-dialog"
    xdotool key Return
    within 20 written || fail "no 货币单位换算-….pdf in the documents folder"
    pdf=$(compgen -G "$HOME/Documents/货币单位换算-*.pdf" | head -n 1)
    within 10 complete || fail "the PDF does not open (pdfinfo)"
}
dialog_up() { xdotool search --onlyvisible --name '导出PDF' >/dev/null 2>&1; }
complete() { pdfinfo "$pdf" >/dev/null 2>&1; }

# During the test the paper goes out alone: its key is not one click away.
export_pdf print-paper
ok "the file dialog asks where to write the PDF"
name=$(basename "$pdf")
if [[ $name =~ ^货币单位换算-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{4}\.pdf$ ]]; then
    ok "offered name $name"
else
    flunk "unexpected file name $name"
fi
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
[[ $pages == 1 ]] && ok "before the hand-in: one page, the paper" || flunk "$pages pages before the hand-in, not 1"
text=$(pdftotext -raw "$pdf" -)
[[ $text == *货币单位换算评测题* ]] && ok "the PDF holds the paper's title" || flunk "no title in the PDF"
[[ $text != *答案* ]] && ok "no answer key before the hand-in" || flunk "the answer key is in the PDF during the test"
mv "$pdf" "$art/exported-during-test.pdf"

# Handed in (every box empty: the question answered 是), the key comes with it.
# "交卷", under a menu bar of about 30 px.
xdotool mousemove "$((win_x + 572 + 57))" "$((win_y + 30 + 568 + 22))" click 1
answer_question "$win" y || fail "no question about the empty boxes after \"交卷\""
export_pdf print-handed-in
pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
[[ $pages == 2 ]] && ok "after the hand-in: two pages, the paper and its key" || flunk "$pages pages, not 2"
text=$(pdftotext -raw "$pdf" -)
[[ $text == *答案* ]] && ok "the PDF holds the answer key" || flunk "no answer key in the PDF"
cp "$pdf" "$art/exported.pdf"

finish "PDF export"
