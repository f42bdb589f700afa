#!/usr/bin/env bash
# Installs, by Debian package name, what building and running the program need.
# Idempotent: packages already present are left alone. Options add more:
#   --test       the tools the tests run (scripts/test.sh)
#   --bench      the benchmark library (bench/run)
#   --gui-tools  tools for looking at the program under a virtual X server
# No entry repeats one that another entry already brings (qt6-base-dev brings its tools,
# the platform plugins and the OpenGL headers; build-essential brings dpkg-dev; appstream
# brings shared-mime-info).
set -euo pipefail

# Building and running.
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libxkbcommon-dev
  libsqlite3-dev
  libxlsxwriter-dev      # the spreadsheet export
  libminizip-dev         # reading a workbook's list of players
  fonts-liberation
  libcups2-dev           # the print server's answer to a job
)
# The tests: the virtual X server, the PDF readers (pdfinfo, pdffonts, pdfimages), the
# desktop file checks (desktop-file-validate, appstreamcli with the MIME database, gio,
# xdg-mime), the SQLite shell for looking into team files, the format and clang-tidy checks,
# the independent reader of the exports (Python's csv module and openpyxl), and for the fuzz
# run (scripts/fuzz.sh) clang's libFuzzer and sanitizer runtimes (clang-14 itself comes with
# clang-tidy).
test_packages=(
  xvfb xauth
  desktop-file-utils appstream libglib2.0-bin xdg-utils
  poppler-utils
  sqlite3
  python3-openpyxl       # brings python3
  clang-format clang-tidy
  libclang-rt-14-dev
)
bench_packages=(libbenchmark-dev)
gui_tool_packages=(openbox xdotool imagemagick poppler-utils)

for arg in "$@"; do
  case "$arg" in
    --test) packages+=("${test_packages[@]}") ;;
    --bench) packages+=("${bench_packages[@]}") ;;
    --gui-tools) packages+=("${gui_tool_packages[@]}") ;;
    *) echo "setup: unknown option $arg (known: --test --bench --gui-tools)" >&2; exit 2 ;;
  esac
done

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
