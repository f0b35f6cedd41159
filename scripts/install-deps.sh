#!/usr/bin/env bash
# Installs the Debian 12 packages Pixlor needs to build, run and test.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PACKAGES=(
  build-essential cmake ninja-build clang lld libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev libqt6opengl6-dev libgl-dev qt6-svg-dev
  qt6-qpa-plugins xvfb xauth libxcb1-dev
  libjpeg62-turbo-dev libiberty-dev libfontconfig-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  acme cc65 cc1541 cbmconvert
  xvfb xauth xdotool x11-xkb-utils xkb-data openbox x11-utils
  fonts-dejavu-core
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
