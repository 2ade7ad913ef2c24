#!/usr/bin/env bash
# A pupil without a mouse: the real program under Xvfb, driven with xdotool's keys only.
# Deals a money paper from the menu bar, types an answer into every box with Enter
# between them, hands the paper in from the keyboard, shows the corrections with their
# key and hides them again. Every check reads the real screen; the screenshots stay in
# the artefact folder.
#
# usage: run_keyboard_e2e.sh PROGRAM ARTEFACT-FOLDER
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

# --- X server ---------------------------------------------------------------------
start_xvfb 130 169 1920x1080x24 "$art/xvfb.log" || fail "no Xvfb started on displays :130 to :169 (see xvfb.log)"
screen_size >/dev/null
ok "Xvfb on $DISPLAY"
# The pointer is parked in a corner and never moves again.
xdotool mousemove 0 0

# --- program ----------------------------------------------------------------------
start_program "$prog_dir" "$art/program.log"
await_window || fail "$(no_window_reason program.log)"
read_window_geometry "$win"

# View coordinates: below the menu bar, whose height is measured on the menu screen.
await kb-menu plain_menu_screen_shown || fail "the menu screen was not painted (see kb-menu.png)"
ok "menu screen shown; the view starts $view_y0 px below the window's top"

# --- 1. a money paper from the menu bar ----------------------------------------------
# Alt+V opens "考试(&V)" on its first item, "货币单位换算".
title_ink() { count_dark 320 30 400 48; }
# The underlines of the boxes: runs of at least 40 black pixels on the row 26 px below
# each line's top, left column then right column; "x y length" per box, in order.
underline_row() { echo $((166 + 40 * $1)); }
list_boxes() {
    local col row y
    for col in 180 580; do
        for ((row = 0; row < 10; row++)); do
            y=$(underline_row "$row")
            pixels "$col" "$y" 400 1 | awk -v x0="$col" -v y="$y" '
                function flush() { if (len >= 40) print s, y, len; len = 0 }
                $1 == 0 && $2 == 0 && $3 == 0 { if (len++ == 0) s = x0 + NR - 1; next }
                { flush() }
                END { flush() }'
        done
    done
}
paper_shown() {
    [[ $(title_ink) -ge 100 ]] || return 1
    mapfile -t boxes < <(list_boxes)
    [[ ${#boxes[@]} -ge 20 ]]
}
main_window=$win
await_focus "$main_window" || fail "the window does not have the keyboard"
windows_without_menu=$(program_windows | wc -l)
open_popup alt+v || fail "Alt+V opened no menu"
snap kb-menu-open
# The menu is gone, its hold on the keyboard with it, before the answers are typed.
close_popup "$windows_without_menu" Return || fail "Enter did not close the menu"
await kb-paper paper_shown || fail "no paper after Alt+V, Enter (see kb-paper.png)"
ok "Alt+V, Enter deals a paper with ${#boxes[@]} boxes"
[[ ${#boxes[@]} -gt 20 ]] || echo "note: this paper happens to hold no three-box question"

# One pass over the last screenshot, one line per box in the order of the list: "ink red
# green": dark pixels above its underline (the left two thirds, where its text starts),
# pure red pixels on its underline, and green pixels in the gap under its line.
box_stats() {
    printf '%s\n' "${boxes[@]}" >"$tmp/boxes"
    od -An -v -tu1 -w3 "$raw" | awk -v w="$win_w" -v y0="$view_y0" -v list="$tmp/boxes" '
        function d(p, q) { return p > q ? p - q : q - p }
        BEGIN {
            while ((getline line < list) > 0) {
                n++; split(line, f, " "); bx[n] = f[1]; by[n] = f[2]; bl[n] = f[3]
                for (r = by[n] - 24; r <= by[n] + 13; r++) rows[r] = rows[r] " " n
            }
        }
        {
            p = NR - 1; y = int(p / w) - y0
            if (!(y in rows)) next
            x = p % w
            m = split(rows[y], ids, " ")
            for (k = 1; k <= m; k++) {
                i = ids[k]
                if (x < bx[i] || x >= bx[i] + bl[i]) continue
                if (y < by[i]) {
                    if (x < bx[i] + int(bl[i] * 2 / 3) && $1 < 110 && $2 < 110 && $3 < 110) ink[i]++
                } else if (y == by[i]) {
                    if ($1 == 255 && $2 == 0 && $3 == 0) red[i]++
                } else if (y >= by[i] + 2 && d($1, 0) <= 60 && d($2, 128) <= 60 && d($3, 0) <= 60) {
                    green[i]++
                }
            }
        }
        END { for (i = 1; i <= n; i++) print ink[i] + 0, red[i] + 0, green[i] + 0 }'
}

# --- 2. answers typed without the mouse -------------------------------------------
# Straight after the deal the first box takes what is typed; Enter moves on to the next
# box, and the first one then shows its answer at rest (no caret in it any more).
xdotool type --delay 40 1
xdotool key Return
first_typed() { [[ $(box_stats | awk 'NR == 1 { print $1 }') -ge 5 ]]; }
if await kb-first-typed first_typed; then
    ok "the first box has the focus: \"1\" typed at once shows in it"
else
    flunk "typing after the deal shows nothing in the first box (see kb-first-typed.png)"
fi
# One answer and one Enter per box; the last Enter rests on "交卷".
for ((b = 1; b < ${#boxes[@]}; b++)); do
    xdotool type --delay 20 1
    xdotool key Return
done
score_red() { count_near 780 60 120 60 255 0 0 40; }
all_typed() { [[ $(box_stats | awk '$1 < 5 { n++ } END { print n + 0 }') -eq 0 ]]; }
if await kb-answered all_typed; then
    ok "\"1\" in each of the ${#boxes[@]} boxes, one Enter after each"
else
    flunk "not every box shows its answer (see kb-answered.png)"
fi
if [[ $(score_red) -eq 0 ]]; then
    ok "Enter in the last box did not hand the paper in"
else
    flunk "the paper was handed in by Enter in the last box (see kb-answered.png)"
fi

# --- 3. hand-in with the keyboard -----------------------------------------------------
handed_in() { [[ $(score_red) -ge 20 ]]; }
xdotool key Return
await kb-handed-in handed_in || fail "Enter on \"交卷\" did not hand the paper in (see kb-handed-in.png)"
red_lines=0
for ((row = 0; row < 10; row++)); do
    for col in 180 580; do
        [[ $(count_near "$col" $((140 + 40 * row)) 380 26 255 0 0 30) -ge 20 ]] && red_lines=$((red_lines + 1))
    done
done
ok "Enter on \"交卷\" hands the paper in: $red_lines questions red"

# --- 4. the corrections ----------------------------------------------------------------
# A box is marked when its whole underline is red; each marked box has its value in green
# below it, and no other box has any.
marked=0 valued=0 stray=0
read_corrections() {
    read -r marked valued stray < <(box_stats | awk -v boxes="${boxes[*]}" '
        BEGIN { split(boxes, f, " "); for (i = 1; 3 * i <= length(f); i++) len[i] = f[3 * i] }
        { red = $2 == len[NR]; m += red; v += red && $3 >= 10; s += !red && $3 > 0 }
        END { print m + 0, v + 0, s + 0 }')
}
shown() {
    read_corrections
    [[ $marked -ge 1 && $valued -eq $marked && $stray -eq 0 ]]
}
xdotool key F5
if await kb-corrections shown; then
    ok "F5: $marked wrong boxes underlined in red, each with a green value below it"
else
    flunk "F5: $marked red underlines, $valued of them with a green value, $stray green values elsewhere (see kb-corrections.png)"
fi
[[ $marked -le ${#boxes[@]} && $red_lines -le $marked ]] ||
    flunk "$marked wrong boxes on $red_lines red questions"

# Nothing F5 adds lies on a question's text: in the bands where the questions are written
# (above each line's underline), no pixel that was text (dark, or the marking's red)
# changes. The values go under the boxes, a mark beside a wrong line and the explanation
# below the buttons, all over the paper's background.
over_text=$(python3 - "$tmp/kb-handed-in.rgb" "$tmp/kb-corrections.rgb" "$win_w" "$view_y0" <<'PY'
import sys
before, after = open(sys.argv[1], "rb").read(), open(sys.argv[2], "rb").read()
w, y0 = int(sys.argv[3]), int(sys.argv[4])
n = 0
for p in range(min(len(before), len(after)) // 3):
    i = 3 * p
    if before[i:i + 3] == after[i:i + 3]:
        continue
    y = p // w - y0
    if not 140 <= y < 540 or (y - 140) % 40 >= 26:
        continue
    r, g, b = before[i:i + 3]
    if r + g + b < 200 or (r > 200 and g < 60 and b < 60):
        n += 1
print(n)
PY
)
if [[ $over_text -eq 0 ]]; then
    ok "nothing of the corrections lies on a question's text"
else
    flunk "$over_text pixels of the questions' text changed (see kb-corrections.png)"
fi

# The menu shows the item ticked, with its key.
open_popup alt+v || fail "Alt+V opened no menu"
snap kb-corrections-menu
# The menu is gone before the next Escape leaves the menu bar; that one and F5 after it
# go to the window.
close_popup "$windows_without_menu" Escape || fail "Escape did not close the menu"
await_focus "$main_window" || fail "the window does not have the keyboard back"
xdotool key Escape

hidden() { cmp -s "$tmp/kb-handed-in.rgb" "$raw"; }
xdotool key F5
if await kb-corrections-hidden hidden; then
    ok "F5 again: the paper is exactly as it was handed in"
else
    flunk "after F5 again the window differs from the handed-in paper (see kb-corrections-hidden.png)"
fi

finish "keyboard e2e"
