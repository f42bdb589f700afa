#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${TVM_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTVM_BUILD_TESTS=OFF
cmake --build "$build" --parallel "$(nproc)"
exec "$build/src/app/tavimar"
