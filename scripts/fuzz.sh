#!/usr/bin/env bash
# Runs the libFuzzer harnesses of tests/fuzz/ (clang, AddressSanitizer and UBSan), built in the
# sanitizer tree build-asan-clang/ (scripts/test.sh --sanitize builds them there beside the suites).
#   scripts/fuzz.sh [SECONDS] [HARNESS...]   each harness for SECONDS (default 15), all by default
# Environment:
#   HARBOUR_FUZZ_RUNS=N       stop each harness after N executions instead of after SECONDS
#   HARBOUR_FUZZ_PARALLEL=K   run K harnesses at a time (default 1)
#   HARBOUR_FUZZ_WORKERS=W    run W processes of each harness side by side on one corpus (default
#                             1); the executions reported are their sum
# New inputs go to build-fuzz/corpus/<harness>/ (the seeds in tests/fuzz/corpus/ are only read);
# a crash is kept in build-fuzz/artifacts/<harness>/, its log in build-fuzz/logs/<harness>.log,
# and the script fails. Each crash is to become an ordinary regression test.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-15}
shift || true
command -v clang++ >/dev/null || bash "$root/scripts/setup.sh"
source "$root/scripts/trees.sh"
harbour_tree sanitize
harbour_configure "$root"
objects="$root/$tree"
build="$root/build-fuzz"
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for src in "$root"/tests/fuzz/*_fuzz.cpp; do
    name=$(basename "$src" .cpp)
    harnesses+=("${name%_fuzz}")
  done
fi
targets=()
for h in "${harnesses[@]}"; do targets+=("${h}_fuzz"); done
cmake --build "$objects" -j "${HARBOUR_JOBS:-$(nproc)}" --target "${targets[@]}"

limit=(-max_total_time="$seconds")
[ -n "${HARBOUR_FUZZ_RUNS:-}" ] && limit=(-runs="$HARBOUR_FUZZ_RUNS")
mkdir -p "$build/logs"
run_one() {
  local h=$1
  mkdir -p "$build/corpus/$h" "$build/artifacts/$h"
  local seeds="$root/tests/fuzz/corpus/$h"
  [ -d "$seeds" ] || seeds=
  local workers=${HARBOUR_FUZZ_WORKERS:-1}
  # Inputs as long as the longest seed (level documents are longer than the other inputs).
  local max_len=8192 longest
  if [ -n "$seeds" ]; then
    longest=$(find "$seeds" -type f -printf '%s\n' | sort -n | tail -n 1)
    [ -n "$longest" ] && [ "$longest" -gt "$max_len" ] && max_len=$longest
  fi
  local rc=0 w wpids=() logs=()
  for ((w = 1; w <= workers; w++)); do
    local log="$build/logs/$h.log"
    [ "$workers" -gt 1 ] && log="$build/logs/$h.$w.log"
    logs+=("$log")
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$objects/${h}_fuzz" "${limit[@]}" -timeout=20 -rss_limit_mb=2048 -max_len="$max_len" \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$h/" \
      "$build/corpus/$h" $seeds >"$log" 2>&1 &
    wpids+=($!)
  done
  for w in "${wpids[@]}"; do wait "$w" || rc=$?; done
  local runs
  runs=$(cat "${logs[@]}" | grep -o 'stat::number_of_executed_units: *[0-9]*' | grep -o '[0-9]*$' |
    awk '{ s += $1 } END { if (NR) print s }' || true)
  local where="${logs[0]}"
  [ "$workers" -gt 1 ] && where="$build/logs/$h.*.log"
  if [ $rc -eq 0 ]; then
    echo "fuzz: $h: ${runs:-?} executions, no findings"
  else
    echo "fuzz: $h: FAILED after ${runs:-?} executions (see $where, $build/artifacts/$h/)"
  fi
  return $rc
}
parallel=${HARBOUR_FUZZ_PARALLEL:-1}
status=0
pids=()
for h in "${harnesses[@]}"; do
  run_one "$h" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$parallel" ]; then
    wait "${pids[0]}" || status=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || status=1; done
exit $status
