#!/usr/bin/env bash
# Takes a screenshot of a reading that follows the spoken word, under Xvfb: the main window in
# work mode, "Suivre le mot lu" chosen in the work-mode options, the real French voice heard
# in a private PulseAudio null sink, the picture taken while "livre" is being heard.
#   tools/screenshot-follow.sh [out.png] [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-follow-screenshot.png}")
build=${2:-$here/build-test}
display=:${SHOT_DISPLAY_NUMBER:-96}

cmake --build "$build" --target speech_tests >/dev/null
Xvfb "$display" -screen 0 1024x700x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

# The test program starts its own sound server (a null sink) and settings of its own.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tools/lsan.supp:print_suppressions=0}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:intercept_strstr=0}
runtime=$(mktemp -d /tmp/qor-shot-XXXXXX)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$runtime"' EXIT
unset QOR_PULSE_SINK
DISPLAY=$display QT_QPA_PLATFORM=xcb QOR_SCREENSHOT="$out" XDG_RUNTIME_DIR=$runtime QOR_SETTINGS_FILE=$runtime/qor.ini \
  "$build/tests/speech_tests" --gtest_filter='FollowedThroughTheWindow.*'
echo "screenshot: $out"
