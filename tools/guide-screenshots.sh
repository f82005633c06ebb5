#!/usr/bin/env bash
# Takes the pictures of the French user guide (docs/guide.md) from the real program under
# Xvfb: a text is imported, styled, spaced and cut, given a vocalisation change and an
# instruction, read in work mode, saved as a pupil's situation, previewed for printing and
# saved; the document is then opened again in pointer reading. Every step goes through the
# program's own menus, buttons and dialogs, driven with xdotool, and each picture is cut out
# of the screen with ImageMagick's import. The program runs with a settings file, a
# documents folder, a data folder, a sound server (PulseAudio, null sink) and a speech
# service (speech-dispatcher, started by the program itself) of the run's own, so nothing of
# the user's is read or written; the defaults beside the program are not saved.
#   tools/guide-screenshots.sh [out folder (docs/images)] [build folder (build)]
# SHOT_DISPLAY chooses the X display number (97 by default).
#
# The pictures show a neutral document path and a fixed date: where the system allows a
# private mount namespace, the run's home folder is /home/enseignant (a folder of the run's
# own, mounted there for this script only), and the program runs under faketime on
# 9 March 2026 (its clocks otherwise run as usual).
#
# The places clicked are those of the window as the program lays it out on a 1280x800
# screen under openbox, with the Liberation fonts; the script stops with a message when a
# window it waits for does not come.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
# Once, in a mount namespace of its own with an empty /home, when the system permits it.
if [ -z "${QOR_GUIDE_NAMESPACE:-}" ] && unshare --mount true 2>/dev/null; then
  exec env QOR_GUIDE_NAMESPACE=1 unshare --mount --propagation private "$0" "$@"
fi
neutral_home=
if [ -n "${QOR_GUIDE_NAMESPACE:-}" ] && mount -t tmpfs qor-guide /home 2>/dev/null; then
  neutral_home=/home/enseignant
fi
out=$(realpath -m "${1:-$here/docs/images}")
build=$(realpath -m "${2:-$here/build}")
display=:${SHOT_DISPLAY:-97}

for tool in Xvfb openbox xdotool xwininfo xprop setxkbmap import pulseaudio pactl faketime; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing: tools/install-deps.sh installs it" >&2; exit 1; }
done
[ -x "$build/qor" ] || { echo "no program in $build: run make build first" >&2; exit 1; }
mkdir -p "$out"

runtime=$(mktemp -d /tmp/qor-guide-XXXXXX)
chmod 700 "$runtime"
xvfb= wm= qor= pulse=0
stop_all() {
  if [ -n "$qor" ]; then kill "$qor" 2>/dev/null || true; wait "$qor" 2>/dev/null || true; fi
  if [ "$pulse" = 1 ]; then pulseaudio --kill >/dev/null 2>&1 || true; fi
  [ -n "$wm" ] && kill "$wm" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  # speech-dispatcher, spawned by the program in this runtime folder, ends a few seconds
  # after its last client.
  for _ in $(seq 1 30); do [ -e "$runtime/speech-dispatcher/pid/speech-dispatcher.pid" ] || break; sleep 0.5; done
  rm -rf "$runtime"
}
trap stop_all EXIT

export DISPLAY=$display
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 1 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
sleep 1

export XDG_RUNTIME_DIR=$runtime
export PULSE_RUNTIME_PATH=$runtime/pulse PULSE_STATE_PATH=$runtime/pulse-state
export HOME=${neutral_home:-$runtime/home}
export XDG_DATA_HOME=$runtime/data XDG_CONFIG_HOME=$runtime/config
export QOR_SETTINGS_FILE=$runtime/qor.ini QOR_DOCUMENTS_DIR=$HOME/Documents
mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH" "$HOME" "$QOR_DOCUMENTS_DIR"
if pulseaudio --daemonize=yes --exit-idle-time=-1 --disallow-exit=no --system=false --disable-shm=yes -n \
     --load="module-null-sink sink_name=qor_null" --load="module-native-protocol-unix" \
     --log-target=file:"$runtime/pulse.log" >/dev/null 2>&1; then
  pulse=1
  for _ in $(seq 1 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl set-default-sink qor_null >/dev/null 2>&1 || true
fi

# --- helpers

# The id of the visible window whose title is exactly $1, waiting up to ${2:-15} s.
window() {
  local id
  for _ in $(seq 1 $((${2:-15} * 10))); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "the window \"$1\" did not show" >&2
  return 1
}

# A window's inside on the screen: "X Y W H".
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
                           /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}
# The rectangle of a window with the frame openbox gives it, as import crops it: "WxH+X+Y".
frame_of() {
  local x y w h l r t b
  read -r x y w h < <(geometry "$1")
  read -r l r t b < <(xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= *//; s/,/ /g')
  echo "$((w + ${l:-0} + ${r:-0}))x$((h + ${t:-0} + ${b:-0}))+$((x - ${l:-0}))+$((y - ${t:-0}))"
}

# Saves a part of the screen (WxH+X+Y) as docs/images/$1.png.
shot() {
  sleep "${settle:-0.6}"
  import -window root -crop "$2" +repage "$out/$1.png"
  echo "$out/$1.png"
}

click() { xdotool mousemove "$1" "$2" click 1; sleep 0.4; }
# A press at one place and the release at another: a selection in the text.
drag() { xdotool mousemove "$1" "$2" mousedown 1 mousemove "$(( ($1 + $3) / 2 ))" "$4" mousemove "$3" "$4" mouseup 1; sleep 0.4; }
type_text() { xdotool type --delay 40 "$1"; sleep 0.3; }
# A colour typed into the colour dialog's HTML box, then OK.
choose_colour() {
  window Couleur >/dev/null
  xdotool key alt+h ctrl+a; type_text "$1"
  [ -n "${2:-}" ] && shot "$2" "$main_frame"
  xdotool key Return; sleep 0.5
}

# Menu titles of the main window and their items, counted from the top of the window.
menu() {
  local x
  case $1 in Fichiers) x=30 ;; Options) x=130 ;; Modes) x=180 ;; esac
  click $((mx + x)) $((my + 9))
}
menu_item() { click $((mx + $1)) $((my + $2)); }
# An item of the open menu by its access key.
menu_key() { xdotool key "$1"; sleep 0.4; }

# libfaketime (faketime's library) loaded into the program itself, so that $qor is the
# program's own process.
libfaketime=$(ls /usr/lib/*/faketime/libfaketime.so.1 2>/dev/null | head -n 1)
[ -n "$libfaketime" ] || { echo "libfaketime is missing: tools/install-deps.sh installs it (faketime)" >&2; exit 1; }
start_qor() {
  LD_PRELOAD=$libfaketime FAKETIME='@2026-03-09 09:30:00' DONT_FAKE_MONOTONIC=1 \
    "$build/qor" "$@" >>"$runtime/qor.log" 2>&1 &
  qor=$!
}

stop_qor() {
  kill "$qor" 2>/dev/null || true
  wait "$qor" 2>/dev/null || true
  qor=
}

# A French keyboard: accented letters are typed as they are, without xdotool remapping keys.
setxkbmap fr

# --- a text imported and prepared

printf '%s\r\n' \
  "Le petit chat est entré dans la cuisine. Il a vu un bol de lait, près de la fenêtre !" \
  "Où est passée la souris ? Elle s'est cachée derrière le buffet… Le chat attend, patient." \
  "Mme Martin ouvre la porte : le chat s'enfuit dans le jardin." >"$QOR_DOCUMENTS_DIR/histoire.txt"

start_qor "$QOR_DOCUMENTS_DIR/histoire.txt"
main=$(window "QOR : : $QOR_DOCUMENTS_DIR/histoire.brv")
sleep 1
read -r mx my _ _ < <(geometry "$main")
main_frame=$(frame_of "$main")
echo "main window at $mx,$my ($main_frame)"

# Places in the reading view, from the top left corner of the main window's inside: the
# lines of the imported text and the buttons of the toolbar.
at() { click $((mx + $1)) $((my + $2)); }
line1=104 line2=168 line4=232
view_drag() { drag $((mx + $1)) $((my + $2)) $((mx + $3)) $((my + $4)); }
button() {
  case $1 in
    Police) at 55 43 ;; Surligne) at 155 43 ;; Souligne) at 256 43 ;; Encadre) at 358 43 ;;
    Coupure) at 436 41 ;; Zoom+) at 511 41 ;; Interligne+) at 572 41 ;; Espace+) at 634 41 ;;
    Consigne) at 699 41 ;; Mode) at 770 43 ;; Lecture) at 128 43 ;;
  esac
}

# A word highlighted (a double click selects it), then a group underlined, another framed.
xdotool mousemove $((mx + 149)) $((my + line1)) click --repeat 2 --delay 80 1; sleep 0.4
button Surligne
choose_colour '#9be37a' couleur
view_drag 641 $line1 763 $line1
button Souligne
choose_colour '#1f5fd0'
view_drag 219 $line2 328 $line2
button Encadre
choose_colour '#d02020'

# "Mme" spoken as "madame": the prompt opens under the word at the caret.
at 40 $line4
menu Options; menu_item 160 188
sleep 0.8
type_text madame
shot sortie-vocale "$main_frame"
xdotool key Return; sleep 0.4

# The last line in OpenDyslexic.
view_drag 24 $line4 800 $line4
button Police
window Police >/dev/null
xdotool key ctrl+a; type_text OpenDyslexic
shot police "$main_frame"
xdotool key Return; sleep 0.5

# Wider spaces between words and lines, then a cut after each sentence.
button Espace+; button Espace+
for _ in 1 2 3 4 5; do button Interligne+; done
menu Options; menu_item 160 142
at 400 450
shot preparation "$main_frame"
menu Options
shot menu-options "$main_frame"
xdotool key Escape; sleep 0.3

# The pause of the cut after "cuisine.": the caret on the cut, then the cut button.
at 539 $line1
button Coupure
sleep 0.6
xdotool key ctrl+a; type_text 8
shot pause-coupure "$main_frame"
xdotool key Return; sleep 0.4

# The pauses that new cuts take after each punctuation mark.
menu Options; menu_item 160 236
shot ponctuations "$(frame_of "$(window 'Temporisation des ponctuations')")"
xdotool key Escape; sleep 0.4

# The instruction, written with a spoken form after a bar, then presented to the pupil.
menu Options; menu_item 160 96
instruction=$(window Consigne)
read -r ix iy iw ih < <(geometry "$instruction")
click $((ix + iw / 2)) $((iy + ih - 40))
type_text "Lis le texte à voix basse. Ensuite, dis où Mme|Madame Martin a vu le chat."
shot consigne-edition "$main_frame"
# The instruction window's OK button.
click $((ix + 577)) $((iy + 25))
sleep 0.5
button Consigne
window Consigne >/dev/null
shot consigne-presentee "$main_frame"
# It goes after its delay of 5 seconds.
sleep 6

# The work-mode options, the speech options, and their voice list at the desktop's voices.
menu Modes; menu_item 200 74
options=$(window 'Options du Mode travail')
shot options-travail "$(frame_of "$options")"
read -r ox oy _ _ < <(geometry "$options")
click $((ox + 168)) $((oy + 184))
speechDialog=$(window 'Options Synthèse vocale')
shot synthese-vocale "$(frame_of "$speechDialog")"
# The voice list opened under its box: espeak-ng's French voices, then the system's, which
# the service gives a moment after the dialog shows.
sleep 2
xdotool key alt+Down; sleep 1
read -r sx sy sw _ < <(geometry "$speechDialog")
shot voix-systeme "$((sw + 20))x260+$((sx - 10))+$((sy + 20))"
xdotool key Escape; sleep 0.3; xdotool key Escape; sleep 0.3; xdotool key Escape; sleep 0.3

# Work mode: the first sentence read; the space bar pauses after it, on a stop point.
button Mode; sleep 1
button Lecture
settle=0.8 shot lecture "$main_frame"
xdotool key space; sleep 4
shot points-arret "$main_frame"
# The highlighted word of the first sentence under its stop point, closer.
shot point-arret-surligne 520x90+$((mx + 10))+$((my + line1 - 50))
# On again with the space bar, then stopped with the reading button.
xdotool key space; sleep 0.5
button Lecture; sleep 1

# The pupil's history: a name, two situations saved, the list open. The name is taken when
# the name box is left.
at 272 588
type_text 'Léa Dubois'
xdotool key Tab; sleep 0.5
at 425 589; sleep 0.5
at 425 589; sleep 0.5
at 655 588; sleep 0.6
shot historique 981x652+$((mx - 1))+$((my - 20))
xdotool key Escape; sleep 0.3

# The page as it prints.
menu Fichiers; menu_key a
shot apercu "$(frame_of "$(window 'Aperçu avant impression' 90)")"
xdotool key Escape; sleep 0.5

# Saved under a document's name, then the program is left.
menu Fichiers; menu_key s
window "Enregistrement d'un fichier QOR" >/dev/null
xdotool key ctrl+a; type_text "$QOR_DOCUMENTS_DIR/histoire.qor"
xdotool key Return; sleep 1
[ -s "$QOR_DOCUMENTS_DIR/histoire.qor" ] || { echo "the document was not saved" >&2; exit 1; }
menu Fichiers; menu_key q
for _ in $(seq 1 50); do kill -0 "$qor" 2>/dev/null || break; sleep 0.1; done
stop_qor

# --- pointer reading: the same document with the reading mode of its options block set to 1
# (the block follows the document's 2-byte header word and its own 2-byte version).
cp "$QOR_DOCUMENTS_DIR/histoire.qor" "$QOR_DOCUMENTS_DIR/pointeur.qor"
printf '\001' | dd of="$QOR_DOCUMENTS_DIR/pointeur.qor" bs=1 seek=4 conv=notrunc status=none
start_qor "$QOR_DOCUMENTS_DIR/pointeur.qor"
main=$(window "QOR : : $QOR_DOCUMENTS_DIR/pointeur.qor")
sleep 1
button Mode; sleep 1
# A click in the text gives it the pointer; then into the left margin, which starts pointer
# reading, and onto a word.
at 400 450
xdotool mousemove $((mx + 8)) $((my + line2)); sleep 0.3
xdotool mousemove $((mx + 120)) $((my + line2)); sleep 0.3
xdotool mousemove $((mx + 285)) $((my + line2))
settle=0.8 shot lecture-pointeur "$main_frame"
stop_qor
echo "pictures of the guide: $out"
