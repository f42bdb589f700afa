#!/usr/bin/env bash
# Runs clang-tidy, with the checks in .clang-tidy, over the program's and the tests' sources as a
# build directory compiles them, and fails on any finding.
#   scripts/tidy.sh [--changed] [BUILD_DIR]   default: build-test, the directory scripts/test.sh builds
# The whole tree by default. --changed (the `tidy` test) checks only the sources a change touches:
# the files that differ from the branch's fork point with main (committed or not), or, on main
# itself and in CI (CI=true, a fresh clone), the files the last commit changed. A changed header
# is checked through the sources that include it. A change to .clang-tidy, to this script or one
# that cannot be worked out (no git, no earlier commit) checks the whole tree.
# The build directory needs its compile_commands.json (CMake writes it at configure time) and its
# generated sources, so build it first. TIDY_JOBS sets the parallelism (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
src=$(pwd -P)

changed=0
if [[ ${1:-} == --changed ]]; then
  changed=1
  shift
fi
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
files="$ours.*\\.cpp\$"

# The files a change touches, relative to the checkout; fails when there is no base to compare with.
touched() {
  git rev-parse --is-inside-work-tree >/dev/null 2>&1 || return 1
  local base=""
  if [[ ${CI:-} != true ]]; then
    local main
    for main in origin/main main; do
      if git rev-parse -q --verify "$main^{commit}" >/dev/null; then
        base=$(git merge-base HEAD "$main") || base=""
        break
      fi
    done
    # On main itself the fork point is HEAD: the last commit is the change.
    [[ $base == $(git rev-parse HEAD) ]] && base=""
  fi
  if [[ -z $base ]]; then
    base=$(git rev-parse -q --verify 'HEAD~1^{commit}') || return 1
  fi
  git diff --name-only --diff-filter=d "$base" --
}

if ((changed)); then
  if ! list=$(touched); then
    echo "tidy: no earlier commit to compare with; checking the whole tree"
  elif grep -qxE '\.clang-tidy|scripts/tidy\.sh' <<<"$list"; then
    echo "tidy: the checks changed; checking the whole tree"
  else
    # The sources to check: changed .cpp files the build compiles, and for each changed header
    # the sources that include it by its path below src/ or tests/ (or by its name, from its own
    # folder).
    if ! files=$(TIDY_TOUCHED=$list python3 - "$src" "$db" <<'PY'
import json, os, re, sys
root, db = sys.argv[1], sys.argv[2]
compiled = sorted({os.path.realpath(os.path.join(e["directory"], e["file"])) for e in json.load(open(db))})
ours = [f for f in compiled if re.match(re.escape(root) + "/(src|tests|bench)/", f)]
changed = [l.strip() for l in os.environ["TIDY_TOUCHED"].splitlines() if l.strip()]
picked = set()
for rel in changed:
    path = os.path.join(root, rel)
    if rel.endswith(".cpp") and path in ours:
        picked.add(path)
    elif rel.endswith(".h") and re.match("(src|tests|bench)/", rel):
        inner = rel.split("/", 1)[1]
        name = os.path.basename(rel)
        folder = os.path.dirname(path)
        pattern = re.compile(r'^\s*#\s*include\s*"(' + re.escape(inner) + "|" + re.escape(name) + ')"', re.M)
        for f in ours:
            text = open(f, errors="replace").read()
            m = pattern.search(text)
            if m and (m.group(1) == inner or os.path.dirname(f) == folder):
                picked.add(f)
for f in sorted(picked):
    print("tidy: checking " + os.path.relpath(f, root), file=sys.stderr)
if picked:
    print("^(" + "|".join(re.escape(f) for f in sorted(picked)) + ")$")
PY
    ); then
      echo "tidy: could not work out the changed sources" >&2
      exit 1
    fi
    if [[ -z $files ]]; then
      echo "tidy: the change touches no source the build compiles; nothing to check"
      exit 0
    fi
  fi
fi

log=$(mktemp)
plain=$(mktemp -d)
trap 'rm -rf "$log" "$plain"' EXIT
# clang-tidy cannot read GCC's precompiled headers (cmake/Precompiled.cmake), and each source
# includes what it uses anyway: check the sources as they are, without the precompiled header.
python3 - "$db" "$plain/compile_commands.json" <<'PY'
import json, re, sys
pch = re.compile(r"\s-Winvalid-pch|\s-include\s+\S*cmake_pch\.hxx|\s-Xclang\s+-include-pch\s+-Xclang\s+\S+")
entries = json.load(open(sys.argv[1]))
for e in entries:
    if "command" in e:
        e["command"] = pch.sub("", e["command"])
json.dump(entries, open(sys.argv[2], "w"), indent=1)
PY
status=0
run-clang-tidy -quiet -p "$plain" -j "${TIDY_JOBS:-$(nproc)}" -header-filter "$ours" "$files" \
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
