#!/usr/bin/env bash
# Takes a screenshot of the speech options dialog under Xvfb, its voice list open on a voice of
# the desktop's speech service (speech-dispatcher, started for the run with a private runtime
# folder and a private PulseAudio server).
#   tools/screenshot-speech-dialog.sh [out.png] [build folder]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-speech-dialog.png}")
build=${2:-$here/build-test}
display=:${SHOT_DISPLAY:-96}

cmake --build "$build" --target speechservice_tests >/dev/null
runtime=$(mktemp -d /tmp/qor-shot-XXXXXX)
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$runtime"' EXIT
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

export XDG_RUNTIME_DIR=$runtime
export QOR_SETTINGS_FILE=$runtime/qor.ini
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tools/lsan.supp:print_suppressions=0}
export ASAN_OPTIONS=${ASAN_OPTIONS:-intercept_strstr=0}
DISPLAY=$display QT_QPA_PLATFORM=xcb QOR_SCREENSHOT="$out" \
  "$build/tests/speechservice_tests" --gtest_filter='ServiceVoices.TheSpeechDialogOffersThem'
echo "screenshot: $out"
