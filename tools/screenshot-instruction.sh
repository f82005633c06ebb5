#!/usr/bin/env bash
# Takes two screenshots of the instruction window over the main window under Xvfb: edited
# (consigne-edit.png) and presented (consigne-present.png). A window manager (openbox) is
# started when one is installed, so that the edited window shows the desktop's frame beside
# the presented window's own caption.
#   tools/screenshot-instruction.sh [out folder] [build folder]
# SHOT_DISPLAY chooses the X display number (96 by default).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-.}")
build=${2:-$here/build-test}
display=:${SHOT_DISPLAY:-96}

mkdir -p "$out"
cmake --build "$build" --target app_tests >/dev/null
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=
trap 'kill $wm "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
if command -v openbox >/dev/null 2>&1; then
  DISPLAY=$display openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
fi

# The X libraries keep a few allocations for the whole run, as in the tests.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tools/lsan.supp:print_suppressions=0}
DISPLAY=$display QT_QPA_PLATFORM=xcb QOR_SCREENSHOT_DIR="$out" \
  "$build/tests/app_tests" --gtest_filter='MainWindowFixture.InstructionOverTheMainWindow'
echo "screenshots: $out/consigne-edit.png $out/consigne-present.png"
