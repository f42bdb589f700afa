#!/usr/bin/env bash
# Sets up, builds and starts the program. The program starts in the folder this script was
# run from, so its default team file "team1.tvm" is made and found there.
set -euo pipefail
start_dir=$PWD
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build=${TVM_BUILD_DIR:-$root/build}
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVM_BUILD_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)"
cd "$start_dir"
exec "$build/src/app/tavimar"
