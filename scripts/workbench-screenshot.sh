#!/usr/bin/env bash
# Makes the README's picture of the workbench with the program itself: on a virtual X server it
# types a formula with the parameter a, builds it with Enter, opens the parameters and moves a,
# opens the "Ver" menu, and takes one screenshot of the window and the parameters beside it.
#   usage: workbench-screenshot.sh BUILD_DIR OUTPUT.png
set -euo pipefail
build=${1:?usage: workbench-screenshot.sh BUILD_DIR OUTPUT.png}
output=$(realpath -m "${2:?usage: workbench-screenshot.sh BUILD_DIR OUTPUT.png}")
program=$(realpath "$build/app/superficies")
export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1800x1024x24" bash -s "$program" "$output" "$(dirname "$(realpath "$0")")" <<'SCRIPT'
set -euo pipefail
program=$1
output=$2
work=$(mktemp -d)
source "$3/drive-window.sh"
start_program "$program" 2>/dev/null || { echo "workbench-screenshot.sh: the window did not appear" >&2; exit 1; }
find_form || true
left=$X
top=$Y

# A torus whose tube the parameter a thickens, turned, with its box, the view fitted to the box.
xdotool mousemove $((X + 504 + 8)) $((top + 223 + 8)) click 1
xdotool key ctrl+a BackSpace
xdotool type --delay 10 -- '(sqrt(x^2+y^2)-0.6)^2+z^2-0.04*a'
xdotool mousemove $((X + 517 + 8)) $((top + 112 + 8)) click 1
xdotool mousemove $((X + 504 + 8)) $((top + 223 + 8)) click 1
xdotool key Return
sleep 1
xdotool mousemove $((X + 200)) $((top + 150)) mousedown 1 mousemove $((X + 210)) $((top + 190)) \
    mousemove $((X + 220)) $((top + 230)) mouseup 1
focus "$window"
xdotool key alt+v
sleep 0.3
xdotool key e # Encajar la caja: the turned box fills the panel
sleep 1
xdotool key alt+v
sleep 0.3
xdotool key r # Parámetros
sleep 1
params=$(xdotool search --onlyvisible --name '^Parámetros$' | head -1)
focus "$params"
xdotool key Page_Up Page_Up Page_Up Page_Up Page_Up
sleep 1.5
focus "$window"
xdotool key alt+v
sleep 1
eval "$(xdotool getwindowgeometry --shell "$params")"
right=$((X + WIDTH))
eval "$(xdotool getwindowgeometry --shell "$window")"
import -window root -crop "$((right - left + 8))x$((HEIGHT + 8))+$((left - 4))+$((Y - 4))" +repage "$output"
SCRIPT
echo "$output"
