#!/usr/bin/env bash
# Starts the built program under Xvfb with the music setting on and off, and once with
# the tune missing: each time the window must appear with its menu screen and no message
# box, the tune must play exactly when it should, and the close box must end the program
# with status 0, also while the tune plays. There is no sound device here; the test's
# environment hides any real one, so GStreamer plays into its silent sink.
#
# usage: run_music_e2e.sh PROGRAM TUNE ARTEFACT-FOLDER WM-DELETE-HELPER
set -euo pipefail

# shellcheck source=tests/e2e/e2e_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
check_usage 4 $# "PROGRAM TUNE ARTEFACT-FOLDER WM-DELETE-HELPER"
program=$1 tune=$2 art=$3 wm_delete=$4

need_tools Xvfb xdotool import convert awk
[[ -x $program ]] || fail "no program at $program"
[[ -f $tune ]] || fail "no tune at $tune"
[[ -x $wm_delete ]] || fail "no helper at $wm_delete"
fresh_artefacts music-
make_tmp

# --- X server ---------------------------------------------------------------------
start_xvfb 90 129 1920x1080x24 "$art/music-xvfb.log" || fail "no Xvfb started on displays :90 to :129 (see music-xvfb.log)"
xdotool mousemove 0 0

# --- the program ------------------------------------------------------------------
# The tune plays when the program holds it open and the thread that feeds the sound
# output keeps running to the output's clock: its count of waits goes on rising. (The
# thread may stay, idle, in GStreamer's pool after its player has gone.)
holds_tune() {
    local fd
    for fd in /proc/"$prog_pid"/fd/*; do
        [[ $(readlink "$fd" 2>/dev/null) == */Rizadu.mp3 ]] && return 0
    done
    return 1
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
    local name=$1 setting=$2 with_tune=$3 expect=$4 dir=$tmp/$1 win='' started waited before
    copy_program "$program" "$dir"
    [[ $with_tune == yes ]] && cp "$tune" "$dir/Rizadu.mp3"
    printf '[Music]\nvalues=%s\n' "$setting" >"$dir/set.ini"

    started=$(date +%s%N)
    start_program "$dir" "$art/music-$name.log"
    if ! await_window; then
        flunk "$name: $(no_window_reason "music-$name.log")"
        return
    fi
    read_window_geometry "$win"
    wait_for 10 menu_shown "$name" || true
    # A message box would be a second visible window with the program's caption.
    win=$(xdotool search --onlyvisible --name '^Quorvale$' 2>/dev/null || true)
    if menu_shown "$name" && [[ $(wc -w <<<"$win") -eq 1 ]]; then
        ok "$name: the window shows the menu screen and no message box"
    else
        flunk "$name: no menu screen, or more than one window (see music-$name.png)"
    fi

    if [[ $expect == yes ]]; then
        wait_for 10 tune_playing || true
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
    if ! await_exit; then
        flunk "$name: the program still runs 10 s after WM_DELETE_WINDOW"
        kill "$prog_pid"
    fi
    reap_program
    if [[ $prog_status -eq 0 ]]; then
        ok "$name: the close box ends the program with status 0"
    else
        flunk "$name: the program ended with status $prog_status (see music-$name.log)"
    fi
}

run music-on 1 yes yes
run music-off 0 yes no
run tune-missing 1 no no

finish "music e2e"
