#!/usr/bin/env bash
# What the background music costs: the time from launch to the first painted menu screen
# with the music setting on and off, measured in turns within one run under Xvfb (median
# of each), and the processor time the program takes while it sits on the menu screen,
# with the tune playing and without.
#
# usage: startup_music.sh BUILD-FOLDER [RUNS]
#   BUILD-FOLDER holds quorvale, Rizadu.mp3 and bench/first_paint; RUNS per setting, 15
#   unless given.
set -euo pipefail

if [[ $# -lt 1 || $# -gt 2 ]]; then
    echo "usage: $0 BUILD-FOLDER [RUNS]" >&2
    exit 2
fi
# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/e2e_lib.sh"
build=$(cd "$1" && pwd)
runs=${2:-15}
first_paint=$build/bench/first_paint
for file in "$build/quorvale" "$build/Rizadu.mp3" "$first_paint"; do
    [[ -e $file ]] || fail "missing $file (build the targets quorvale, rizadu_tune and first_paint)"
done
need_tools Xvfb awk sort
make_tmp

# A private program folder whose settings file decides the music. A private home keeps
# GStreamer's plugin registry and Qt's caches apart from the user's; the first run of
# each kind warms them.
prog=$tmp/program
copy_program "$build/quorvale" "$prog"
cp "$build/Rizadu.mp3" "$prog/"
mkdir -p "$tmp/home" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME=$tmp/home XDG_RUNTIME_DIR=$tmp/runtime LC_ALL=C.UTF-8
start_xvfb 29 89 1920x1080x24 /dev/null || fail "no Xvfb could start"

# Without a window manager the 1024x768 window sits at 448,156 on a 1920x1080 screen;
# 130 pixels down lies the plain menu background, below the menu bar and clear of labels.
point_x=548
point_y=286
menu_colour=c0dcc0

set_music() {
    printf '[Music]\nvalues=%s\n' "$1" >"$prog/set.ini"
}

stop_program() {
    kill "$prog_pid" 2>/dev/null || true
    while kill -0 "$prog_pid" 2>/dev/null; do sleep 0.05; done
    prog_pid=
}

# Starts the program and sets took_us, the microseconds from launch to the painted menu
# screen, and prog_pid.
launch() {
    local result
    result=$(cd "$prog" && "$first_paint" "$point_x" "$point_y" "$menu_colour" 20000 ./quorvale 2>>"$tmp/log") || {
        prog_pid=${result#* }
        cat "$tmp/log" >&2
        fail "the menu screen was not painted within 20 s"
    }
    prog_pid=${result#* }
    took_us=${result% *}
}

ticks() {
    awk '{ print $14 + $15 }' "/proc/$prog_pid/stat"
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for setting in 1 0; do
    set_music "$setting"
    launch
    sleep 1
    stop_program
done

: >"$tmp/on"
: >"$tmp/off"
for ((run = 0; run < runs; run++)); do
    # Turns alternate which setting goes first, so drifts of the machine load fall on both.
    if ((run % 2 == 0)); then order="1 0"; else order="0 1"; fi
    for setting in $order; do
        set_music "$setting"
        launch
        stop_program
        if [[ $setting == 1 ]]; then echo "$took_us" >>"$tmp/on"; else echo "$took_us" >>"$tmp/off"; fi
    done
done

on=$(median <"$tmp/on")
off=$(median <"$tmp/off")
echo "first painted menu screen, median of $runs runs each:"
awk -v on="$on" -v off="$off" 'BEGIN {
    printf "  music off  %7.1f ms\n  music on   %7.1f ms  (%+.1f%%)\n", off / 1000, on / 1000, (on - off) * 100 / off }'
echo "  all runs, music off (ms): $(awk '{ printf "%.0f ", $1 / 1000 }' "$tmp/off")"
echo "  all runs, music on  (ms): $(awk '{ printf "%.0f ", $1 / 1000 }' "$tmp/on")"

# Processor time on the menu screen over ten seconds, once the start-up is over.
hz=$(getconf CLK_TCK)
for setting in 1 0; do
    set_music "$setting"
    launch
    sleep 3
    before=$(ticks)
    sleep 10
    after=$(ticks)
    tasks=("/proc/$prog_pid/task"/*)
    threads=${#tasks[@]}
    stop_program
    awk -v s="$setting" -v t=$((after - before)) -v hz="$hz" -v n="$threads" 'BEGIN {
        printf "processor on the menu screen, music %s: %.1f%% of one core (%d threads)\n",
            s == 1 ? "on " : "off", t * 100 / hz / 10, n }'
done
