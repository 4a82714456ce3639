#!/usr/bin/env bash
# Formats every C++ file the repository tracks with .clang-format.
#   scripts/format.sh           rewrite files in place
#   scripts/format.sh --check   list files that differ and fail if any does
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
command -v clang-format >/dev/null || bash scripts/setup.sh
# third-party/ holds other projects' sources as they ship them.
mapfile -t files < <(git ls-files '*.h' '*.cpp' ':!:third-party/*')
[ ${#files[@]} -eq 0 ] && exit 0
if [ "${1:-}" = "--check" ]; then
  bad=0
  for f in "${files[@]}"; do
    if ! clang-format --style=file "$f" | cmp -s - "$f"; then
      echo "format: $f differs from .clang-format (run scripts/format.sh)"
      bad=1
    fi
  done
  exit $bad
fi
clang-format --style=file -i "${files[@]}"
