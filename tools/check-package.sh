#!/usr/bin/env bash
# The Debian package as a machine gets it: packs the build folder with CPack, checks the
# package's dependencies, unpacks it into a temporary root, checks the desktop entry
# (desktop-file-validate), the file types (xmllint, then update-mime-database over the root)
# and the icon's sizes, runs Debian's lintian on it (no error may remain), and starts the
# installed program offscreen, which must keep running,
# find itself installed (it makes the user's data folder) and write nothing into the root.
#
# Usage: check-package.sh BUILD_DIR. Exits 77 (a skip for CTest) when dpkg-deb is missing.
set -uo pipefail
build=$(cd "${1:?build folder}" && pwd)

for tool in dpkg-deb desktop-file-validate xmllint update-mime-database lintian; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is missing; tools/install-deps.sh installs it (tools/packages.txt)"
    exit 77
  fi
done

work=$(mktemp -d /tmp/qor-package-XXXXXX)
qor_pid=
cleanup() {
  if [ -n "$qor_pid" ]; then kill "$qor_pid" 2>/dev/null; wait "$qor_pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# --- the package
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack could not make the package"
  exit 1
fi
mapfile -t debs < <(find "$work/out" -maxdepth 1 -name '*.deb')
if [ ${#debs[@]} -ne 1 ]; then
  cat "$work/cpack.log"
  echo "FAIL: one .deb expected, found ${#debs[@]}"
  exit 1
fi
deb=${debs[0]}
echo "package: $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = qor ] || fail "Package is '$(field Package)'"
depends=$(field Depends)
echo "Depends: $depends"
echo "Recommends: $(field Recommends)"
# Each dependency by its name alone, without versions or alternatives.
names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/^ *//; s/ *$//' | sed '/^$/d')
for wanted in libqt6widgets6 libqt6multimedia6 libqt6printsupport6 libespeak-ng1 libzip4 libsndfile1 espeak-ng-data \
              qt6-translations-l10n fonts-liberation; do
  grep -qx "$wanted" <<<"$names" || fail "Depends lacks $wanted"
done
if grep -- '-dev$' <<<"$names"; then fail "Depends names development packages"; fi
# What the program loads or talks to at run time, which dpkg-shlibdeps cannot see.
recommends=$(tr ',|' '\n\n' <<<"$(field Recommends)" | sed 's/(.*//; s/^ *//; s/ *$//' | sed '/^$/d')
for wanted in fonts-opendyslexic qt6-speech-speechd-plugin speech-dispatcher speech-dispatcher-espeak-ng; do
  grep -qx "$wanted" <<<"$recommends" || fail "Recommends lacks $wanted"
done

# --- Debian's checks: errors fail, warnings are shown
if ! lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1; then
  cat "$work/lintian.log"
  fail "lintian reports errors"
else
  grep -E '^[EW]: ' "$work/lintian.log" || true
fi

# --- unpacked into a temporary root
root=$work/root
dpkg-deb -x "$deb" "$root" || { echo "FAIL: dpkg-deb -x"; exit 1; }
for f in usr/bin/qor usr/bin/qor-syllabes usr/share/qor/syllabes.txt usr/share/qor/bip.wav usr/share/qor/optionsqor.opt usr/share/qor/tempoponct.par \
         usr/share/applications/qor.desktop usr/share/mime/packages/qor.xml \
         usr/share/icons/hicolor/scalable/apps/qor.svg usr/share/qor/guide/guide.html \
         usr/share/doc/qor/copyright usr/share/doc/qor/changelog.gz; do
  [ -s "$root/$f" ] || fail "$f is missing or empty"
done
# The teacher's guide with every picture it shows.
pictures=$(grep -o '<img src="[^"]*"' "$root/usr/share/qor/guide/guide.html" 2>/dev/null | sed 's/<img src="//; s/"$//')
[ -n "$pictures" ] || fail "the installed guide shows no picture"
for p in $pictures; do
  [ -s "$root/usr/share/qor/guide/$p" ] || fail "the installed guide's picture $p is missing"
done
[ -x "$root/usr/bin/qor" ] || fail "usr/bin/qor is not executable"
# The program's modules, in the modules' folder where the installed program looks for them.
for module in qor-zip qor-sndfile qor-audio qor-espeak; do
  found=$(find "$root/usr/lib" -path "*/qor/modules/$module.so" 2>/dev/null | head -1)
  [ -n "$found" ] || fail "the module $module.so is not installed in usr/lib/.../qor/modules/"
done
# The installed qor-syllabes finds the installed exceptions: "ville" is one of them.
got=$(echo ville | "$root/usr/bin/qor-syllabes")
[ "$got" = vil-le ] || fail "the installed qor-syllabes cuts ville as '$got', not vil-le"
head -1 "$root/usr/share/doc/qor/copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
zcat "$root/usr/share/doc/qor/changelog.gz" | head -1 | grep -q "^qor ($(field Version)) " ||
  fail "the changelog does not begin with this version"

# The icon in every size, each PNG as large as its folder says (the width and height words
# of the PNG header).
for size in 16 22 24 32 48 64 128 256; do
  png=$root/usr/share/icons/hicolor/${size}x${size}/apps/qor.png
  if [ ! -s "$png" ]; then fail "no ${size}x${size} icon"; continue; fi
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "the ${size}x${size} icon is ${w}x${h}"
done

# --- the desktop entry
desktop=$root/usr/share/applications/qor.desktop
if ! desktop-file-validate "$desktop"; then fail "desktop-file-validate refuses the desktop entry"; fi
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = "qor %F" ] || fail "Exec is '$(entry Exec)'"
[ "$(entry Icon)" = qor ] || fail "Icon is '$(entry Icon)'"
grep -q '^Categories=.*Education;' "$desktop" || fail "not in the Education category"
for type in application/x-qor application/x-qor-situation; do
  grep -q "^MimeType=.*$type;" "$desktop" || fail "MimeType lacks $type"
done
[ -n "$(entry Name)" ] && [ -n "$(entry Comment)" ] || fail "no Name or no Comment"

# --- the file types
mime=$root/usr/share/mime/packages/qor.xml
if ! xmllint --noout "$mime"; then fail "xmllint refuses the MIME types"; fi
glob() {
  xmllint --xpath "string(//*[local-name()='mime-type'][@type='$1']/*[local-name()='glob']/@pattern)" "$mime"
}
[ "$(glob application/x-qor)" = '*.qor' ] || fail "documents are not *.qor"
[ "$(glob application/x-qor-situation)" = '*.hst' ] || fail "situations are not *.hst"
# The database as a desktop builds it from the package's file: accepted without a warning,
# each type found by its extension.
if ! XDG_DATA_DIRS="$root/usr/share" update-mime-database "$root/usr/share/mime" >"$work/mime.log" 2>&1 ||
   [ -s "$work/mime.log" ]; then
  cat "$work/mime.log"
  fail "update-mime-database does not take the MIME types as they are"
fi
for line in 'application/x-qor:\*.qor' 'application/x-qor:\*.brv' 'application/x-qor-situation:\*.hst'; do
  grep -q ":$line\$" "$root/usr/share/mime/globs2" 2>/dev/null || fail "the database has no glob $line"
done

# --- the installed program, started offscreen
home=$work/home
mkdir -p "$home"
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
before=$(cd "$root" && find . -newer "$deb" | sort)
env HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" QOR_SETTINGS_FILE="$home/qor.ini" \
    QOR_DOCUMENTS_DIR="$home/documents" QT_QPA_PLATFORM=offscreen "$root/usr/bin/qor" >"$work/qor.log" 2>&1 &
qor_pid=$!
started=0
for _ in $(seq 1 100); do
  if ! kill -0 "$qor_pid" 2>/dev/null; then break; fi
  if [ -d "$home/data/qor" ]; then started=1; break; fi
  sleep 0.1
done
sleep 1
if ! kill -0 "$qor_pid" 2>/dev/null; then
  wait "$qor_pid"
  fail "the installed program ended at start-up (status $?)"
  qor_pid=
elif [ "$started" != 1 ]; then
  fail "the installed program did not make the user's data folder: it does not see itself installed"
fi
if [ -n "$qor_pid" ]; then kill "$qor_pid"; wait "$qor_pid" 2>/dev/null; qor_pid=; fi
if grep -E 'AddressSanitizer|runtime error|Could not (load|find)|qt\.qpa\.plugin' "$work/qor.log"; then
  fail "the installed program reported errors"
fi
after=$(cd "$root" && find . -newer "$deb" | sort)
[ "$before" = "$after" ] || fail "the installed program wrote into its installation: $(comm -13 <(echo "$before") <(echo "$after") | tr '\n' ' ')"

if [ "$failures" -ne 0 ]; then
  echo "--- program output"
  cat "$work/qor.log"
  echo "$failures failure(s)"
  exit 1
fi
echo "package checked: $(basename "$deb")"
