#!/usr/bin/env bash
# The one test command: installs what is missing, configures, builds and runs every test.
#   scripts/test.sh              release build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   scripts/test.sh --tsan       ThreadSanitizer build in build-tsan/ (the threaded suites only)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"

mode=${1:-}
jobs=$(nproc)
case "$mode" in
  "")          dir=build;      flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo) ;;
  --sanitize)  dir=build-asan; flags=(-DCMAKE_BUILD_TYPE=Debug -DHARBOUR_SANITIZE=address,undefined -DHARBOUR_BENCH=OFF) ;;
  --tsan)      dir=build-tsan; flags=(-DCMAKE_BUILD_TYPE=Debug -DHARBOUR_SANITIZE=thread -DHARBOUR_BENCH=OFF) ;;
  *) echo "usage: scripts/test.sh [--sanitize|--tsan]" >&2; exit 2 ;;
esac

cmake -S "$root" -B "$root/$dir" -G Ninja "${flags[@]}" >/dev/null
filter=()
if [ "$mode" = "--tsan" ]; then
  # Only the suites that run threads are worth the ThreadSanitizer build.
  labels=${HARBOUR_TSAN_LABELS:-analytics|framework|localization}
  targets=()
  for l in ${labels//|/ }; do targets+=("${l}_tests"); done
  cmake --build "$root/$dir" -j "$jobs" --target "${targets[@]}"
  filter=(-L "$labels")
else
  cmake --build "$root/$dir" -j "$jobs"
fi
cd "$root/$dir"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
TSAN_OPTIONS=halt_on_error=1 \
  ctest --output-on-failure -j "$jobs" "${filter[@]}"
