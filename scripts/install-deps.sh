#!/usr/bin/env bash
# Installs the Debian packages the editor and its tests need, when missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  # The -dev packages bring the libraries the editor opens at run time
  # (libsdl2-2.0-0, libfluidsynth3, libfreetype6, libfontconfig1,
  # libjpeg62-turbo, libpng16-16) as well as their headers; libunicorn-dev
  # the archive the emulator module is built from.
  libsdl2-dev libfreetype-dev libfontconfig-dev libjpeg62-turbo-dev
  libfluidsynth-dev timgm6mb-soundfont
  libinih-dev libunicorn-dev nlohmann-json3-dev nasm libpng-dev
  desktop-file-utils groff-base man-db
  fonts-liberation2 fonts-dejavu-core
  alsa-utils xvfb
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}" >&2
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
