#!/usr/bin/env bash
# Fuzzes the team file load: builds the libFuzzer target with clang (build-fuzz, every library
# instrumented, AddressSanitizer and UndefinedBehaviorSanitizer on) and runs it over the seed
# corpus, the saved findings and what it adds itself, for a bounded time.
#   scripts/fuzz.sh [--keep-going] [SECONDS]      default 60 (the test command's run)
# Fails on any crash, sanitizer report, input running past the per-input bound, memory past
# the bound, or broken rule of the load; the input that did it is kept under
# BUILD/fuzz-findings/<date-time>/ (add it to tests/fuzz/regressions/ once it is understood). The run
# stops at its first finding; --keep-going fuzzes on in a child process for the whole time,
# collecting every finding, and fails at the end when there was any. It starts from the seeds
# alone: the saved findings would only be found again, at the per-input bound each.
# TVM_FUZZ_BUILD_DIR sets the build folder, JOBS the build's parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."

keep_going=0
if [[ ${1:-} == --keep-going ]]; then
  keep_going=1
  shift
fi
seconds=${1:-60}
build=${TVM_FUZZ_BUILD_DIR:-build-fuzz}
per_input_seconds=10  # one input; a healthy 50-roster file takes milliseconds
rss_limit_mb=2048     # the whole fuzzing process, libFuzzer's corpus in memory included

compiler=$(command -v clang++-14 || command -v clang++ || true)
[[ -n $compiler ]] || { echo "fuzz: clang++ not found (scripts/setup.sh --test installs it)" >&2; exit 1; }
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER="$compiler" \
  -DTVM_FUZZ=ON -DTVM_BUILD_TESTS=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "${JOBS:-$(nproc)}" --target tvm_fuzz_teamfile tvm_fuzz_seeds

# A scratch folder of the run's own, in memory where the system offers one: every input is
# written, synced and rescued there.
parent=${TMPDIR:-/tmp}
[[ -d /dev/shm && -w /dev/shm ]] && parent=/dev/shm
work=$(mktemp -d "$parent/tvm-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/tests/fuzz/tvm_fuzz_seeds" "$work/seeds" >/dev/null
findings=$build/fuzz-findings/$(date +%Y%m%d-%H%M%S)
mkdir -p "$work/corpus" "$work/tmp" "$findings"
extra=()
corpora=("$work/corpus" "$work/seeds" tests/fuzz/regressions)
if ((keep_going)); then
  extra=(-fork=1 -ignore_timeouts=1 -ignore_crashes=1 -ignore_ooms=1)
  corpora=("$work/corpus" "$work/seeds")
fi

echo "fuzz: ${seconds}s, per input ${per_input_seconds}s, memory ${rss_limit_mb} MB"
status=0
TMPDIR=$work/tmp \
ASAN_OPTIONS=detect_leaks=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp \
UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/tests/fuzz/tvm_fuzz_teamfile" \
  -max_total_time="$seconds" -timeout="$per_input_seconds" -rss_limit_mb="$rss_limit_mb" \
  -dict=tests/fuzz/teamfile.dict -artifact_prefix="$findings/" -print_final_stats=1 "${extra[@]}" \
  "${corpora[@]}" || status=$?
found=$(find "$findings" -type f | wc -l)
if ((status != 0 || found > 0)); then
  echo "fuzz: FAILED (status $status); the inputs at fault, $found of them, are in $findings/" >&2
  exit 1
fi
rmdir "$findings"
echo "fuzz: no findings"
