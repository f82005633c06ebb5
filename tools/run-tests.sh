#!/usr/bin/env bash
# Runs the tests headless: every test, or those that ctest's arguments after the build folder
# select (`-LE realtime` leaves out the programs heard in real time). Starts a private
# PulseAudio server with a null sink for the speech tests and stops it afterwards, whatever
# happens. The tests run in a home of their own, so that nothing they do reaches the user's
# ~/.config, ~/.local or ~/.cache.
#   tools/run-tests.sh [BUILD [CTEST ARGUMENTS...]]
set -uo pipefail
build=${1:-build-test}
shift $(($# > 0 ? 1 : 0))
here=$(cd "$(dirname "$0")/.." && pwd)

export QT_QPA_PLATFORM=offscreen
# The speech service's client library reads its long voice list with strstr, line after line;
# the sanitizer's check of each call measures the rest of the list and makes it quadratic.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_strstr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tools/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

runtime=$(mktemp -d /tmp/qor-test-XXXXXX)
export XDG_RUNTIME_DIR=$runtime
export PULSE_RUNTIME_PATH=$runtime/pulse
export PULSE_STATE_PATH=$runtime/pulse-state
export HOME=$runtime/home
# Read before HOME by Qt and the sound server's clients: under the test home too.
export XDG_CONFIG_HOME=$HOME/.config XDG_CACHE_HOME=$HOME/.cache
mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH" "$HOME"
export QOR_SETTINGS_FILE=$runtime/settings/qor.ini
export QOR_DOCUMENTS_DIR=$runtime/documents
# The user's data folder (saved defaults, the installed program's test) is a private one too.
export XDG_DATA_HOME=$runtime/data

pulse_started=0
stop_pulse() {
  if [ "$pulse_started" = 1 ]; then pulseaudio --kill >/dev/null 2>&1 || true; fi
  pulse_started=0
}
cleanup() {
  stop_pulse
  rm -rf "$runtime"
}
trap cleanup EXIT

start_pulse() {
  if command -v pulseaudio >/dev/null 2>&1; then
    if pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit=no --system=false \
         --disable-shm=yes -n \
         --load="module-null-sink sink_name=qor_null sink_properties=device.description=qor_null" \
         --load="module-native-protocol-unix" \
         --log-target=file:"$runtime/pulse.log" >/dev/null 2>&1; then
      for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
      if pactl info >/dev/null 2>&1; then
        pactl set-default-sink qor_null >/dev/null 2>&1 || true
        pulse_started=1
        export QOR_PULSE_SINK=qor_null
      fi
    fi
  fi
}
start_pulse
if [ "$pulse_started" != 1 ]; then echo "warning: PulseAudio could not be started; speech tests that need it will fail" >&2; fi

cd "$build" || exit 1
ctest --output-on-failure -j "$(nproc)" "$@"
rc=$?
[ "$rc" = 0 ] && exit 0
# The tests heard in real time depend on the sound server's timing: one of them that fails is
# run once more, alone, and the failure above stays in the log. A failure of any other test,
# or a real-time test that fails again, fails the run.
failed=$(sed 's/^[0-9]*://' Testing/Temporary/LastTestsFailed.log 2>/dev/null)
realtime=$(ctest -N -L realtime | sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$failed" ] || exit "$rc"
for t in $failed; do
  grep -qx "$t" <<<"$realtime" || exit "$rc"
done
echo "real-time test(s) failed once, run again alone on a fresh sound server: $(echo $failed)" >&2
stop_pulse
for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 || break; sleep 0.1; done
start_pulse
ctest --output-on-failure --rerun-failed
