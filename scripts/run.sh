#!/usr/bin/env bash
# Starts the viewer from a build directory.
#   usage: run.sh BUILD_DIR
# With a display, the window opens as usual. Without one (no DISPLAY), the program is shown on a
# virtual X server: "Activa" is pressed with the start-up values, a screenshot of the window is saved
# in the build directory, its path is printed, and the program ends.
set -euo pipefail
build=${1:?usage: run.sh BUILD_DIR}
program=$build/app/superficies
[ -x "$program" ] || { echo "run.sh: $program is not built" >&2; exit 1; }

if [ -n "${DISPLAY:-}" ] && xdotool getdisplaygeometry >/dev/null 2>&1; then
    exec "$program"
fi

screenshot=$(realpath "$build")/superficies.png
export QT_QPA_PLATFORM=xcb
xvfb-run -a -s "-screen 0 1280x1024x24" bash -s "$program" "$screenshot" "$(dirname "$(realpath "$0")")" <<'HEADLESS'
set -euo pipefail
program=$1
screenshot=$2
work=$(mktemp -d)
source "$3/drive-window.sh"
start_program "$program" 2>/dev/null || { echo "run.sh: the window did not appear" >&2; exit 1; }
find_form || true
top=$Y
# "Activa" sits at (512, 384) in the form, 75 × 25 pixels.
xdotool mousemove $((X + 512 + 37)) $((top + 384 + 12)) click 1
sleep 2
import -window "$window" "$screenshot"
HEADLESS
echo "No display: the window ran on a virtual X server with the start-up surface."
echo "Screenshot: $screenshot"
