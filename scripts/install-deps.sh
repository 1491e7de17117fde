#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running the project need.
# Installs only what is missing, so it is cheap to run before every build.
set -euo pipefail

packages=(
  # build
  make cmake g++ libgtest-dev libgmock-dev libbenchmark-dev
  # fuzzing: clang's libFuzzer and sanitizer runtimes
  clang libclang-rt-14-dev
  # surface files (JSON)
  nlohmann-json3-dev
  # the window and its drawing, and Qt's own dialogs in the desktop's language
  qt6-base-dev libqt6opengl6-dev libgl-dev libglu1-mesa-dev qt6-translations-l10n
  # offscreen pictures of the command-line companion, and zlib for its PNG files
  libosmesa6-dev zlib1g-dev
  # a virtual X server with fonts (the window uses DejaVu Sans Condensed), input and screenshots
  xvfb xauth fonts-dejavu-core fonts-dejavu-extra xdotool imagemagick
  # independent mesh readers for the export tests
  assimp-utils admesh
  # the locale sources from which the decimal-separator tests make their locales with localedef
  locales
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo=(sudo)
  else
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them as root, then run this again:" >&2
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
