#!/usr/bin/env bash
# Harbour in a browser: installs what is missing (scripts/setup.sh: emscripten, Node, ...), builds
# the web version with emscripten into build/web, and serves it on this machine.
#   scripts/web.sh              build, then serve on http://127.0.0.1:8080/ (PORT=... for another)
#   scripts/web.sh --build      build only (the page lands in build/web/page/)
#   scripts/web.sh --test       build, then run the suites under Node and the headless browser
#                               tests (tests/web/), as CI does
#   scripts/web.sh --serve      serve what was built last, without building
# The page is build/web/page/index.html with harbour.wasm and harbour.data beside it; it asks
# nothing of any other site. Open the address on a phone on the same network only through a
# server of your own: this one listens on this machine alone.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=${1:-}
case "$mode" in
  ""|--build|--test|--serve) ;;
  *) echo "usage: scripts/web.sh [--build|--test|--serve]" >&2; exit 2 ;;
esac
dir="$root/build/web"
jobs=${HARBOUR_JOBS:-$(nproc)}

if [ "$mode" != "--serve" ]; then
  bash "$root/scripts/setup.sh"
  # emscripten's link step and its optimiser run on Node and need Node's acorn module.
  export NODE_PATH=/usr/share/nodejs
  if [ ! -f "$dir/build.ninja" ]; then
    emcmake cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DHARBOUR_TESTS=$([ "$mode" = "--test" ] && echo ON || echo OFF) >/dev/null
  elif [ "$mode" = "--test" ]; then
    cmake -S "$root" -B "$dir" -DHARBOUR_TESTS=ON >/dev/null
  fi
  if [ "$mode" = "--test" ]; then
    cmake --build "$dir" -j "$jobs"
  else
    cmake --build "$dir" -j "$jobs" --target harbour_page
  fi
  echo "web: the page is in $dir/page ($(du -sh "$dir/page" | cut -f1))"
fi

if [ "$mode" = "--test" ]; then
  echo "web: tests the suites under Node leave out (tests/web/native-only.txt):"
  grep -v '^\s*#' "$root/tests/web/native-only.txt" | sed '/^\s*$/d;s/^/  /'
  (cd "$dir" && ctest --output-on-failure -j "$jobs" -L web)
  # The culture rules of the page against ICU's: the ICU side is the native build's
  # culture_answers (scripts/test.sh builds it; built here, in the same build folder, when it is
  # missing). Then the page in headless Chromium.
  if [ -z "${HARBOUR_CULTURE_ANSWERS:-}" ] && [ ! -x "$root/build/culture_answers" ]; then
    echo "web: building the native culture_answers for the culture comparison"
    cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$root/build" -j "$jobs" --target culture_answers
  fi
  node --test "$root/tests/web/"
  exec /usr/bin/python3 "$root/tests/web/browser_test.py" --page "$dir/page"
fi

if [ "$mode" = "" ] || [ "$mode" = "--serve" ]; then
  [ -f "$dir/page/index.html" ] || { echo "web: nothing built yet; run scripts/web.sh" >&2; exit 1; }
  exec /usr/bin/python3 "$root/app/web/serve.py" "$dir/page" --port "${PORT:-8080}"
fi
