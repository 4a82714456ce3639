#!/bin/sh
# The autoplay soak, on demand: plays LEVELS levels in a row headless (level 6 repeats), and on the
# way 10, 1,000 and 10,000 levels where LEVELS reaches them, each as a run of its own, and prints
# each run's peak memory (maximum resident set size). Memory must stay flat: the script fails when
# the peak of the longest run is more than 1 MB (1024 KB) above the peak of the 10-level run.
#   tools/soak.sh [LEVELS [BUILD]]   LEVELS defaults to 1000; 10000 takes a while (about a level
#                                    per 0.1 s of a core); BUILD defaults to build
# Run from the repository's root after a build.
set -eu
levels=${1:-1000}
build=${2:-build}
harbour="$build/harbour"
[ -x "$harbour" ] || { echo "soak: no $harbour; build first" >&2; exit 2; }
case $levels in
    '' | *[!0-9]*) echo "soak: LEVELS must be a whole number, got '$levels'" >&2; exit 2 ;;
esac
[ "$levels" -ge 10 ] || { echo "soak: LEVELS must be 10 or more, got $levels" >&2; exit 2; }
counts=10
for n in 1000 10000; do [ "$n" -le "$levels" ] && counts="$counts $n"; done
case " $counts " in *" $levels "*) ;; *) counts="$counts $levels" ;; esac
first=
last=
for n in $counts; do
    log=$(mktemp)
    start=$(date +%s)
    status=0
    /usr/bin/time -v "$harbour" --headless --autoplay "$n" >"$log.out" 2>"$log" || status=$?
    end=$(date +%s)
    peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$log")
    if [ "$status" -ne 0 ]; then
        echo "soak: $n levels: the run failed (exit status $status):" >&2
        tail -n 5 "$log" >&2
        rm -f "$log" "$log.out"
        exit 1
    fi
    tail -n 1 "$log.out"
    echo "soak: $n levels: peak memory ${peak} KB, $((end - start)) s"
    rm -f "$log" "$log.out"
    [ -n "$first" ] || first=$peak
    last=$peak
done
growth=$((last - first))
echo "soak: peak memory from 10 to $levels levels: ${growth} KB"
if [ "$growth" -gt 1024 ]; then
    echo "soak: memory grew by more than 1024 KB with the number of levels" >&2
    exit 1
fi
