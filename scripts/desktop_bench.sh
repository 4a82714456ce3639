#!/usr/bin/env bash
# The desktop build's figures under a virtual display (Xvfb): the time from start to the first
# frame on screen, the work per frame (engine, rasteriser, texture upload and present) as frames
# per second it could hold, and the CPU one idle window at 60 frames per second uses.
#   scripts/desktop_bench.sh [build dir] [content dir]
# Needs xvfb and xdotool; the game's own figures come from HARBOUR_FRAME_STATS=1.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
content=${2:-$root/tests/app/fixtures/content}
game="$build/harbour"
[ -x "$game" ] || { echo "desktop_bench: no $game; build it first" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "desktop_bench: Xvfb is not installed" >&2; exit 2; }

work=$(mktemp -d)
# A display number of our own, away from the low ones a desktop or another test takes.
xvfb=
for n in $(seq $((300 + $$ % 400)) $((320 + $$ % 400))); do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 2400x2400x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 100); do
    kill -0 "$xvfb" 2>/dev/null || { xvfb=; break; }
    DISPLAY=":$n" xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.05
  done
  [ -n "$xvfb" ] && { export DISPLAY=":$n"; break; }
done
[ -n "$xvfb" ] || { echo "desktop_bench: no virtual display could be started" >&2; exit 1; }
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export HARBOUR_CONTENT="$content" HARBOUR_FRAME_STATS=1

run() {  # run LEVEL SIZE FRAMES: prints the game's figures line
  "$game" --data-dir "$work/data" --level "$1" --size "$2" --frames "$3" 2>&1 >/dev/null |
    grep 'harbour: desktop:'
}

echo "== start to first frame (5 runs, 369x800 window)"
for _ in 1 2 3 4 5; do run 1 369x800 1 | sed -E 's/.*first frame ([0-9.]+) ms.*/\1 ms/'; done

for size in 369x800 540x1170 1080x2340; do
  echo "== work per frame, 300 frames of the fixture's 20 spinning boats (level 3) at $size"
  run 3 "$size" 300 | sed -E 's/.*per drawn frame/per drawn frame/'
done

echo "== CPU of an idle window at 60 frames per second (level 1, 600 frames, 369x800)"
TIMEFORMAT='%R %U %S'
{ time "$game" --data-dir "$work/data" --level 1 --size 369x800 --frames 600 >/dev/null 2>&1; } 2> "$work/time"
read -r real user sys < "$work/time"
awk -v r="$real" -v u="$user" -v s="$sys" \
  'BEGIN { printf "%.2f s wall, %.2f s CPU: %.1f%% of one core\n", r, u + s, 100 * (u + s) / r }'
