#!/bin/bash
# CPU the program uses while a paper's countdown runs and no box has the focus,
# against the menu screen standing idle. Needs a display (e.g. Xvfb) and xdotool.
#   DISPLAY=:N bench/countdown_cpu.sh [path/to/quorvale] [seconds]
# The program runs from a private folder (the built pictures, music off, a
# ten-minute limit); CPU time is read from the kernel's per-thread run times.
set -euo pipefail

program=${1:-$(dirname "$0")/../quorvale}
seconds=${2:-30}
built=$(cd "$(dirname "$program")" && pwd)
folder=$(mktemp -d)
pid=
cleanup() {
    [[ -n $pid ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$folder"
}
trap cleanup EXIT

cp "$program" "$folder/quorvale"
[[ -d $built/background ]] && ln -s "$built/background" "$folder/background"
printf '[Music]\nvalues=0\n[TimeSet]\nistimer=1\ntimers=10\n' >"$folder/set.ini"

"$folder/quorvale" >/dev/null 2>&1 &
pid=$!
window=$(xdotool search --sync --onlyvisible --name '^Quorvale$' | head -n 1)
sleep 2

# Nanoseconds on the CPU so far, all threads together.
cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{ sum += $1 } END { printf "%d", sum }'; }
measure() {
    local before after
    before=$(cpu_ns)
    sleep "$seconds"
    after=$(cpu_ns)
    awk -v d=$((after - before)) -v s="$seconds" 'BEGIN { printf "%.3f", d / s / 1e6 }'
}

idle=$(measure)
# The first label of the menu screen deals a money paper; its countdown starts.
xdotool mousemove --window "$window" 400 240 click 1
sleep 2
counting=$(measure)
echo "menu screen idle:         $idle ms of CPU per second"
echo "paper, countdown running: $counting ms of CPU per second ($seconds s each)"
