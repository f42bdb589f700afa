#!/usr/bin/env bash
# Installs, by Debian package name, whatever the build, the tests and the program need.
# Idempotent: packages already present are left alone. Pass --gui-tools to add the
# tools for looking at the program under a virtual X server.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6svg6 qt6-qpa-plugins
  libsqlite3-dev sqlite3
  libgl-dev libxkbcommon-dev
  fonts-liberation
  xvfb xauth
  libbenchmark-dev
  clang-format clang-tidy
)
if [[ "${1:-}" == "--gui-tools" ]]; then
  packages+=(openbox xdotool imagemagick poppler-utils)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "setup: all required packages are installed"
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=""
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "setup: need root or sudo to install packages" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
