# shellcheck shell=bash
# Shared pieces of the scripts that run the real program under Xvfb: reporting, the
# private temp folder and its cleanup, the X server, the program's own folder, its
# window, and the pixels of screenshots. Sourced, not run; the script sets `art` (its
# artefact folder) before it calls anything that writes there.

# A failed check is reported and the run goes on where the next steps still make sense;
# fail stops at once where they do not.
failures=0
started=$(date +%s%N)
ok() { echo "ok - $*"; }
flunk() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
fail() {
    echo "FAIL: $*"
    exit 1
}

# Polls until CMD holds, for at most SECONDS seconds by the clock; 1 when the time is up.
# Every wait of the end-to-end runs is one of these: never a fixed pause, never a count
# of tries (a busy machine takes longer for each).
wait_for() { # SECONDS CMD [ARGS...]
    local deadline=$(($(date +%s%N) + $1 * 1000000000))
    shift
    until "$@"; do
        (($(date +%s%N) < deadline)) || return 1
        sleep 0.05
    done
}

# A wrong call is told apart from a failed run by its exit code 2.
check_usage() { # WANTED GOT USAGE
    if [[ $2 -ne $1 ]]; then
        echo "usage: $0 $3" >&2
        exit 2
    fi
}

# A missing tool is a setup fault, named at once rather than met halfway through a run.
need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh test installs it)"
    done
}

# The artefact folder shows only this run's screenshots and logs (those named PREFIX*).
fresh_artefacts() { # [PREFIX]
    mkdir -p "$art"
    rm -f "$art/${1:-}"*.png "$art/${1:-}"*.log
}

# Whatever happens, neither the X server, the window manager nor the program outlives the
# script, and its temp folder goes with them.
prog_pid='' wm_pid='' xvfb_pid='' tmp=''
cleanup() {
    local status=$? pid
    for pid in "$prog_pid" "$wm_pid" "$xvfb_pid"; do
        if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    [[ -z $tmp ]] || rm -rf "$tmp"
    exit "$status"
}
make_tmp() {
    tmp=$(mktemp -d)
    trap cleanup EXIT
    trap 'exit 130' INT TERM
}

# The program reads and writes beside its executable, so it runs from a private copy;
# empty pictures give the plain background colour without an error box.
copy_program() { # PROGRAM FOLDER
    local name
    mkdir -p "$2/background"
    cp "$1" "$2/quorvale"
    # The music plays through a plugin, and the history, printing and the school's server
    # come from two modules: the program looks for them beside itself.
    local module
    for module in libquorvale_media_device.so libquorvale_commands.so libquorvale_windows.so; do
        if [[ -f $(dirname "$1")/$module ]]; then
            cp "$(dirname "$1")/$module" "$2/"
        fi
    done
    for name in main 0 1 2 3 4 5 6 7 8 9; do
        : >"$2/background/$name.jpg"
    done
}

# An X server of its own, away from the displays people use. Xvfb itself refuses a display
# that is taken, so trying one after the other is safe also when several runs start at
# once; it writes the number to the -displayfd file once it accepts clients. Without
# -noreset the server resets when its last client leaves and refuses the program that
# connects meanwhile. Sets xvfb_pid and DISPLAY; fails (1) when no display in FIRST..LAST
# would do.
xvfb_settled() { [[ -s $tmp/display ]] || ! kill -0 "$xvfb_pid" 2>/dev/null; }
start_xvfb() { # FIRST LAST WxHxDEPTH LOG
    local n display=''
    unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORMTHEME
    for ((n = $1; n <= $2; n++)); do
        : >"$tmp/display"
        Xvfb ":$n" -displayfd 3 -screen 0 "$3" -nolisten tcp -noreset 3>"$tmp/display" >"$4" 2>&1 &
        xvfb_pid=$!
        wait_for 10 xvfb_settled || true
        [[ -s $tmp/display ]] && display=$n && break
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=''
    done
    [[ -n $display ]] || return 1
    export DISPLAY=:$display QT_QPA_PLATFORM=xcb
}

# The server accepts clients a moment before it answers them; prints "W H" of the screen
# once it does, nothing if it never does within 10 s.
screen_answers() {
    screen=$(xdotool getdisplaygeometry 2>/dev/null || true)
    [[ -n $screen ]]
}
screen_size() {
    screen=''
    wait_for 10 screen_answers || true
    echo "$screen"
}

# The program started from its own folder, as a pupil starts it there; sets prog_pid.
start_program() { # FOLDER LOG
    (cd "$1" && exec ./quorvale) >"$2" 2>&1 &
    prog_pid=$!
}

# A zombie still answers kill -0; only the process state tells it has ended.
running() {
    local state
    state=$(awk '{ print $3 }' "/proc/$prog_pid/stat" 2>/dev/null || true)
    [[ -n $state && $state != Z ]]
}

# Qt also makes an unmapped leader window with the same name; the visible one is ours.
# Sets win to the visible windows named "Quorvale" (waiting up to 30 s for one: a busy
# machine starts the program slowly); fails (1) at once when the program ends first.
window_or_end() {
    running || return 0
    win=$(xdotool search --onlyvisible --name '^Quorvale$' 2>/dev/null || true)
    [[ -n $win ]]
}
await_window() {
    win=''
    wait_for 30 window_or_end || true
    [[ -n $win ]]
}
# Why await_window found no window, for a report naming the program's LOG.
no_window_reason() { # LOG
    if running; then
        echo "no visible window named \"Quorvale\" within 30 s"
    else
        echo "the program ended before showing its window (see $1)"
    fi
}

# The checks read the window where it really is: sets win_x win_y win_w win_h.
read_window_geometry() { # WINDOW
    local key value
    win_x='' win_y='' win_w='' win_h=''
    while IFS='=' read -r key value; do
        case $key in
        X) win_x=$value ;;
        Y) win_y=$value ;;
        WIDTH) win_w=$value ;;
        HEIGHT) win_h=$value ;;
        esac
    done < <(xdotool getwindowgeometry --shell "$1")
}

# The close box ends the program on its own: waits up to 10 s for that; fails (1) while
# it still runs.
not_running() { ! running; }
await_exit() { wait_for 10 not_running; }
# The ended program's exit status, in prog_status; it is no one's to kill any more.
reap_program() {
    prog_status=0
    wait "$prog_pid" || prog_status=$?
    prog_pid=''
}

# --- reading the screen ---------------------------------------------------------------
# Pixels are read in view coordinates: view_y0 rows below the window's top (the menu bar,
# once the script has measured it).
view_y0=0

# Screenshot SHOT of the whole screen, kept in the artefact folder; the window's part as
# raw RGB in $tmp/SHOT.rgb, which raw names, so later checks can compare two shots.
snap() { # SHOT
    import -silent -window root "$art/$1.png"
    raw=$tmp/$1.rgb
    convert "$art/$1.png" -crop "${win_w}x${win_h}+${win_x}+${win_y}" +repage -depth 8 "rgb:$raw"
}

# "r g b" per pixel of the rectangle x y w h of the last shot, row by row.
pixels() { # X Y W H
    local x=$1 y=$2 w=$3 h=$4 row
    for ((row = y; row < y + h; row++)); do
        od -An -v -tu1 -w3 -j $((((row + view_y0) * win_w + x) * 3)) -N $((w * 3)) "$raw"
    done
}
pixel() { pixels "$1" "$2" 1 1 | awk '{ print $1, $2, $3 }'; }

# Pixels of the rectangle within a tolerance of a colour on every channel; text is
# antialiased, so only part of it has the exact colour.
count_near() { # X Y W H R G B TOLERANCE
    pixels "$1" "$2" "$3" "$4" | awk -v r="$5" -v g="$6" -v b="$7" -v t="$8" '
        function d(p, q) { return p > q ? p - q : q - p }
        d($1, r) <= t && d($2, g) <= t && d($3, b) <= t { n++ }
        END { print n + 0 }'
}
# Pixels of the rectangle dark enough to be ink.
count_dark() { # X Y W H
    pixels "$1" "$2" "$3" "$4" | awk '$1 < 110 && $2 < 110 && $3 < 110 { n++ } END { print n + 0 }'
}

# The first row (from 1) of the last shot's column x = 120, within its top 140 rows, from
# which that column shows REFERENCE: "r g b" of consecutive pixels, top down, each
# channel within 12. Prints nothing when no row does.
first_row_showing() { # REFERENCE
    pixels 120 0 1 140 | awk -v ref="$1" '
        BEGIN { n = split(ref, r, " ") / 3 }
        { R[NR - 1] = $1; G[NR - 1] = $2; B[NR - 1] = $3 }
        function d(p, q) { return p > q ? p - q : q - p }
        END {
            for (m = 1; m + n <= NR; m++) {
                ok = 1
                for (y = 0; y < n && ok; y++)
                    if (d(R[m + y], r[3 * y + 1]) > 12 || d(G[m + y], r[3 * y + 2]) > 12 ||
                        d(B[m + y], r[3 * y + 3]) > 12)
                        ok = 0
                if (ok) { print m; exit }
            }
        }'
}

# The menu screen over the plain background (a program copied with empty pictures) is on
# show, its green labels painted. Sets view_y0 to the first row of the view below the
# menu bar, so later checks read view coordinates.
plain_menu_screen_shown() {
    local first
    first=$(pixels 600 0 1 100 | awk '$1 == 192 && $2 == 220 && $3 == 192 { print NR - 1; exit }')
    [[ -n $first && $first -ge 1 ]] || return 1
    view_y0=$((first - 1))
    [[ $(count_near 300 200 400 48 64 178 52 12) -ge 50 ]]
}

# Screens repaint some time after the input that changes them: take screenshots until
# the check holds, for at most ten seconds.
snap_and_check() { # SHOT CHECK [ARGS...]
    running || fail "the program has ended (see program.log)"
    snap "$1"
    "${@:2}"
}
await() { # SHOT CHECK [ARGS...]
    wait_for 10 snap_and_check "$@"
}

# --- keys into windows that open and close ----------------------------------------------
# A key sent while a popup is still opening or closing goes to the wrong window on a busy
# machine: the scripts wait for the state the next key needs.

# The program's visible windows, its menus and boxes included, one id a line.
program_windows() { xdotool search --onlyvisible --pid "$prog_pid" 2>/dev/null || true; }
window_count_above() { [[ $(program_windows | wc -l) -gt $1 ]]; }
window_count_at_most() { [[ $(program_windows | wc -l) -le $1 ]]; }
# Presses KEYS (such as alt+v) and waits until a further window of the program (the menu
# it opens) is on the screen; fails (1) after 10 s.
open_popup() { # KEYS...
    local before
    before=$(program_windows | wc -l)
    xdotool key "$@"
    wait_for 10 window_count_above "$before"
}
# Presses KEYS (such as Escape) and waits until the program shows no more windows than
# WINDOWS; fails (1) after 10 s.
close_popup() { # WINDOWS KEYS...
    xdotool key "${@:2}"
    wait_for 10 window_count_at_most "$1"
}
# Answers the question box the program shows over its main window WINDOW with KEY (y
# for 是, n for 否, Return for the default 否), typed into the box, and waits until the box
# has gone, the main window focused again; fails (1) when none shows, or it stays, for
# 10 s.
question_box() { # WINDOW
    local w
    for w in $(program_windows); do
        [[ $w != "$1" ]] && echo "$w"
    done
    return 0
}
question_shown() { [[ -n $(question_box "$1") ]]; }
question_gone() { [[ -z $(question_box "$1") ]]; }
answer_question() { # WINDOW KEY
    local box
    wait_for 10 question_shown "$1" || return 1
    box=$(question_box "$1" | head -n 1)
    xdotool windowfocus --sync "$box" 2>/dev/null || true
    xdotool key "$2"
    wait_for 10 question_gone "$1" || return 1
    # Without a window manager the focus falls back to the root: the keys that follow are
    # for the main window.
    xdotool windowfocus --sync "$1" 2>/dev/null || true
}
# Keys go to WINDOW: it has the focus, or (without a window manager, once the window that
# had it is gone) the focus fell back to the root and the pointer is over WINDOW.
has_focus() { # WINDOW
    local focus pointer
    focus=$(xdotool getwindowfocus 2>/dev/null || true)
    [[ $focus == "$1" ]] && return 0
    [[ $focus == "$(xdotool search --maxdepth 0 '' 2>/dev/null | head -1)" ]] || return 1
    pointer=$(xdotool getmouselocation --shell 2>/dev/null | sed -n 's/^WINDOW=//p')
    [[ $pointer == "$1" ]]
}
# Waits until keys go to WINDOW; fails (1) after 10 s.
await_focus() { wait_for 10 has_focus "$1"; }

# The run's verdict: exit 1 when any check failed.
finish() { # WHAT
    local took=$((($(date +%s%N) - started) / 1000000))
    if [[ $failures -gt 0 ]]; then
        echo "FAIL: $failures check(s) failed in $took ms; screenshots in $art"
        exit 1
    fi
    echo "$1 passed in $took ms; screenshots in $art"
}
