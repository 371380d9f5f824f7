#!/usr/bin/env bash
# Sets up a fresh machine, builds the game and starts it.
# Extra arguments go to merge-game (for example --headless --seconds 10).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" release -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERGE_BUILD_TESTS=OFF -DMERGE_BUILD_BENCH=OFF
exec "$root/build/release/merge-game" "$@"
