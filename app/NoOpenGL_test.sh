#!/usr/bin/env bash
# The program where no OpenGL context can be made (run with QT_XCB_GL_INTEGRATION=none): the
# context failure is shown, the window stays open and answers, and frames show nothing.
#   usage: NoOpenGL_test.sh PATH/TO/superficies
set -uo pipefail
program=${1:?usage: NoOpenGL_test.sh PROGRAM}
work=$(mktemp -d)
app=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; rm -rf "$work"' EXIT
source "$(dirname "$0")/../scripts/drive-window.sh"

running() { kill -0 "$app" 2>/dev/null; }

"$program" &
app=$!
# The context is made as the window is first shown: its failure's box comes first, the window
# once the box is closed.
for _ in $(seq 50); do [ "$(windows)" -ge 1 ] && break; sleep 0.2; done
check "the box of the context failure is shown" [ "$(windows)" -eq 1 ]
xdotool key Return
sleep 1.5
check "the box closes and the window is shown" [ "$(windows)" -eq 1 ]
check "the program is still running after the expose" running

# A build and a frame through the menu (Ejemplos, the first one of the first submenu), and a resize
# of the window.
window=$(xdotool search --onlyvisible --name "^$title\$" | head -1)
focus "$window"
xdotool key alt+e Return Return
sleep 1.5
xdotool windowsize "$window" 800 600
sleep 1
check "a build, a frame and a resize later the program still runs" running
check "and its one window is still shown" [ "$(windows)" -eq 1 ]

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
