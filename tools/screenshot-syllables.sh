#!/usr/bin/env bash
# Takes two screenshots of the reading view under Xvfb: three lines whose letters are coloured
# by syllables (one word highlighted and one underlined beforehand), then by sounds, shown
# by the real widget with the desktop's fonts.
# Then the pictures of the two dialogs, drawn by the real dialogs offscreen.
#   tools/screenshot-syllables.sh [syllables.png] [build folder] [sounds.png] [syllables
#                                 dialog.png] [sounds dialog.png]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-syllables-screenshot.png}")
build=${2:-$here/build-test}
sounds=$(realpath -m "${3:-sounds-screenshot.png}")
syllablesDialog=$(realpath -m "${4:-syllables-dialog.png}")
soundsDialog=$(realpath -m "${5:-sounds-dialog.png}")
display=:${SHOT_DISPLAY:-96}

cmake --build "$build" --target view_tests app_tests >/dev/null
Xvfb "$display" -screen 0 1024x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$here/tools/lsan.supp:print_suppressions=0}
DISPLAY=$display QT_QPA_PLATFORM=xcb QOR_SYLLABLES_SCREENSHOT="$out" QOR_SOUNDS_SCREENSHOT="$sounds" \
  QOR_SOURCE_DIR="$here" "$build/tests/view_tests" --gtest_filter='Screenshot.ColouredLetters*'
QT_QPA_PLATFORM=offscreen QOR_SOURCE_DIR="$here" QOR_SYLLABLES_DIALOG_SCREENSHOT="$syllablesDialog" \
  "$build/tests/app_tests" --gtest_filter='SyllableCommand.OralSyllablesAndGreyed*'
QT_QPA_PLATFORM=offscreen QOR_SOURCE_DIR="$here" QOR_SOUNDS_DIALOG_SCREENSHOT="$soundsDialog" \
  "$build/tests/app_tests" --gtest_filter='SyllableCommand.TheSoundsDialog*'
echo "screenshots: $out $sounds $syllablesDialog $soundsDialog"
