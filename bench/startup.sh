#!/usr/bin/env bash
# Start-up of the program against a bare Qt Widgets window (bench/startup/bare_window.cpp),
# on the same machine and X server: each is started RUNS times, alternately, with
# QOR_QUIT_AFTER_FIRST_PAINT set, so that it ends once its first paint is on the screen. For
# each it prints the median wall time from the process's start to its exit, the median CPU
# time (user + system) and the median resident size at the first paint, and the program's
# ratios to the bare window.
#
# Three cases: no speech service (nothing answers at its address); speech-dispatcher running (started here, in a private
# runtime folder); and speech-dispatcher running with a system voice saved as the voice.
# A private PulseAudio server with a null sink stands for the desktop's sound server, and the
# settings and documents go to a private folder, as in the tests.
#
# Usage: bench/startup.sh [BUILD] [RUNS]  (BUILD: a release build, build unless given; the
# X display: STARTUP_DISPLAY, :66 unless set; Xvfb is started there unless one answers).
set -uo pipefail
build=${1:-build}
runs=${2:-20}
here=$(cd "$(dirname "$0")/.." && pwd)
qor=$build/qor
bare=$build/bench/bare_window
[ -x "$qor" ] && [ -x "$bare" ] || { echo "build $build first (make build)" >&2; exit 1; }

display=${STARTUP_DISPLAY:-:66}
runtime=$(mktemp -d /tmp/qor-startup-XXXXXX)
xvfb_pid=
speechd_pid=
pulse_started=0
cleanup() {
    [ -n "$speechd_pid" ] && kill "$speechd_pid" 2>/dev/null
    [ "$pulse_started" = 1 ] && pulseaudio --kill >/dev/null 2>&1
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT

export DISPLAY=$display
export QT_QPA_PLATFORM=xcb
if ! xdpyinfo >/dev/null 2>&1; then
    Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi

export XDG_RUNTIME_DIR=$runtime
export PULSE_RUNTIME_PATH=$runtime/pulse
export PULSE_STATE_PATH=$runtime/pulse-state
export QOR_SETTINGS_FILE=$runtime/settings/qor.ini
export QOR_DOCUMENTS_DIR=$runtime/documents
export XDG_DATA_HOME=$runtime/data
export HOME=$runtime/home
mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH" "$HOME" "$runtime/settings"
if pulseaudio --daemonize=yes --exit-idle-time=-1 --system=false --disable-shm=yes -n \
    --load="module-null-sink sink_name=qor_null" --load="module-native-protocol-unix" >/dev/null 2>&1; then
    pulse_started=1
    for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
fi

# One start: "wall cpu rss" (seconds, seconds, KiB).
one() {
    local out times rss
    out=$({ TIMEFORMAT='%R %U %S'; time QOR_QUIT_AFTER_FIRST_PAINT=1 "$@" >/dev/null 2>"$runtime/err"; } 2>&1)
    rss=$(sed -n 's/^first paint: rss_kib=\([0-9]*\).*/\1/p' "$runtime/err")
    read -r wall user sys <<<"$out"
    awk -v w="$wall" -v u="$user" -v s="$sys" -v r="${rss:-0}" 'BEGIN {print w, u + s, r}'
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2}'; }

measure() {
    local title=$1
    : >"$runtime/bare.txt"
    : >"$runtime/qor.txt"
    one "$bare" >/dev/null
    one "$qor" >/dev/null
    for _ in $(seq 1 "$runs"); do
        one "$bare" >>"$runtime/bare.txt"
        one "$qor" >>"$runtime/qor.txt"
    done
    local bw bc br qw qc qr
    bw=$(cut -d' ' -f1 "$runtime/bare.txt" | median)
    bc=$(cut -d' ' -f2 "$runtime/bare.txt" | median)
    br=$(cut -d' ' -f3 "$runtime/bare.txt" | median)
    qw=$(cut -d' ' -f1 "$runtime/qor.txt" | median)
    qc=$(cut -d' ' -f2 "$runtime/qor.txt" | median)
    qr=$(cut -d' ' -f3 "$runtime/qor.txt" | median)
    printf '%s (median of %d)\n' "$title" "$runs"
    awk -v bw="$bw" -v bc="$bc" -v br="$br" -v qw="$qw" -v qc="$qc" -v qr="$qr" 'BEGIN {
        printf "  bare window: wall %4.0f ms  cpu %4.0f ms  rss %6.1f MiB\n", bw * 1000, bc * 1000, br / 1024
        printf "  qor:         wall %4.0f ms  cpu %4.0f ms  rss %6.1f MiB\n", qw * 1000, qc * 1000, qr / 1024
        printf "  qor / bare:  wall %.2fx  cpu %.2fx  rss %+.1f MiB\n", qw / bw, qc / bc, (qr - br) / 1024
    }'
}

rm -f "$QOR_SETTINGS_FILE"
# An address where nothing answers, so that no client starts a service there either.
SPEECHD_ADDRESS=unix_socket:$runtime/no-speech-service measure "no speech service"

if command -v speech-dispatcher >/dev/null 2>&1; then
    speech-dispatcher -s -t 0 >/dev/null 2>&1 &
    speechd_pid=$!
    for _ in $(seq 1 100); do [ -S "$runtime/speech-dispatcher/speechd.sock" ] && break; sleep 0.05; done
    measure "speech-dispatcher running"
    mkdir -p "$(dirname "$QOR_SETTINGS_FILE")"
    {
        echo '[Software]'
        echo "KORVAN\\Brivalte\\synthvoc\\voix=sz:${STARTUP_SAVED_VOICE:-Français (France) (voix du système)}"
        for v in volume=255 vitesse=127 lecture=50 pitch=127; do echo "KORVAN\\Brivalte\\synthvoc\\${v%%=*}=dword:${v#*=}"; done
    } >"$QOR_SETTINGS_FILE"
    measure "speech-dispatcher running, a system voice saved"
else
    echo "speech-dispatcher is not installed: the cases with the service are left out"
fi
