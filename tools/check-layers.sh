#!/usr/bin/env bash
# The include rules of the layers, over the files of the two libraries as the CMake lists name
# them (written by the build into LISTS/core.txt and LISTS/desktop.txt):
#
#   - every source file of platform/, view/, speech/, store/ and app/ is in one list;
#   - no file outside app/ includes app/;
#   - platform/ includes only platform/; speech/ includes platform/ and speech/; view/
#     includes platform/, view/ and of speech/ only its interfaces (the reading settings'
#     types and the speech call), and the journal the shared stored records; store/
#     includes platform/, speech/, view/ and store/; a window of view/ or speech/ (a file of
#     the desktop list) stands with app/ above the store and may include store/ as well;
#   - a core file includes no desktop file, no Qt header outside QtCore (LISTS/qtcore-include.txt
#     names QtCore's header folder, relative to LISTS unless absolute) and nothing of espeak-ng.
#
# tests/data/layers holds a small tree that breaks each rule once; a test runs this over it.
#
# Usage: check-layers.sh SOURCE_DIR LISTS_DIR. Prints every breach and fails when there is one.
set -uo pipefail
src=${1:?source folder}
lists=${2:?folder of the layer lists}
qtcore=$(head -n 1 "$lists/qtcore-include.txt")
[[ $qtcore == /* ]] || qtcore=$lists/$qtcore

declare -A library
while read -r f; do [ -n "$f" ] && library[$f]=core; done <"$lists/core.txt"
while read -r f; do [ -n "$f" ] && library[$f]=desktop; done <"$lists/desktop.txt"

breaches=0
breach() {
    echo "$1"
    breaches=$((breaches + 1))
}

# What a folder may include of the project's own files, beside itself and platform/.
allowed() {
    local from=$1 to=$2
    local fromDir=${from%%/*} toDir=${to%%/*}
    [ "$toDir" = "$fromDir" ] || [ "$toDir" = platform ] && return 0
    # The windows beside what they show stand above the store: a settings dialog saves its
    # own default file.
    if [ "${library[$from]:-}" = desktop ] && { [ "$fromDir" = view ] || [ "$fromDir" = speech ]; }; then
        [ "$toDir" = speech ] || [ "$toDir" = view ] || [ "$toDir" = store ] && return 0
    fi
    case "$fromDir" in
    platform) return 1 ;;
    speech) return 1 ;;
    view)
        case "$to" in
        speech/ReadingSettings.h | speech/SpeechOutput.h) return 0 ;;
        esac
        # The journal writes its records in the stored layouts that the files share.
        [ "$from" = view/usauve.cpp ] && [ "$to" = store/Blocks.h ] && return 0
        return 1
        ;;
    store) [ "$toDir" = speech ] || [ "$toDir" = view ] ;;
    app) return 0 ;;
    *) return 1 ;;
    esac
}

for dir in platform view speech store app; do
    for path in "$src/$dir"/*.cpp "$src/$dir"/*.h; do
        [ -e "$path" ] || continue
        file=${path#"$src"/}
        [ -n "${library[$file]:-}" ] || breach "$file: in neither library's list (CMakeLists.txt)"
    done
done

for file in "${!library[@]}"; do
    path=$src/$file
    if [ ! -e "$path" ]; then
        breach "$file: listed in CMakeLists.txt but missing"
        continue
    fi
    lib=${library[$file]}
    while IFS= read -r line; do
        if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
            to=${BASH_REMATCH[1]}
            if [ "${to%%/*}" = app ] && [ "${file%%/*}" != app ]; then
                breach "$file: includes $to; nothing outside app/ includes app/"
            elif ! allowed "$file" "$to"; then
                breach "$file: includes $to, which ${file%%/*}/ may not include"
            fi
            if [ "$lib" = core ] && [ "${library[$to]:-}" = desktop ]; then
                breach "$file: a core file includes $to of the desktop library"
            fi
        elif [ "$lib" = core ] && [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
            to=${BASH_REMATCH[1]}
            if [[ $to =~ ^Qt[A-Za-z]*(/|$) ]]; then
                [ "${to%%/*}" = QtCore ] || breach "$file: a core file includes <$to>, a Qt header outside QtCore"
            elif [[ $to =~ ^Q[A-Z] ]]; then
                [ -e "$qtcore/$to" ] || breach "$file: a core file includes <$to>, a Qt header outside QtCore"
            elif [[ $to == espeak* ]]; then
                breach "$file: a core file includes <$to> of espeak-ng"
            fi
        fi
    done <"$path"
done

if [ "$breaches" -gt 0 ]; then
    echo "$breaches breach(es) of the layers"
    exit 1
fi
echo "layers kept: ${#library[@]} files"
