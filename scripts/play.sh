#!/usr/bin/env bash
# Plays Harbour: installs the Debian packages that are missing (scripts/setup.sh; as root, or it
# prints the apt-get line to run), builds the game and its level tools (build/harbour_solve,
# build/harbour_validate, build/harbour_generate, build/harbour_make_levels) and starts the game.
# Flags go to the game:
#   scripts/play.sh                  a window (headless when there is no display)
#   scripts/play.sh --level 2        start at level 2 (on a copy of the saved record)
#   scripts/play.sh --help           every flag
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target harbour solve_level validate_content generate_level make_levels -j "$(nproc)"
exec "$root/build/harbour" "$@"
