#!/usr/bin/env bash
# The real program on the X server of $DISPLAY, driven as a person would: xdotool types and clicks,
# ImageMagick's import takes screenshots, and pixels of the panel are checked.
#   usage: EndToEnd_test.sh PATH/TO/superficies
set -uo pipefail
program=${1:?usage: EndToEnd_test.sh PROGRAM}
work=$(mktemp -d)
source "$(dirname "$0")/../scripts/drive-window.sh"

start_program "$program" || { echo "FAILED: the window did not appear"; exit 1; }
find_panel || { echo "FAILED: the panel was not found"; exit 1; }

click() { xdotool mousemove "$1" "$2" click 1; sleep 0.3; }
# Clicks into an edit of the form (left, top in window coordinates) and replaces its text.
retype() {
    click $((X + $1 + 8)) $((Y + $2 + 8))
    xdotool key ctrl+a BackSpace
    xdotool type --delay 20 "$3"
}
activa() { click $((X + 512 + 30)) $((Y + 384 + 12)); sleep 1; }
is_white() { [ "$(pixel "$1" "$2")" = "255,255,255" ]; }
is_blue() { # mostly blue: the lit front of a surface away from the highlight
    local r g b
    IFS=, read -r r g b <<<"$(pixel "$1" "$2")"
    [ "$r" -lt 60 ] && [ "$g" -lt 60 ] && [ "$b" -gt 120 ]
}

# A sphere of radius sqrt(0.5): about 110 pixels across its half, against 158 for the unit sphere.
retype 504 223 'x^2+y^2+z^2-0.5'
activa
shot
check "the typed sphere is drawn: white highlight at the centre" is_white "$centreX" "$centreY"
check "blue inside its rim" is_blue $((centreX + 80)) "$centreY"
check "white beyond its rim, where the start-up sphere would still be blue" is_white $((centreX + 130)) "$centreY"

# A left drag turns it (a sphere looks the same), a right drag down 9 pixels brings the eye inside
# the near plane: the surface is cut away.
xdotool mousemove $((centreX - 50)) "$centreY" mousedown 1 mousemove $((centreX - 30)) $((centreY + 10)) \
    mousemove $((centreX - 10)) $((centreY + 20)) mouseup 1
sleep 0.3
shot
check "still blue after turning" is_blue $((centreX + 80)) "$centreY"
xdotool mousemove "$centreX" "$centreY" mousedown 3 mousemove "$centreX" $((centreY + 5)) \
    mousemove "$centreX" $((centreY + 9)) mouseup 3
sleep 0.3
shot
check "zoomed inside the near plane: nothing left" is_white $((centreX + 80)) "$centreY"
xdotool mousemove "$centreX" "$centreY" mousedown 3 mousemove "$centreX" $((centreY - 9)) mouseup 3
sleep 0.3
shot
check "zoomed back out: the surface returns" is_blue $((centreX + 80)) "$centreY"

# A formula that does not compile brings up the error box; the program answers afterwards.
retype 504 223 'x^^2'
activa
check "a bad formula brings up the error box" [ "$(windows)" -ge 2 ]
shot
cp "$work/screen.png" "${E2E_SCREENSHOT_DIR:-$work}/error-box.png" 2>/dev/null
xdotool key Return
sleep 0.5
check "the box closes" [ "$(windows)" -eq 1 ]
retype 504 223 'x^2+y^2+z^2-1'
activa
shot
check "the program still answers: the unit sphere" is_blue $((centreX + 130)) "$centreY"
check "the program is still running" kill -0 "$app"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
