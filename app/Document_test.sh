#!/usr/bin/env bash
# The surface as a document in the real program, on the X server of $DISPLAY: a file opened from the
# command line, the title's mark of unsaved changes, the question when the window closes with them,
# and a file dragged from another program (DRAG_SOURCE, a small window that drags a file as a file
# manager does) and dropped on the window with xdotool.
#   usage: Document_test.sh PATH/TO/superficies PATH/TO/drag_source
set -uo pipefail
program=${1:?usage: Document_test.sh PROGRAM DRAG_SOURCE}
drag_source=${2:?usage: Document_test.sh PROGRAM DRAG_SOURCE}
work=$(mktemp -d)
# What the program remembers (recent files) and the user's examples stay in the test's folder.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
source "$(dirname "$0")/../scripts/drive-window.sh"

name() { xdotool getwindowname "$window" 2>/dev/null; }
# Waits up to five seconds for the main window's title to be $1.
wait_title() {
    for _ in $(seq 50); do
        [ "$(name)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
is_white() { [ "$(pixel "$1" "$2")" = "255,255,255" ]; }
is_blue() {
    local r g b
    IFS=, read -r r g b <<<"$(pixel "$1" "$2")"
    [ "$r" -lt 60 ] && [ "$g" -lt 60 ] && [ "$b" -gt 120 ]
}

# A sphere of radius 0.5, turned (a sphere looks the same): about 80 pixels across its half, where
# the start-up sphere takes 158.
cat >"$work/leccion.superficie" <<'JSON'
{
  "format": "superficies",
  "version": 1,
  "title": "Esfera pequeña",
  "formula": "x^2+y^2+z^2-0.25",
  "view": {"angleX": -30, "angleY": 0, "distance": 4, "near": 3, "far": 50}
}
JSON

# Dropped from another program: a file opens in the window that is there. (Started without a file
# first, so that the panel is found by its black corner before any frame is drawn.)
start_program "$program" || { echo "FAILED: the window did not appear"; exit 1; }
find_panel || { echo "FAILED: the panel was not found"; exit 1; }
"$drag_source" "$work/leccion.superficie" &
source_app=$!
trap 'kill "$source_app" 2>/dev/null; finish' EXIT
sleep 1.5
xdotool mousemove 1160 130 mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((1160 - (1160 - centreX) * step / 10)) $((130 + (centreY - 130) * step / 10))
    sleep 0.1
done
sleep 0.3
xdotool mouseup 1
check "a file dropped on the panel opens: its name in the title" wait_title "leccion.superficie — $title"
sleep 1
shot
check "and its surface is drawn" is_blue $((centreX + 40)) "$centreY"
check "white beyond it, where the start-up sphere would be blue" is_white $((centreX + 110)) "$centreY"
check "the program is still running" kill -0 "$app"
panel_at="$X $Y"
placed_at=$(xdotool getwindowgeometry "$window" | grep Position)
kill "$app" "$source_app"
wait "$app" "$source_app" 2>/dev/null
app=

# From the command line: the file opens in the window, and the question comes before its changes
# are lost.
start_program "$program" "$work/leccion.superficie" || { echo "FAILED: the window did not appear"; exit 1; }
check "superficies FILE names the file in the title" wait_title "leccion.superficie — $title"
sleep 1
# A frame is drawn at once, so the panel is where the window without a file had it.
check "the window opens where it did without a file" [ "$(xdotool getwindowgeometry "$window" | grep Position)" = "$placed_at" ]
read -r X Y <<<"$panel_at"
panelX=$((X + 8)) panelY=$((Y + 8)) centreX=$((X + 8 + 244)) centreY=$((Y + 8 + 204))
shot
check "and draws its surface: blue inside the small sphere" is_blue $((centreX + 40)) "$centreY"
check "white beyond it, where the start-up sphere would be blue" is_white $((centreX + 110)) "$centreY"

# A change marks the title; Ctrl+Q then asks what to do with it.
xdotool mousemove $((X + 504 + 8)) $((Y + 223 + 8)) click 1
sleep 0.2
xdotool key End BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 20 "0.3"
check "a change in the formula marks the title" wait_title "*leccion.superficie — $title"
focus "$window"
xdotool key ctrl+q
sleep 1
check "closing with unsaved changes asks (a box over the window)" [ "$(windows)" -eq 2 ]
shot
[ -n "${E2E_SCREENSHOT_DIR:-}" ] && cp "$work/screen.png" "$E2E_SCREENSHOT_DIR/unsaved-changes.png"
xdotool key Escape
sleep 0.7
check "Escape is Cancelar: the box goes and the window stays" [ "$(windows)" -eq 1 ]
check "the program is still running" kill -0 "$app"
focus "$window"
xdotool key ctrl+q
sleep 1
check "asked again" [ "$(windows)" -eq 2 ]
xdotool key Return # Guardar, the default
for _ in $(seq 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
check "Guardar saves and the program ends" bash -c "! kill -0 $app 2>/dev/null"
check "the file has the change" grep -q '"formula": "x^2+y^2+z^2-0.3"' "$work/leccion.superficie"
check "and keeps its title" grep -q '"title": "Esfera pequeña"' "$work/leccion.superficie"
app=

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
