#!/bin/sh
# The autoplay soak, on demand: plays 10 and then 1,000 levels in a row headless (level 6 repeats)
# and prints each run's peak memory (maximum resident set size), which must not grow with the
# number of levels. Run from the repository's root after a build: tools/soak.sh [build folder]
set -eu
build=${1:-build}
harbour="$build/harbour"
[ -x "$harbour" ] || { echo "soak: no $harbour; build first" >&2; exit 2; }
for n in 10 1000; do
    log=$(mktemp)
    start=$(date +%s)
    /usr/bin/time -v "$harbour" --headless --autoplay "$n" >"$log.out" 2>"$log"
    end=$(date +%s)
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$log")
    tail -n 1 "$log.out"
    echo "soak: $n levels: peak memory ${peak} KB, $((end - start)) s"
    rm -f "$log" "$log.out"
done
