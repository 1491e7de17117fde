#!/usr/bin/env bash
# The window's additions driven as a person drives them, on the X server of $DISPLAY: xdotool types,
# presses keys, opens menus by their accelerators, turns the wheel and moves a slider; ImageMagick
# reads the panel back from screenshots.
#   usage: Workbench_test.sh PATH/TO/superficies
set -uo pipefail
program=${1:?usage: Workbench_test.sh PROGRAM}
work=$(mktemp -d)
source "$(dirname "$0")/../scripts/drive-window.sh"

shots=0
# Screenshots are kept in $E2E_SCREENSHOT_DIR when it is set, numbered.
shot() {
    import -window root "$work/screen.png"
    shots=$((shots + 1))
    [ -n "${E2E_SCREENSHOT_DIR:-}" ] && cp "$work/screen.png" "$E2E_SCREENSHOT_DIR/workbench-$shots.png"
    return 0
}
# The panel of the last screenshot, alone.
panel() { convert "$work/screen.png" -crop "489x409+$panelX+$panelY" +repage "$work/${1:-panel}.png"; }
# Pixels of the panel whose colour passes an awk test of r, g and b.
count() {
    panel
    convert "$work/panel.png" -format %c histogram:info:- |
        awk -v test="$1" '{
            n = $1 + 0; split($2, c, /[(),]/)
            r = c[2] + 0; g = c[3] + 0; b = c[4] + 0
            if ((test == "green" && g > 60 && r < 40 && b < 40) ||
                (test == "blue" && b > 60 && r < b && g < b) ||
                (test == "drawn" && (r < 255 || g < 255 || b < 255))) s += n
        } END { print s + 0 }'
}
# Drawn pixels along the panel's middle row.
width() {
    panel
    convert "$work/panel.png" -crop 489x1+0+204 +repage -format %c histogram:info:- |
        awk '{ n = $1 + 0; if ($0 !~ /#FFFFFF/) s += n } END { print s + 0 }'
}

start_program "$program" || { echo "FAILED: the window did not appear"; exit 1; }
find_panel || { echo "FAILED: the panel was not found"; exit 1; }

click() { xdotool mousemove "$1" "$2" click 1; sleep 0.2; }
retype() { # LEFT TOP TEXT: an edit of the form, by its place in the form
    click $((X + $1 + 8)) $((Y + $2 + 8))
    xdotool key ctrl+a BackSpace
    xdotool type --delay 15 -- "$3"
}
menu() { focus "$window"; xdotool key "alt+$1"; sleep 0.4; xdotool key "$2"; sleep 1; }

# A sphere of radius 2.5 in the box ±3, built by Enter in the formula edit.
for at in "505 251 -3" "601 251 3" "505 275 -3" "601 274 3" "505 299 -3" "601 299 3"; do
    set -- $at
    retype "$1" "$2" "$3"
done
retype 504 223 'x^2+y^2+z^2-6.25'
xdotool key Return
sleep 1.5
shot
panel cut
check "Enter in the formula edit builds and draws: the near plane cuts the sphere open, green inside" \
    [ "$(count green)" -gt 1000 ]

menu v e # Ver → Encajar la vista
shot
check "Ver → Encajar la vista shows the whole sphere: no green" [ "$(count green)" -eq 0 ]
check "and its lit front, blue" [ "$(count blue)" -gt 20000 ]
fitted=$(width)

xdotool mousemove "$centreX" "$centreY" click 4 click 4 click 4
sleep 0.5
shot
check "three notches of the wheel forward bring it nearer: wider ($fitted before)" [ "$(width)" -gt "$fitted" ]

xdotool key Escape
sleep 0.5
shot
panel escaped
check "Escape is Vista inicial: the frame after Enter again" \
    [ "$(compare -metric AE "$work/cut.png" "$work/escaped.png" null: 2>&1)" = "0" ]

# The parameter a moves the radius of x^2+y^2+z^2-a.
retype 504 223 'x^2+y^2+z^2-a'
xdotool key Return
sleep 1
shot
one=$(width)
menu v r # Ver → Parámetros
params=$(xdotool search --onlyvisible --name '^Parámetros$' | head -1)
check "Ver → Parámetros opens the parameters" [ -n "$params" ]
focus "$params"
xdotool key End # the slider of a, which has the focus, to the end of its range: a = 2
sleep 1
shot
two=$(width)
check "the slider of a at 2 draws a wider sphere ($one, then $two)" [ "$((two * 10))" -gt "$((one * 13))" ]
xdotool key Home # a = 0: a point, no surface
sleep 1
shot
check "the slider at 0 leaves no surface" [ "$(count drawn)" -eq 0 ]
xdotool key End
sleep 1

# Archivo → Guardar imagen… and Exportar malla…, through their dialogs.
menu a g
xdotool key ctrl+a
xdotool type --delay 10 "$work/saved.png"
xdotool key Return
sleep 1.5
check "Archivo → Guardar imagen writes a PNG the panel's size" \
    [ "$(identify -format %wx%h "$work/saved.png" 2>/dev/null)" = "489x409" ]
menu a e
xdotool key ctrl+a
xdotool type --delay 10 "$work/sphere.stl"
xdotool key Return
sleep 1.5
facets=$(admesh "$work/sphere.stl" 2>/dev/null | awk '/Number of facets/ { print $5 }')
check "Archivo → Exportar malla writes an STL that admesh reads ($facets facets)" [ "${facets:-0}" -gt 1000 ]

# Ejemplos → Cuádricas → the first (the sphere) fills the form and builds.
menu e Return
xdotool key Return
sleep 1
shot
check "Ejemplos → Esfera draws the sphere" [ "$(count blue)" -gt 10000 ]
check "the program is still running" kill -0 "$app"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
