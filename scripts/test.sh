#!/usr/bin/env bash
# Sets up (with the test tools), builds (with AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test,
# then fuzzes the team file load for a minute (scripts/fuzz.sh). Arguments go to ctest, and a run narrowed by them
# leaves the fuzzing out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test
build=${TVM_TEST_BUILD_DIR:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTVM_SANITIZE=ON -DTVM_BUILD_TESTS=ON -DTVM_WERROR=ON
cmake --build "$build" --parallel "$(nproc)"
# The tests' scratch files (QTemporaryDir) in memory where the system offers it: the saves sync
# every write, which a disk makes the slowest part of many tests.
if [[ -z ${TMPDIR:-} && -d /dev/shm && -w /dev/shm ]]; then
  TMPDIR=$(mktemp -d /dev/shm/tvm-test.XXXXXX)
  export TMPDIR
  trap 'rm -rf "$TMPDIR"' EXIT
fi
status=0
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@" || status=$?
# The fuzzing runs after a failed suite too: both verdicts are worth having from one run.
if (($# == 0)); then
  bash scripts/fuzz.sh 60 || status=1
fi
exit "$status"
