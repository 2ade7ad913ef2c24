#!/usr/bin/env bash
# Screenshots of the program's screens, and a pixel-by-pixel comparison of two sets of
# them: a change that should alter nothing on the screen is checked by taking the shots
# with the program before and after it and comparing the two folders.
#
#   screens.sh PROGRAM OUTDIR      the shots of PROGRAM (a built quorvale beside its
#                                  background/ pictures) as PNG files in OUTDIR, in
#                                  place of the PNG files it held
#   screens.sh compare DIR_A DIR_B the differing pixels of each pair of PNG files of the
#                                  same name; exit 1 when any pair differs or is unpaired
#
# The program runs from a private copy of its folder, under an Xvfb of its own
# (1920x1080x24, no window manager), with a private HOME, no sound and time() fixed by
# fixed_time.c, so it deals the same papers on every run. Each paper is the first one
# dealt after a fresh start. The papers are shot without the countdown; one more shot
# shows a paper with it, its changing digits painted over. Every shot is taken once
# the window has stayed the same for longer than a blink of the text caret, and only
# after the screen shows what the step is after; a step that never gets there ends
# the run with status 1.
#
# Shots, in the window's own pixels (menu bar included):
#   01-menu               the menu screen, the pointer away from its labels
#   02-dialog-time        "考试时间设置": the time limit dialog (on, 10 minutes)
#   03-dialog-background  "背景设置": the background dialog (fixed picture 3.jpg)
#   04-paper-currency .. 08-paper-weight
#                         the five papers, each dealt by a click on its label
#   09-answered           the length paper with some answers typed in
#   10-marked             the same paper handed in with "交卷": marks and score
#   11-corrections        then "显示订正" (F5): the right values under the wrong boxes
#   12-countdown-masked   the money paper with the countdown running, its rectangle
#                         (x 0..200, y 0..45 of the paper) painted over
set -euo pipefail

tools=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/e2e_lib.sh
source "$tools/../e2e/e2e_lib.sh"

# --- compare ----------------------------------------------------------------------------
# Every PNG of either folder against its namesake in the other: "NAME: N pixels differ"
# (ImageMagick's absolute error count, no fuzz), a size mismatch or a missing partner.
compare_dirs() { # DIR_A DIR_B
    local a=$1 b=$2 name count status size_a size_b differing=0 total=0
    [[ -d $a ]] || fail "no folder $a"
    [[ -d $b ]] || fail "no folder $b"
    local names
    names=$(find "$a" "$b" -maxdepth 1 -type f -name '*.png' -printf '%f\n' | sort -u)
    [[ -n $names ]] || fail "no PNG files in $a or $b"
    while IFS= read -r name; do
        total=$((total + 1))
        if [[ ! -f $a/$name ]]; then
            echo "$name: only in $b"
            differing=$((differing + 1))
            continue
        fi
        if [[ ! -f $b/$name ]]; then
            echo "$name: only in $a"
            differing=$((differing + 1))
            continue
        fi
        # Pictures of different sizes are told as such: compare would look for the
        # smaller one inside the larger.
        size_a=$(identify -format '%wx%h' "$a/$name") size_b=$(identify -format '%wx%h' "$b/$name")
        if [[ $size_a != "$size_b" ]]; then
            echo "$name: sizes differ, $size_a against $size_b"
            differing=$((differing + 1))
            continue
        fi
        # compare exits 0 when alike, 1 when not, 2 when it fails; the count goes to
        # stderr.
        status=0
        count=$(compare -metric AE "$a/$name" "$b/$name" null: 2>&1) || status=$?
        count=${count%% *}
        if [[ $status -le 1 && $count =~ ^[0-9]+$ ]]; then
            echo "$name: $count pixels differ"
            [[ $count -eq 0 ]] || differing=$((differing + 1))
        else
            echo "$name: cannot compare: $count"
            differing=$((differing + 1))
        fi
    done <<<"$names"
    if [[ $differing -gt 0 ]]; then
        echo "FAIL: $differing of $total screenshots differ"
        exit 1
    fi
    echo "all $total screenshots identical"
}

if [[ ${1:-} == compare ]]; then
    check_usage 3 $# "compare DIR_A DIR_B"
    need_tools compare identify
    compare_dirs "$2" "$3"
    exit 0
fi

check_usage 2 $# "PROGRAM OUTDIR   or   $0 compare DIR_A DIR_B"
program=$1 out=$2
need_tools Xvfb xdotool import convert gcc md5sum od awk
[[ -x $program ]] || fail "no program at $program"
from=$(dirname "$program")
for name in main 0 1 2 3 4 5 6 7 8 9; do
    [[ -s $from/background/$name.jpg ]] || fail "no picture $from/background/$name.jpg beside the program"
done
mkdir -p "$out"
rm -f "$out"/*.png "$out"/program.log "$out"/xvfb.log
art=$out # the library's name for the folder its logs go to
make_tmp

# --- the program's surroundings ----------------------------------------------------------
gcc -shared -fPIC -O2 -o "$tmp/fixed_time.so" "$tools/fixed_time.c" || fail "could not build fixed_time.c"

# A private copy of the program's folder: nothing of the build is read after the copy
# nor written at all.
prog_dir=$tmp/program
mkdir -p "$prog_dir"
cp "$program" "$prog_dir/quorvale"
cp -r "$from/background" "$prog_dir/"
for name in Rizadu.mp3 help.chm libquorvale_media_device.so libquorvale_commands.so \
    libquorvale_windows.so; do
    [[ -e $from/$name ]] && cp "$from/$name" "$prog_dir/"
done

# The settings every shot is taken with; only the countdown switches between runs.
write_settings() { # ISTIMER
    printf '%s\n' '[PicSet]' 'autoset=0' 'picindex=3' '[TimeSet]' "istimer=$1" 'timers=10' \
        '[Music]' 'values=0' >"$prog_dir/set.ini"
}

# As the end-to-end tests run it: a home and runtime folder of its own, the C.UTF-8
# locale, no sound leaving it, none of the caller's Qt or desktop settings.
mkdir -p "$tmp/home" "$tmp/runtime"
chmod 700 "$tmp/runtime"
while IFS= read -r var; do unset "$var"; done < <(compgen -e | grep -E '^(QT_|XDG_|LANGUAGE$|LC_)' || true)
export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/runtime LC_ALL=C.UTF-8
export PULSE_SERVER=unix:$tmp/runtime/no-sound-server
export GST_PLUGIN_FEATURE_RANK=pulsesink:NONE,pipewiresink:NONE,alsasink:NONE,jackaudiosink:NONE,oss4sink:NONE,osssink:NONE,openalsink:NONE,sdl2audiosink:NONE

start_xvfb 170 209 1920x1080x24 "$out/xvfb.log" || fail "no Xvfb started on displays :170 to :209 (see xvfb.log)"
screen=$(screen_size)
[[ $screen == "1920 1080" ]] || fail "display $DISPLAY does not answer as 1920x1080 (got '$screen')"
# The pointer rests in the screen's corner, away from the window, between clicks.
park() { xdotool mousemove 0 0; }
park

# Starts the program with time() fixed and waits for its window: sets prog_pid, win and
# its geometry.
launch() {
    (cd "$prog_dir" && LD_PRELOAD=$tmp/fixed_time.so exec ./quorvale) >>"$out/program.log" 2>&1 &
    prog_pid=$!
    await_window || fail "$(no_window_reason program.log)"
    [[ $(wc -w <<<"$win") -eq 1 ]] || fail "more than one visible window named \"Quorvale\": $win"
    read_window_geometry "$win"
}
# Ends the program the shots are done with; it is this script's own child.
quit() {
    kill "$prog_pid" 2>/dev/null || true
    wait "$prog_pid" 2>/dev/null || true
    prog_pid=''
}

# --- screenshots ------------------------------------------------------------------------
# shoot_window grabs the pixels of WINDOW (W by H) into $raw as RGB bytes, which the
# library's pixel readers take with win_w the main window's width; with mask set
# ("X0,Y0 X1,Y1" in the window) that rectangle is painted over first.
mask=''
raw=$tmp/grab.rgb
shoot_window() { # WINDOW W H
    import -silent -window "$1" -depth 8 "rgb:$raw" || return 1
    [[ $(stat -c %s "$raw") -eq $(($2 * $3 * 3)) ]] || return 1
    if [[ -n $mask ]]; then
        convert -size "$2x$3" -depth 8 "rgb:$raw" -fill magenta -draw "rectangle $mask" "rgb:$raw"
    fi
}

# Takes screenshots of window WINDOW until one has stayed unchanged for 0.7 s (longer
# than the half period of the caret's blink) and CHECK holds on it; keeps that one as
# OUTDIR/NAME.png. Fails after 15 s.
settle_ns=700000000
shot_of() { # WINDOW NAME CHECK [ARGS...]
    local window=$1 name=$2 last='' since=0 sum now deadline w h key value
    shift 2
    while IFS='=' read -r key value; do
        case $key in
        WIDTH) w=$value ;;
        HEIGHT) h=$value ;;
        esac
    done < <(xdotool getwindowgeometry --shell "$window")
    deadline=$(($(date +%s%N) + 15000000000))
    while :; do
        running || fail "the program has ended while waiting for $name (see program.log)"
        now=$(date +%s%N)
        if shoot_window "$window" "$w" "$h"; then
            sum=$(md5sum <"$raw")
            if [[ $sum != "$last" ]]; then
                last=$sum since=$now
            elif ((now - since >= settle_ns)) && "$@"; then
                convert -size "${w}x$h" -depth 8 "rgb:$raw" -strip "$out/$name.png"
                echo "shot $name"
                return 0
            fi
        fi
        if ((now > deadline)); then
            [[ ! -s $raw ]] || convert -size "${w}x$h" -depth 8 "rgb:$raw" "$out/$name-timed-out.png" || true
            fail "$name: the window did not settle on the expected screen within 15 s (see $name-timed-out.png)"
        fi
        sleep 0.1
    done
}
shot() { shot_of "$win" "$@"; } # the main window

# "r g b" per pixel of the rectangle X Y W H (view coordinates) of the last screenshot of
# the main window, row by row: the library's reader, in one pass over the rows.
pixels() { # X Y W H
    od -An -v -tu1 -w3 -j $((($2 + view_y0) * win_w * 3)) -N $(($4 * win_w * 3)) "$raw" |
        awk -v x="$1" -v w="$3" -v ww="$win_w" '{ c = (NR - 1) % ww } c >= x && c < x + w'
}

# Waits up to 10 s for CHECK to hold on a fresh screenshot of the main window.
await_main() { # WHAT CHECK [ARGS...]
    local what=$1 i
    shift
    for ((i = 0; i < 50; i++)); do
        running || fail "the program has ended while waiting for $what (see program.log)"
        shoot_window "$win" "$win_w" "$win_h" && "$@" && return 0
        sleep 0.2
    done
    fail "$what did not show within 10 s"
}

# --- where things are -------------------------------------------------------------------
# Pixels are read in view coordinates: view_y0 rows below the window's top, under the
# menu bar. Its height is measured on the menu screen, which shows main.jpg at its own
# size from the view's corner: the first offset at which a column of the window matches
# the top of that picture.
convert "$prog_dir/background/main.jpg" -depth 8 "rgb:$tmp/main.rgb"
main_w=$(identify -format '%w' "$prog_dir/background/main.jpg")
view_y0=0
measure_menu_bar() {
    local reference top
    reference=$(for ((y = 0; y < 40; y++)); do
        od -An -v -tu1 -N 3 -j $(((y * main_w + 120) * 3)) "$tmp/main.rgb"
    done | tr -s ' \n' '  ')
    view_y0=0
    top=$(first_row_showing "$reference")
    [[ -n $top ]] || return 1
    view_y0=$top
}
sx() { echo $((win_x + $1)); }
sy() { echo $((win_y + view_y0 + $1)); }
click_view() { # X Y
    xdotool mousemove "$(sx "$1")" "$(sy "$2")" click 1
    park
}
# A spot of the paper right of the questions with nothing on it but the picture: a click
# there gives the view the focus, so no box shows its caret.
unfocus() { click_view 960 300; }

# The five labels of the menu screen, 48 px high from y 200, 60 px apart, at x 300..699.
label_top() { echo $((200 + 60 * $1)); }
green_in_label() { count_near 300 "$(label_top "$1")" 400 48 64 178 52 12; }
red_in_label() { count_near 300 "$(label_top "$1")" 400 48 200 0 0 12; }
menu_shown() {
    local k
    for k in 0 1 2 3 4; do
        [[ $(green_in_label $k) -ge 50 && $(red_in_label $k) -eq 0 ]] || return 1
    done
}
first_menu() { measure_menu_bar && menu_shown; }
# A paper: the title's ink, and no trace of the menu screen's labels.
paper_shown() { [[ $(count_dark 320 30 400 48) -ge 100 && $(green_in_label 0) -eq 0 && $(green_in_label 4) -eq 0 ]]; }
# The underlines of the boxes in the left column: runs of at least 40 black pixels on
# the row 26 px below each line's top; "x y length" per box, top to bottom.
left_boxes() {
    local row y
    for ((row = 0; row < 10; row++)); do
        y=$((166 + 40 * row))
        pixels 180 "$y" 400 1 | awk -v y="$y" '
            function flush() { if (len >= 40) print s, y, len; len = 0 }
            $1 == 0 && $2 == 0 && $3 == 0 { if (len++ == 0) s = 180 + NR - 1; next }
            { flush() }
            END { flush() }'
    done
}
# Ink in the left two thirds above box N's underline, where its text starts.
box_ink() { # N
    local x y len
    read -r x y len < <(left_boxes | sed -n "$(($1 + 1))p") || true
    [[ -n $len ]] || { echo 0; return; }
    count_dark $((x + 1)) $((y - 24)) $((len * 2 / 3 - 1)) 24
}
typed() { [[ $(box_ink 0) -ge 5 && $(box_ink 4) -ge 5 ]]; }
# Marked: the red score and the green sentence under the questions.
marked() {
    [[ $(count_near 780 60 120 60 255 0 0 40) -ge 20 && $(count_near 360 620 540 50 0 128 0 40) -ge 30 ]]
}
# The corrections: green figures in the gap under the third line ("39", wrong).
corrected() { [[ $(count_near 180 248 400 12 0 128 0 60) -ge 10 ]]; }
anything() { true; } # a dialog has nothing that moves: any settled shot of it will do

# --- the menu bar and the dialogs -------------------------------------------------------
# The count of visible top-level windows: a menu's popup adds one.
toplevels() { xdotool search --onlyvisible --maxdepth 1 --name '.*' 2>/dev/null | wc -l; }
# Opens an item of "参数设置(&S)" with the keyboard, sending the item's KEYS only once
# the menu shows, and waits for the dialog TITLE: sets dialog to its window.
open_dialog() { # TITLE KEYS...
    local title=$1 before i
    shift
    # Without a window manager the focus falls back to the root window when a dialog
    # closes; the keys are for the program's window.
    xdotool windowfocus --sync "$win"
    before=$(toplevels)
    xdotool key alt+s
    for ((i = 0; i < 100; i++)); do
        [[ $(toplevels) -gt $before ]] && break
        sleep 0.1
    done
    [[ $(toplevels) -gt $before ]] || fail "Alt+S opened no menu within 10 s"
    xdotool key "$@"
    dialog=''
    for ((i = 0; i < 100; i++)); do
        running || fail "the program has ended while opening \"$title\" (see program.log)"
        dialog=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null || true)
        [[ -n $dialog ]] && break
        sleep 0.1
    done
    [[ -n $dialog ]] || fail "no window \"$title\" within 10 s"
    [[ $(wc -w <<<"$dialog") -eq 1 ]] || fail "more than one window \"$title\": $dialog"
}
close_dialog() { # TITLE
    local i
    xdotool key Escape
    for ((i = 0; i < 100; i++)); do
        [[ -z $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true) ]] && return 0
        sleep 0.1
    done
    fail "Escape did not close \"$1\""
}

# --- 1. the menu screen, the dialogs and the countdown -----------------------------------
write_settings 1
launch
await_main "the menu screen" first_menu
[[ $view_y0 -ge 10 && $view_y0 -le 60 ]] || fail "menu bar measured $view_y0 px high"
echo "window ${win_w}x$win_h at $win_x,$win_y; the view starts $view_y0 px below its top"
shot 01-menu menu_shown
open_dialog 时间设置 b
shot_of "$dialog" 02-dialog-time anything
close_dialog 时间设置
open_dialog 背景图设置 Down Return
shot_of "$dialog" 03-dialog-background anything
close_dialog 背景图设置
click_view 350 $(($(label_top 0) + 24))
await_main "the money paper" paper_shown
unfocus
# The countdown's rectangle of the view, in window coordinates.
mask="0,$view_y0 200,$((view_y0 + 45))"
shot 12-countdown-masked paper_shown
mask=''
quit

# --- 2. the five papers, each the first after a start; the countdown off ----------------
write_settings 0
papers=(currency length area volume weight)
for k in 0 1 2 3 4; do
    launch
    await_main "the menu screen" menu_shown
    click_view 350 $(($(label_top "$k") + 24))
    await_main "the ${papers[k]} paper" paper_shown
    unfocus
    shot "0$((4 + k))-paper-${papers[k]}" paper_shown
    if [[ ${papers[k]} == length ]]; then
        # Into the first box and on with Tab: right, right, wrong, right, wrong (for
        # the paper this fixed time deals); the fifteen boxes after them stay empty.
        read -r x y len < <(left_boxes | head -n 1) || true
        [[ -n ${len:-} ]] || fail "no box found on the length paper"
        click_view $((x + len / 2)) $((y - 8))
        for answer in 0.82 5.1 39 11.4 5.57; do
            xdotool type --delay 30 "$answer"
            xdotool key Tab
        done
        unfocus
        shot 09-answered typed
        click_view $((572 + 57)) $((568 + 22)) # "交卷"
        answer_question "$win" y || fail "no question about the fifteen empty boxes"
        unfocus
        shot 10-marked marked
        xdotool windowfocus --sync "$win"
        xdotool key F5
        shot 11-corrections corrected
    fi
    quit
done

echo "$(find "$out" -maxdepth 1 -name '*.png' | wc -l) screenshots in $out"
