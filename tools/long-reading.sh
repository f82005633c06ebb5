#!/usr/bin/env bash
# Runs the long reading program (tests/longreading) on its own, with the environment of the
# test command: offscreen windows, a home of its own, private settings, documents and data
# folders. The program starts a PulseAudio server with a null sink of its own.
#   tools/long-reading.sh PROGRAM [CHARACTERS [ARGUMENTS...]]   (100 000 characters unless given)
set -uo pipefail
program=$1
chars=${2:-100000}
here=$(cd "$(dirname "$0")/.." && pwd)

export QT_QPA_PLATFORM=offscreen
export QOR_SOURCE_DIR=$here
runtime=$(mktemp -d /tmp/qor-long-XXXXXX)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime
export HOME=$runtime/home XDG_CONFIG_HOME=$runtime/home/.config XDG_CACHE_HOME=$runtime/home/.cache
mkdir -p "$HOME"
export QOR_SETTINGS_FILE=$runtime/settings/qor.ini
export QOR_DOCUMENTS_DIR=$runtime/documents
export XDG_DATA_HOME=$runtime/data
unset QOR_PULSE_SINK
export QOR_LONG_READING_CHARS=$chars
"$program" "${@:3}"
