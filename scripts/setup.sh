#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent: asks apt only for what is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache git
  libsdl2-dev libcairo2-dev libpango1.0-dev libjpeg62-turbo-dev
  fonts-liberation2 fonts-noto-color-emoji
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libcli11-dev
  espeak-ng sox xvfb xauth xdotool x11-utils x11-apps openbox desktop-file-utils
  clang-format-14 python3
  libsqlite3-dev poppler-utils dpkg-dev file
  # Only the benchmarks link it: the archive benchmark's peer.
  libzip-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: run as root or install sudo" >&2; exit 1; }
  SUDO=sudo
fi
echo "setup: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
