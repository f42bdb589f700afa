#!/usr/bin/env bash
# Formats every tracked C++ source and header in place with the repository's .clang-format.
#   scripts/format.sh           rewrite the files
#   scripts/format.sh --check   change nothing; list every line that differs and fail if any does
set -euo pipefail
cd "$(dirname "$0")/.."

mode=format
case "${1:-}" in
  "") ;;
  --check) mode=check ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac

clang_format=${CLANG_FORMAT:-clang-format}
command -v "$clang_format" >/dev/null || { echo "format: $clang_format not found (scripts/setup.sh installs it)" >&2; exit 1; }

mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if ((${#files[@]} == 0)); then
  echo "format: no tracked sources found" >&2
  exit 1
fi

if [[ $mode == check ]]; then
  if ! "$clang_format" --dry-run --Werror "${files[@]}"; then
    echo "format: files above are not formatted; run scripts/format.sh" >&2
    exit 1
  fi
  echo "format: ${#files[@]} files are formatted"
else
  "$clang_format" -i "${files[@]}"
fi
