#!/usr/bin/env bash
# Sets up, builds and starts the program. The program starts in the folder this script was
# run from, so its default team file "team1.tvm" is made and found there.
set -euo pipefail
start_dir=$PWD
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build=${TVM_BUILD_DIR:-$root/build}

# Said before the build, so nobody waits for a window that cannot open.
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  cat >&2 <<MSG
run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so the window cannot open here.
run: the program is built all the same; to start it, run from a desktop session:
run:     $build/src/app/tavimar
run: or, on a machine without a desktop, under a virtual X server (apt-get install xvfb xauth):
run:     xvfb-run -a $build/src/app/tavimar
MSG
fi

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVM_BUILD_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run: built $build/src/app/tavimar; not started, as there is no display (see above)" >&2
  exit 1
fi
cd "$start_dir"
exec "$build/src/app/tavimar"
