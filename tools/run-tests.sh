#!/usr/bin/env bash
# Runs every test headless. Starts a private PulseAudio server with a null sink for the
# speech tests and stops it afterwards, whatever happens.
set -uo pipefail
build=${1:-build-test}
here=$(cd "$(dirname "$0")/.." && pwd)

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tools/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

runtime=$(mktemp -d /tmp/qor-test-XXXXXX)
export XDG_RUNTIME_DIR=$runtime
export PULSE_RUNTIME_PATH=$runtime/pulse
export PULSE_STATE_PATH=$runtime/pulse-state
export HOME_FOR_TESTS=$runtime/home
mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH" "$HOME_FOR_TESTS"
export QOR_SETTINGS_FILE=$runtime/settings/qor.ini
export QOR_DOCUMENTS_DIR=$runtime/documents
# The user's data folder (saved defaults, the installed program's test) is a private one too.
export XDG_DATA_HOME=$runtime/data

pulse_started=0
stop_pulse() {
  if [ "$pulse_started" = 1 ]; then pulseaudio --kill >/dev/null 2>&1 || true; fi
  rm -rf "$runtime"
}
trap stop_pulse EXIT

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
if [ "$pulse_started" != 1 ]; then echo "warning: PulseAudio could not be started; speech tests that need it will fail" >&2; fi

cd "$build" && ctest --output-on-failure -j "$(nproc)"
