#!/usr/bin/env bash
# The user guide's pictures: every image that docs/guide.md names (Markdown "![...](path)")
# exists beside it and is a PNG file. A guide that names no picture at all fails too, so that
# a change of how the guide names its pictures cannot make the check pass by finding none.
# The pictures themselves are made by tools/guide-screenshots.sh.
#
# Usage: check-guide.sh SOURCE_DIR
set -uo pipefail
src=$(cd "${1:?source folder}" && pwd)
guide=$src/docs/guide.md
[ -s "$guide" ] || { echo "FAIL: $guide is missing"; exit 1; }

mapfile -t images < <(grep -o '!\[[^]]*\]([^)]*)' "$guide" | sed 's/.*](\([^) ]*\).*/\1/' | sort -u)
if [ ${#images[@]} -eq 0 ]; then
  echo "FAIL: the guide names no picture"
  exit 1
fi

failures=0
for image in "${images[@]}"; do
  file=$src/docs/$image
  if [ ! -s "$file" ]; then
    echo "FAIL: the guide names $image, which is not in docs/"
    failures=$((failures + 1))
  elif [ "$(od -An -tx1 -N8 "$file" | tr -d ' \n')" != 89504e470d0a1a0a ]; then
    echo "FAIL: $image is not a PNG file"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || { echo "$failures failure(s)"; exit 1; }
echo "the guide's ${#images[@]} pictures are there"
