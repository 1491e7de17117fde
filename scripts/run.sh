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
xvfb-run -a -s "-screen 0 1280x1024x24" bash -s "$program" "$screenshot" <<'HEADLESS'
set -euo pipefail
program=$1
screenshot=$2
title='Superficies implícitas'
"$program" 2>/dev/null &
app=$!
trap 'kill $app 2>/dev/null || true' EXIT
window=
for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "run.sh: the window did not appear" >&2; exit 1; }
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
# The form sits under the menu bar: its panel, black until the first frame, starts 8 pixels into it.
import -window root /tmp/superficies-start.$$.png
top=$Y
for dy in $(seq 0 120); do
    colour=$(convert /tmp/superficies-start.$$.png -format "%[fx:round(255*p{$((X + 100)),$((Y + dy))}.r)]%[fx:round(255*p{$((X + 100)),$((Y + dy))}.g)]%[fx:round(255*p{$((X + 100)),$((Y + dy))}.b)]" info:)
    if [ "$colour" = "000" ]; then top=$((Y + dy - 8)); break; fi
done
rm -f /tmp/superficies-start.$$.png
# "Activa" sits at (512, 384) in the form, 75 × 25 pixels.
xdotool mousemove $((X + 512 + 37)) $((top + 384 + 12)) click 1
sleep 2
import -window "$window" "$screenshot"
HEADLESS
echo "No display: the window ran on a virtual X server with the start-up surface."
echo "Screenshot: $screenshot"
