# Shared by the scripts that drive the real window on an X server (the tests, the run and the
# screenshot scripts): starting the program, finding the window and its form, screenshots and their
# pixels, and the tests' checks. Source it after setting `work`, a scratch folder for the
# screenshots, which goes when the script ends.

title='Superficies implícitas'
# The main window's title as the program may show it: the program's name alone, or after a file's
# name, with a leading "*" while there are unsaved changes; the error boxes carry the name alone.
title_pattern="^\\*?(.+ — )?$title\$"

# The program's process once start_program has started it; it is stopped when the script ends.
app=
finish() {
    if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap finish EXIT

# How many windows of the program are shown (a message box is one more).
windows() { xdotool search --onlyvisible --name "$title_pattern" 2>/dev/null | wc -l; }

# Waits up to ten seconds for the program's window; sets `window`, or returns 1.
wait_for_window() {
    window=
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name "$title_pattern" 2>/dev/null | head -1 || true)
        [ -n "$window" ] && return 0
        sleep 0.1
    done
    return 1
}

# Starts the program, the command given, in the background, waits for its window and lets it
# settle; returns 1 when no window appears.
start_program() {
    "$@" &
    app=$!
    wait_for_window || return 1
    sleep 0.5
}

shot() { import -window root "$work/screen.png"; }

# The colour of a pixel of the last screenshot as "r,g,b", 0 to 255.
pixel() {
    convert "$work/screen.png" -format "%[fx:round(255*p{$1,$2}.r)],%[fx:round(255*p{$1,$2}.g)],%[fx:round(255*p{$1,$2}.b)]" info:
}

# Sets X and Y to the form's client area on the screen. It sits under the window's menu bar, whose
# height depends on the font: its top is found as the panel's (8, 8) corner, the first row of the
# panel, black until a frame is drawn. Takes a screenshot; returns 1 when the panel is not found.
find_form() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    shot
    local dy
    for dy in $(seq 0 120); do
        if [ "$(pixel $((X + 100)) $((Y + dy)))" = "0,0,0" ]; then
            Y=$((Y + dy - 8))
            return 0
        fi
    done
    return 1
}

# find_form, then sets panelX and panelY to the panel's top left corner on the screen, and centreX
# and centreY to its centre.
find_panel() {
    find_form || return 1
    panelX=$((X + 8))
    panelY=$((Y + 8))
    centreX=$((panelX + 244))
    centreY=$((panelY + 204))
}

# Without a window manager the focus does not come back by itself after a dialog.
focus() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; }

passed=0
failed=0
check() { # check WHAT CONDITION...
    local what=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
        echo "ok: $what"
    else
        failed=$((failed + 1))
        echo "FAILED: $what"
    fi
}
