#!/usr/bin/env bash
# Renders the gallery picture that the README shows, with the companion's png command: every file of
# gallery/ in its own view, put together with ImageMagick's montage, its name under each.
#   usage: cli/RenderGallery.sh BUILD_DIR [OUTPUT]     (OUTPUT: docs/gallery.png)
set -euo pipefail
cli=${1:?usage: RenderGallery.sh BUILD_DIR [OUTPUT]}/cli/superficies-cli
out=${2:-docs/gallery.png}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pictures=()
# In the gallery's own order: `gallery` lists the names under their categories.
for name in $("$cli" gallery | sed -n 's/^  \([a-z0-9-]*\) .*/\1/p'); do
    "$cli" png --file "$here/../gallery/$name.superficie" --size 245 205 -o "$work/$name.png"
    pictures+=("$work/$name.png")
done
montage -depth 8 -font DejaVu-Sans -pointsize 13 -label '%t' "${pictures[@]}" -tile 6x -geometry +2+2 "$out"
echo "$out"
