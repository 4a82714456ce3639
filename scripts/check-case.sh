#!/usr/bin/env bash
# Fails when two tracked paths differ only in letter case: such a pair cannot be checked out on a
# case-insensitive file system (one file silently replaces the other).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
clashes=$(git ls-files | sort -f | uniq -Di)
if [ -n "$clashes" ]; then
  echo "check-case: these tracked paths differ only in letter case; rename one of each pair:" >&2
  echo "$clashes" >&2
  exit 1
fi
echo "check-case: no tracked paths differ only in letter case"
