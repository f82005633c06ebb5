#!/usr/bin/env bash
# The core library linked whole into a program of its own (tests/core_alone.cpp): that
# program must load no Qt library beyond QtCore and not espeak-ng, and must run.
#
# Usage: check-core-link.sh PROGRAM
set -uo pipefail
program=${1:?program linked with the whole core library}
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
if [ -z "$needed" ]; then
    echo "$program: no libraries found by readelf"
    exit 1
fi
status=0
for lib in $needed; do
    case "$lib" in
    libQt6Core.so*) ;;
    libQt6* | libespeak*)
        echo "$program: the core loads $lib"
        status=1
        ;;
    esac
done
[ "$status" -eq 0 ] || exit 1
"$program"
