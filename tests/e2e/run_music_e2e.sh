#!/usr/bin/env bash
# Starts the built program under Xvfb with the music setting on and off, and once with
# the tune missing: each time the window must appear with its menu screen and no message
# box, the tune must play exactly when it should, and the close box must end the program
# with status 0, also while the tune plays. There is no sound device here; the test's
# environment hides any real one, so GStreamer plays into its silent sink.
#
# usage: run_music_e2e.sh PROGRAM TUNE ARTEFACT-FOLDER WM-DELETE-HELPER
set -euo pipefail

if [[ $# -ne 4 ]]; then
    echo "usage: $0 PROGRAM TUNE ARTEFACT-FOLDER WM-DELETE-HELPER" >&2
    exit 2
fi
program=$1
tune=$2
art=$3
wm_delete=$4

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

for tool in Xvfb xdotool import convert awk; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh test installs it)"
done
[[ -x $program ]] || fail "no program at $program"
[[ -f $tune ]] || fail "no tune at $tune"
[[ -x $wm_delete ]] || fail "no helper at $wm_delete"

mkdir -p "$art"
rm -f "$art"/music-*.png "$art"/music-*.log

tmp=$(mktemp -d)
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

# --- X server ---------------------------------------------------------------------
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME
display=
for ((n = 90; n < 130; n++)); do
    : >"$tmp/display"
    Xvfb ":$n" -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$tmp/display" \
        >"$art/music-xvfb.log" 2>&1 &
    xvfb_pid=$!
    for ((i = 0; i < 100; i++)); do
        [[ -s $tmp/display ]] && display=$n && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    [[ -n $display ]] && break
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
done
[[ -n $display ]] || fail "no Xvfb started on displays :90 to :129 (see music-xvfb.log)"
export DISPLAY=:$display QT_QPA_PLATFORM=xcb
xdotool mousemove 0 0

# --- the program ------------------------------------------------------------------
running() {
    local state
    state=$(awk '{ print $3 }' "/proc/$prog_pid/stat" 2>/dev/null || true)
    [[ -n $state && $state != Z ]]
}

# The tune plays when the program holds it open and the thread that feeds the sound
# output keeps running to the output's clock: its count of waits goes on rising. (The
# thread may stay, idle, in GStreamer's pool after its player has gone.)
holds_tune() {
    ls -l "/proc/$prog_pid/fd" 2>/dev/null | grep -q '/Rizadu\.mp3$'
}
feeder_waits() {
    local task
    for task in /proc/"$prog_pid"/task/*; do
        if [[ $(cat "$task/comm" 2>/dev/null) == audioQueue:src ]]; then
            awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status"
            return
        fi
    done
    echo 0
}
tune_playing() {
    local before
    holds_tune || return 1
    before=$(feeder_waits)
    sleep 0.3
    [[ $before -gt 0 && $(feeder_waits) -gt $before ]]
}

# The plain menu background, 130 pixels into the window: below the menu bar, clear of
# the labels. The window may show a message box instead when something goes wrong.
menu_shown() {
    local colour
    import -silent -window root "$art/music-$1.png"
    colour=$(convert "$art/music-$1.png" -crop "1x1+$((win_x + 100))+$((win_y + 130))" -depth 8 txt:- |
        awk 'NR == 2 { print $2 }')
    [[ $colour == "(192,220,192)" ]]
}

# run CASE MUSIC-SETTING WITH-TUNE(yes/no) EXPECT-PLAYING(yes/no)
run() {
    local name=$1 setting=$2 with_tune=$3 expect=$4 dir=$tmp/$1 win='' i started waited status before
    mkdir -p "$dir/background"
    cp "$program" "$dir/quorvale"
    [[ $with_tune == yes ]] && cp "$tune" "$dir/Rizadu.mp3"
    for picture in main 0 1 2 3 4 5 6 7 8 9; do
        : >"$dir/background/$picture.jpg"
    done
    printf '[Music]\nvalues=%s\n' "$setting" >"$dir/set.ini"

    started=$(date +%s%N)
    (cd "$dir" && exec ./quorvale) >"$art/music-$name.log" 2>&1 &
    prog_pid=$!
    for ((i = 0; i < 150; i++)); do
        running || {
            flunk "$name: the program ended before showing its window (see music-$name.log)"
            prog_pid=
            return
        }
        win=$(xdotool search --onlyvisible --name '^Quorvale$' 2>/dev/null || true)
        [[ -n $win ]] && break
        sleep 0.1
    done
    if [[ -z $win ]]; then
        flunk "$name: no visible window named \"Quorvale\" within 15 s"
        return
    fi
    eval "$(xdotool getwindowgeometry --shell "$win" | awk -F= '$1 == "X" { print "win_x=" $2 } $1 == "Y" { print "win_y=" $2 }')"
    for ((i = 0; i < 100; i++)); do
        menu_shown "$name" && break
        sleep 0.1
    done
    # A message box would be a second visible window with the program's caption.
    win=$(xdotool search --onlyvisible --name '^Quorvale$' 2>/dev/null || true)
    if menu_shown "$name" && [[ $(wc -w <<<"$win") -eq 1 ]]; then
        ok "$name: the window shows the menu screen and no message box"
    else
        flunk "$name: no menu screen, or more than one window (see music-$name.png)"
    fi

    if [[ $expect == yes ]]; then
        for ((i = 0; i < 100; i++)); do
            tune_playing && break
            sleep 0.1
        done
        waited=$((($(date +%s%N) - started) / 1000000))
        if tune_playing; then
            ok "$name: the tune plays, $waited ms after the start"
            play_ms=$waited
        else
            flunk "$name: the tune does not play (see music-$name.log)"
        fi
    else
        # Twice as long as the music took to start above, and the tune stays silent.
        while (((($(date +%s%N) - started) / 1000000) < 2 * ${play_ms:-3000})); do
            sleep 0.1
        done
        before=$(feeder_waits)
        sleep 0.3
        if holds_tune || [[ $(feeder_waits) -ne $before ]]; then
            flunk "$name: the tune is open or playing"
        else
            ok "$name: no tune plays"
        fi
    fi

    "$wm_delete" "$(xdotool search --onlyvisible --name '^Quorvale$' | head -n 1)" ||
        flunk "$name: could not send WM_DELETE_WINDOW"
    for ((i = 0; i < 100; i++)); do
        running || break
        sleep 0.1
    done
    if running; then
        flunk "$name: the program still runs 10 s after WM_DELETE_WINDOW"
        kill "$prog_pid"
    fi
    status=0
    wait "$prog_pid" || status=$?
    prog_pid=
    if [[ $status -eq 0 ]]; then
        ok "$name: the close box ends the program with status 0"
    else
        flunk "$name: the program ended with status $status (see music-$name.log)"
    fi
}

run music-on 1 yes yes
run music-off 0 yes no
run tune-missing 1 no no

if [[ $failures -gt 0 ]]; then
    echo "FAIL: $failures check(s) failed; screenshots in $art"
    exit 1
fi
echo "music e2e passed; screenshots in $art"
