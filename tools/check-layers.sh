#!/usr/bin/env bash
# The include rules of the layers, checked on what the compiler itself includes: every file of
# the two libraries (as the CMake lists name them, LISTS/core.txt and LISTS/desktop.txt) is run
# on its own through the preprocessor (-H prints the tree of the headers it opens; -MG lets a
# generated header missing from the source tree stop nothing), and its includes are read from
# that tree. However an include is spelt ("app/X.h", <app/X.h>, <QtWidgets/QWidget>, <QWidget>),
# what is judged is the file the compiler found. The compiler and its include folders are the
# lines of LISTS/compiler.txt (the build writes them: the desktop library's, which find every
# header the program can use); the source folder is put first.
#
# A header is opened once in a run (its guard or #pragma once keeps it out after): an include
# of a header that an earlier include of the same file already reached is not in the tree. What
# is forbidden is still found, at the first include on the way to it that breaks a rule.
#
# The rules:
#   - the folders stand in the order of FOLDERS below, bottom first; a file may include files
#     of its own folder and of the folders below it, and nothing above;
#   - every source file of those folders is in one list, and in the list of its folder's
#     library (LIBRARY below); every listed file is there;
#   - a core file includes no file of the desktop list, no Qt header outside QtCore and
#     nothing of espeak-ng;
#   - no include circle among the project's files (nothing includes a .cpp, so a circle is one
#     of headers; a class's .cpp including its own .h makes none).
#
# Each breach is printed as "KIND FILE [WHAT]: why", KIND one of upward, core-desktop, qt,
# espeak, unlisted, missing, library, cycle, unreadable. tests/data/layers holds a small tree
# that breaks each rule; its test runs this with --expect, which passes when the breaches found
# are exactly the table's, by kind, file and what.
#
# Usage: check-layers.sh [--expect TABLE] [--compiler FILE] SOURCE_DIR LISTS_DIR
# (FILE in place of LISTS_DIR/compiler.txt)
# Prints every breach and fails when there is one (or, with --expect, when what it found is not
# the table).
set -uo pipefail

# ---- The layers, bottom first: a folder may include its own files and those of the folders
# ---- before it in this table. Beside each, the library its files belong to.
FOLDERS=(platform speech view store desktop app)
declare -A LIBRARY=([platform]=core [speech]=core [view]=core [store]=core [desktop]=desktop [app]=desktop)


expect= compilerFile=
while [ $# -gt 0 ]; do
    case "$1" in
    --expect) expect=${2:?table of the expected breaches}; shift 2 ;;
    --compiler) compilerFile=${2:?the compiler and its flags}; shift 2 ;;
    *) break ;;
    esac
done
src=$(realpath -s "${1:?source folder}")
lists=${2:?folder of the layer lists}
compilerFile=${compilerFile:-$lists/compiler.txt}

# What one file includes, as the compiler found it: "INCLUDER<TAB>INCLUDED" lines of paths,
# the file's own includes and those of every header it opened, or "FILE<TAB>!<TAB>COMPLAINT"
# when the compiler could not read the file.
includes_of() {
    local file=$1 tree
    # Through a one-line file that includes it: the file is the first level of the tree.
    if tree=$(printf '#include "%s"\n' "$src/$file" |
        "${compiler[@]}" -I"$src" -x c++ -M -MG -MF /dev/null -H - 2>&1 >/dev/null); then
        printf '%s\n' "$tree" | awk '
            match($0, /^\.+ /) {
                depth = RLENGTH - 1
                path = substr($0, RLENGTH + 1)
                opened[depth] = path
                if (depth > 1) printf "%s\t%s\n", opened[depth - 1], path
            }'
    else
        printf '%s\t!\t%s\n' "$src/$file" "$(printf '%s\n' "$tree" | grep -m 1 'error')"
    fi
}

mapfile -t compiler < <(grep -v '^[[:space:]]*$' "$compilerFile")

declare -A listed
while read -r f; do [ -n "$f" ] && listed[$f]=core; done <"$lists/core.txt"
while read -r f; do [ -n "$f" ] && listed[$f]=desktop; done <"$lists/desktop.txt"

declare -A rank
for i in "${!FOLDERS[@]}"; do rank[${FOLDERS[$i]}]=$i; done

found=()
breach() {
    found+=("$1")
}

# The folder a file stands in for the rules.
folder_of() { echo "${1%%/*}"; }

for dir in "${FOLDERS[@]}"; do
    for path in "$src/$dir"/*.cpp "$src/$dir"/*.h; do
        [ -e "$path" ] || continue
        file=${path#"$src"/}
        [ -n "${listed[$file]:-}" ] || breach "unlisted $file: in neither library's list (CMakeLists.txt)"
    done
done

files=()
for file in "${!listed[@]}"; do
    if [ ! -e "$src/$file" ]; then
        breach "missing $file: listed in CMakeLists.txt but not there"
        continue
    fi
    files+=("$file")
    lib=${listed[$file]} dir=$(folder_of "$file")
    want=${LIBRARY[$dir]:-}
    if [ -z "$want" ]; then
        breach "library $file: its folder ${file%%/*}/ is in no layer"
    elif [ "$want" != "$lib" ]; then
        breach "library $file: listed in the $lib library, but $dir/ belongs to the $want library"
    fi
done

# Every file through the compiler, side by side.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=$(nproc 2>/dev/null || echo 2)
for i in "${!files[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    includes_of "${files[$i]}" >"$work/$i" &
done
wait
edges=$work/edges graph=$work/graph
for i in "${!files[@]}"; do cat "$work/$i"; done | sort -u >"$edges"
: >"$graph"

# The paths as the compiler wrote them ("/src/view/../platform/X.h"), made plain.
declare -A plain
mapfile -t raw < <(cut -f1,2 "$edges" | tr '\t' '\n' | grep -v '^!$' | sort -u)
if [ ${#raw[@]} -gt 0 ]; then
    mapfile -t made < <(realpath -m -s -- "${raw[@]}")
    for i in "${!raw[@]}"; do plain[${raw[$i]}]=${made[$i]}; done
fi

while IFS=$'\t' read -r includer path complaint; do
    file=${plain[$includer]:-$includer}
    file=${file#"$src"/}
    # The includes of a header outside the project, or of a file of no list (a test's), are
    # not the layers'.
    [ -n "${listed[$file]:-}" ] || continue
    if [ "$path" = '!' ]; then
        breach "unreadable $file: the compiler could not read it ($complaint)"
        continue
    fi
    full=${plain[$path]:-$path}
    lib=${listed[$file]}
    if [[ $full == "$src"/* ]]; then
        to=${full#"$src"/}
        from=$(folder_of "$file") toDir=$(folder_of "$to")
        printf '%s %s\n' "$file" "$to" >>"$graph"
        if [ -n "${rank[$toDir]:-}" ] && [ -n "${rank[$from]:-}" ] &&
            [ "${rank[$toDir]}" -gt "${rank[$from]}" ] ; then
            breach "upward $file $to: $from/ may not include $toDir/, which stands above it"
        fi
        if [ "$lib" = core ] && [ "${listed[$to]:-}" = desktop ]; then
            breach "core-desktop $file $to: a core file includes a file of the desktop library"
        fi
    elif [ "$lib" = core ]; then
        # Outside the project: the header's folder and name, as "QtWidgets/QWidget".
        shown=${full%/*}
        shown=${shown##*/}/${full##*/}
        if [[ $full =~ /(Qt[A-Za-z0-9]+)/[^/]+$ ]] && [ "${BASH_REMATCH[1]}" != QtCore ]; then
            breach "qt $file $shown: a core file includes a Qt header outside QtCore"
        elif [[ $full == */espeak-ng/* || $full == */espeak/* ]]; then
            breach "espeak $file $shown: a core file includes espeak-ng"
        fi
    fi
done <"$edges"

# Circles: tsort names the files of each circle it has to break.
circle=()
while IFS= read -r line; do
    case "$line" in
    *"input contains a loop"*)
        [ ${#circle[@]} -gt 1 ] && breach "cycle $(printf '%s\n' "${circle[@]}" | sort | tr '\n' ' ' | sed 's/ $//'): these files include each other"
        circle=()
        ;;
    *) circle+=("${line##*: }") ;;
    esac
done < <(awk '$1 != $2' "$graph" | tsort 2>&1 >/dev/null; echo "tsort: input contains a loop:")

# The same include may have been seen through two spellings of one path.
mapfile -t found < <(printf '%s\n' "${found[@]}" | sed '/^$/d' | sort -u)

if [ -n "$expect" ]; then
    # The breaches found, by kind, file and what, against the table.
    got=$(printf '%s\n' "${found[@]}" | sed 's/: .*//' | sed '/^$/d' | sort -u)
    want=$(grep -v -e '^#' -e '^[[:space:]]*$' "$expect" | sed 's/[[:space:]]\+/ /g; s/ $//' | sort -u)
    notFound=$(comm -13 <(echo "$got") <(echo "$want"))
    unexpected=$(comm -23 <(echo "$got") <(echo "$want"))
    if [ -n "$notFound" ]; then echo "breaches of the table not found:"; echo "$notFound" | sed 's/^/    /'; fi
    if [ -n "$unexpected" ]; then echo "breaches found that the table does not name:"; echo "$unexpected" | sed 's/^/    /'; fi
    if [ -z "$notFound" ] && [ -z "$unexpected" ]; then
        echo "every breach of the table found, and no other: $(echo "$want" | wc -l)"
        exit 0
    fi
    exit 1
fi

if [ ${#found[@]} -gt 0 ]; then
    printf '%s\n' "${found[@]}"
    echo "${#found[@]} breach(es) of the layers"
    exit 1
fi
echo "layers kept: ${#listed[@]} files"
