#!/usr/bin/env bash
# A pupil without a mouse: the real program under Xvfb, driven with xdotool's keys only.
# Deals a money paper from the menu bar, types an answer into every box with Enter
# between them, hands the paper in from the keyboard, shows the corrections with their
# key and hides them again. Every check reads the real screen; the screenshots stay in
# the artefact folder.
#
# usage: run_keyboard_e2e.sh PROGRAM ARTEFACT-FOLDER
set -euo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: $0 PROGRAM ARTEFACT-FOLDER" >&2
    exit 2
fi
program=$1
art=$2
started=$(date +%s%N)

failures=0
ok() { echo "ok - $*"; }
flunk() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
fail() {
    echo "FAIL: $*"
    exit 1
}

for tool in Xvfb xdotool import convert od awk cmp; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh test installs it)"
done
[[ -x $program ]] || fail "no program at $program"

mkdir -p "$art"
rm -f "$art"/*.png "$art"/*.log

tmp=$(mktemp -d)
prog_dir=$tmp/program
xvfb_pid=
prog_pid=

cleanup() {
    local status=$?
    if [[ -n $prog_pid ]] && kill -0 "$prog_pid" 2>/dev/null; then
        kill "$prog_pid" 2>/dev/null || true
        wait "$prog_pid" 2>/dev/null || true
    fi
    if [[ -n $xvfb_pid ]] && kill -0 "$xvfb_pid" 2>/dev/null; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$tmp"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A private copy of the program; empty pictures give the plain background colour.
mkdir "$prog_dir" "$prog_dir/background"
cp "$program" "$prog_dir/quorvale"
for name in main 0 1 2 3 4 5 6 7 8 9; do
    : >"$prog_dir/background/$name.jpg"
done

# --- X server ---------------------------------------------------------------------
# Xvfb refuses a display that is taken, so trying one after the other is safe beside
# other runs; it writes the number to the -displayfd file once it accepts clients.
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME
display=
for ((n = 130; n < 170; n++)); do
    : >"$tmp/display"
    Xvfb ":$n" -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$tmp/display" >"$art/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for ((i = 0; i < 100; i++)); do
        if [[ -s $tmp/display ]]; then
            display=$n
            break
        fi
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [[ -n $display ]]; then
        break
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
done
[[ -n $display ]] || fail "no Xvfb started on displays :130 to :169 (see xvfb.log)"
export DISPLAY=:$display
for ((i = 0; i < 50; i++)); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
done
ok "Xvfb on $DISPLAY"
# The pointer is parked in a corner and never moves again.
xdotool mousemove 0 0

# --- program ----------------------------------------------------------------------
export QT_QPA_PLATFORM=xcb
(cd "$prog_dir" && exec ./quorvale) >"$art/program.log" 2>&1 &
prog_pid=$!

running() {
    local state
    state=$(awk '{ print $3 }' "/proc/$prog_pid/stat" 2>/dev/null || true)
    [[ -n $state && $state != Z ]]
}

win=
for ((i = 0; i < 150; i++)); do
    running || fail "the program ended before showing its window (see program.log)"
    win=$(xdotool search --onlyvisible --name '^Quorvale$' 2>/dev/null || true)
    [[ -n $win ]] && break
    sleep 0.1
done
[[ -n $win ]] || fail "no visible window named \"Quorvale\" within 15 s"
win_x='' win_y='' win_w='' win_h=''
while IFS='=' read -r key value; do
    case $key in
    X) win_x=$value ;;
    Y) win_y=$value ;;
    WIDTH) win_w=$value ;;
    HEIGHT) win_h=$value ;;
    esac
done < <(xdotool getwindowgeometry --shell "$win")

# --- reading the screen ------------------------------------------------------------
# View coordinates: below the menu bar, whose height is measured on the menu screen.
view_y0=0
raw=$tmp/window.rgb

snap() {
    import -silent -window root "$art/$1.png"
    convert "$art/$1.png" -crop "${win_w}x${win_h}+${win_x}+${win_y}" +repage -depth 8 "rgb:$raw"
    cp "$raw" "$tmp/$1.rgb"
}
pixels() {
    local x=$1 y=$2 w=$3 h=$4 row
    for ((row = y; row < y + h; row++)); do
        od -An -v -tu1 -w3 -j $((((row + view_y0) * win_w + x) * 3)) -N $((w * 3)) "$raw"
    done
}
pixel() { pixels "$1" "$2" 1 1 | awk '{ print $1, $2, $3 }'; }
count_near() {
    pixels "$1" "$2" "$3" "$4" | awk -v r="$5" -v g="$6" -v b="$7" -v t="$8" '
        function d(p, q) { return p > q ? p - q : q - p }
        d($1, r) <= t && d($2, g) <= t && d($3, b) <= t { n++ }
        END { print n + 0 }'
}
count_dark() {
    pixels "$1" "$2" "$3" "$4" | awk '$1 < 110 && $2 < 110 && $3 < 110 { n++ } END { print n + 0 }'
}
await() {
    local shot=$1 tries
    shift
    for ((tries = 0; tries < 20; tries++)); do
        running || fail "the program has ended (see program.log)"
        snap "$shot"
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

menu_shown() {
    local first
    first=$(pixels 600 0 1 100 | awk '$1 == 192 && $2 == 220 && $3 == 192 { print NR - 1; exit }')
    [[ -n $first && $first -ge 1 ]] || return 1
    view_y0=$((first - 1))
    [[ $(count_near 300 200 400 48 64 178 52 12) -ge 50 ]]
}
await kb-menu menu_shown || fail "the menu screen was not painted (see kb-menu.png)"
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
xdotool key alt+v
sleep 0.3
snap kb-menu-open
xdotool key Return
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

# Every pixel F5 changed lies on a box's underline or in the gap below a line, never on
# a question's text.
over_text=$({ cmp -l "$tmp/kb-handed-in.rgb" "$tmp/kb-corrections.rgb" || true; } | awk -v w="$win_w" -v y0="$view_y0" '
    { p = int(($1 - 1) / 3); y = int(p / w) - y0; r = (y - 140) % 40
      if (y < 140 || y >= 540 || !(r == 26 || (r >= 28 && r < 40))) n++ }
    END { print n + 0 }')
if [[ $over_text -eq 0 ]]; then
    ok "nothing of the corrections lies on a question's text"
else
    flunk "$over_text changed pixels lie outside the underlines and the gaps (see kb-corrections.png)"
fi

# The menu shows the item ticked, with its key.
xdotool key alt+v
sleep 0.3
snap kb-corrections-menu
xdotool key Escape
sleep 0.2
xdotool key Escape
sleep 0.2

hidden() { cmp -s "$tmp/kb-handed-in.rgb" "$raw"; }
xdotool key F5
if await kb-corrections-hidden hidden; then
    ok "F5 again: the paper is exactly as it was handed in"
else
    flunk "after F5 again the window differs from the handed-in paper (see kb-corrections-hidden.png)"
fi

took=$((($(date +%s%N) - started) / 1000000))
if [[ $failures -gt 0 ]]; then
    echo "FAIL: $failures check(s) failed in $took ms; screenshots in $art"
    exit 1
fi
echo "keyboard e2e passed in $took ms; screenshots in $art"
