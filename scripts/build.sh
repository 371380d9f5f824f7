#!/usr/bin/env bash
# Configures and builds one build folder.  usage: build.sh <folder> [cmake options...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"; shift
cmake -S "$root" -B "$root/build/$dir" -G Ninja "$@" >/dev/null
cmake --build "$root/build/$dir" -j"$(nproc)"
