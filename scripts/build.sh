#!/usr/bin/env bash
# Configures and builds one build folder.  usage: build.sh <folder> [cmake options...]
# Uses ccache when the machine has it (paths are taken relative to the source tree, so clones
# and work trees share the cache).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_BASEDIR="$root"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$root/build/$dir" -G Ninja "${launcher[@]}" "$@" >/dev/null
cmake --build "$root/build/$dir" -j"${MERGE_JOBS:-$(nproc)}"
