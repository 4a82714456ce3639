#!/usr/bin/env bash
# The one test command: installs what is missing, configures, builds and runs every test.
#   scripts/test.sh              release build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build with clang in
#                                build-asan-clang/ (the compiler of the fuzzers and the web build);
#                                the fuzz harnesses are built there too, for scripts/fuzz.sh
#   scripts/test.sh --tsan       ThreadSanitizer build in build-tsan/ (the threaded suites only)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
source "$root/scripts/trees.sh"

mode=${1:-}
case "$mode" in
  "")          harbour_tree release ;;
  --sanitize)  harbour_tree sanitize ;;
  --tsan)      harbour_tree tsan ;;
  *) echo "usage: scripts/test.sh [--sanitize|--tsan]" >&2; exit 2 ;;
esac
jobs=$(nproc)
harbour_configure "$root"
cmake --build "$root/$tree" -j "$jobs"
cd "$root/$tree"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
TSAN_OPTIONS=halt_on_error=1 \
  ctest --output-on-failure -j "$jobs"
