#!/usr/bin/env bash
# Runs clang-tidy, with the checks in .clang-tidy, over the program's and the tests' sources as a
# build directory compiles them, and fails on any finding.
#   scripts/tidy.sh [BUILD_DIR]        default: build-test, the directory scripts/test.sh builds
# The build directory needs its compile_commands.json (CMake writes it at configure time) and its
# generated sources, so build it first. TIDY_JOBS sets the parallelism (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd -P)

build=${1:-${TVM_TEST_BUILD_DIR:-build-test}}
db="$build/compile_commands.json"
if [[ ! -f $db ]]; then
  echo "tidy: no $db; configure and build first (scripts/test.sh does both)" >&2
  exit 1
fi
command -v run-clang-tidy >/dev/null || { echo "tidy: run-clang-tidy not found (scripts/setup.sh installs it)" >&2; exit 1; }

# Only our own files: the sources under src/, tests/ and bench/ of this checkout. Qt's generated
# files (moc, rcc, the autogen folders) live in the build directory and so never match, and
# neither do the headers they or the system bring in.
ours=$(python3 -c 'import re, sys; print("^" + re.escape(sys.argv[1]) + "/(src|tests|bench)/")' "$src")

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
run-clang-tidy -quiet -p "$build" -j "${TIDY_JOBS:-$(nproc)}" -header-filter "$ours" "$ours.*\\.cpp\$" \
  >"$log" 2>&1 || status=$?

# Print each diagnostic with its notes and source lines, without run-clang-tidy's echo of every
# command and its colours. A header included by several files is reported once per file: keep
# each once. Exits 1 when there is any.
if ! python3 - "$log" <<'PY'
import re, sys
text = re.sub(r"\x1b\[[0-9;]*m", "", open(sys.argv[1], errors="replace").read())
head = re.compile(r"^\S+:\d+:\d+: (warning|error): ")
tail = re.compile(r"^(\S*clang-tidy\S* |\d+ warnings? |Error while processing |Suppressed )")
blocks, block = {}, None
for line in text.splitlines():
    if head.match(line):
        block = [line]
    elif block is not None and not tail.match(line):
        block.append(line)
        continue
    else:
        block = None
        continue
    blocks.setdefault(line, block)
for b in blocks.values():
    print("\n".join(b))
if blocks:
    print(f"tidy: {len(blocks)} finding{'s' if len(blocks) != 1 else ''}", file=sys.stderr)
    sys.exit(1)
PY
then
  exit 1
fi
if ((status != 0)); then
  # clang-tidy failed without a finding in the usual form (a bad .clang-tidy, a missing file).
  sed -E 's/\x1b\[[0-9;]*m//g' "$log" >&2
  echo "tidy: clang-tidy failed" >&2
  exit 1
fi
echo "tidy: no findings"
