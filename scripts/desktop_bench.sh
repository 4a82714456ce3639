#!/usr/bin/env bash
# The desktop build's figures under a virtual display (Xvfb): the time from start to the first
# frame on screen, the work per frame (engine, rasteriser, texture upload and present) as frames
# per second it could hold, and the CPU one idle window at 60 frames per second uses.
#   scripts/desktop_bench.sh [build dir] [content dir]
# Needs xvfb; the game's own figures come from HARBOUR_FRAME_STATS=1.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
content=${2:-$root/tests/app/fixtures/content}
game="$build/harbour"
[ -x "$game" ] || { echo "desktop_bench: no $game; build it first" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "desktop_bench: Xvfb is not installed" >&2; exit 2; }

work=$(mktemp -d)
exec 3> >(cat > "$work/display")
Xvfb -displayfd 3 -screen 0 2400x2400x24 -nolisten tcp 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")"
export HARBOUR_CONTENT="$content" HARBOUR_FRAME_STATS=1

run() {  # run SIZE FRAMES: prints the game's figures line
  "$game" --data-dir "$work/data" --size "$1" --frames "$2" 2>&1 >/dev/null | grep 'harbour: desktop:'
}

echo "== start to first frame (5 runs, 369x800 window)"
for _ in 1 2 3 4 5; do run 369x800 1 | sed -E 's/.*first frame ([0-9.]+) ms.*/\1 ms/'; done

for size in 369x800 540x1170 1080x2340; do
  echo "== work per frame, 300 frames at $size"
  run "$size" 300 | sed -E 's/.*per frame/per frame/'
done

echo "== CPU of an idle window at 60 frames per second (600 frames, 369x800)"
TIMEFORMAT='%R %U %S'
{ time "$game" --data-dir "$work/data" --size 369x800 --frames 600 >/dev/null 2>&1; } 2> "$work/time"
read -r real user sys < "$work/time"
awk -v r="$real" -v u="$user" -v s="$sys" \
  'BEGIN { printf "%.2f s wall, %.2f s CPU: %.1f%% of one core\n", r, u + s, 100 * (u + s) / r }'
