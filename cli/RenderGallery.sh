#!/usr/bin/env bash
# Renders the gallery pictures that the README shows, with the companion's png command: every
# gallery surface from the same side, a little further away for the larger ones.
#   usage: cli/RenderGallery.sh BUILD_DIR [OUTPUT_DIR]     (OUTPUT_DIR: docs/gallery)
set -euo pipefail
cli=${1:?usage: RenderGallery.sh BUILD_DIR [OUTPUT_DIR]}/cli/superficies-cli
out=${2:-docs/gallery}
mkdir -p "$out"
distance() {
    case $1 in
        cayley-cubic|kummer) echo 7.5 ;;
        gyroid|schwarz-p|tanglecube) echo 6.5 ;;
        *) echo 5.5 ;;
    esac
}
for name in $("$cli" gallery | sed -n 's/^\([a-z0-9-]*\): .*/\1/p'); do
    "$cli" png --example "$name" --angle-x -60 --angle-y 30 --distance "$(distance "$name")" \
        --size 320 268 -o "$out/$name.png"
    echo "$out/$name.png"
done
