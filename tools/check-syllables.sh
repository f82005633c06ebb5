#!/usr/bin/env bash
# The table of words of the first reading lists (tests/data/syllables/mots.txt), cut by
# qor-syllabes into written and oral syllables: every line must give the table's two forms.
# Also checks that the exceptions file holds fewer than one word in twenty of the table's
# words: the rules, not the exceptions, must do the work.
#
# Usage: check-syllables.sh QOR-SYLLABES TABLE EXCEPTIONS. Prints every line that differs.
set -uo pipefail
export LC_ALL=C.UTF-8
program=${1:?qor-syllabes}
table=${2:?table of words}
exceptions=${3:?exceptions file}

words=$(mktemp) written=$(mktemp) oral=$(mktemp)
trap 'rm -f "$words" "$written" "$oral"' EXIT
grep -v '^#' "$table" | grep -v '^[[:space:]]*$' >"$words.all"
awk -F' *; *' '{print $1}' "$words.all" >"$words"
"$program" --exceptions "$exceptions" <"$words" >"$written" || exit 1
"$program" --exceptions "$exceptions" --oral <"$words" >"$oral" || exit 1

failures=0
n=0
while IFS= read -r line && IFS= read -r gotWritten <&3 && IFS= read -r gotOral <&4; do
    n=$((n + 1))
    IFS=';' read -r word wantWritten wantOral <<<"$line"
    word=$(echo "$word" | sed 's/^ *//;s/ *$//')
    wantWritten=$(echo "$wantWritten" | sed 's/^ *//;s/ *$//')
    wantOral=$(echo "$wantOral" | sed 's/^ *//;s/ *$//')
    if [ "$gotWritten" != "$wantWritten" ] || [ "$gotOral" != "$wantOral" ]; then
        echo "$word: written $gotWritten (table: $wantWritten), oral $gotOral (table: $wantOral)"
        failures=$((failures + 1))
    fi
done <"$words.all" 3<"$written" 4<"$oral"
rm -f "$words.all"

# Distinct table words, lower case, and those of them that the exceptions file cuts.
distinct=$(sed 's/.*/\L&/; s/[ '"'"'’-]/\n/g' "$words" | grep -av '^$' | sort -u)
total=$(echo "$distinct" | wc -l)
listed=$(sed -n '/^\[coupes\]/,/^\[/p' "$exceptions" | grep -v '^#' | grep ';' | awk -F' *; *' '{print $1}' | sort -u)
excepted=$(comm -12 <(echo "$distinct") <(echo "$listed") | wc -l)
echo "$n lines, $failures differing; $total distinct words, $excepted of them in the exceptions file"
if [ $((excepted * 20)) -ge "$total" ]; then
    echo "the exceptions file cuts one word in twenty of the table or more"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
