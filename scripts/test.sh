#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test: once in an optimised build
# (with a short run of the benchmarks) and once under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
bash "$root/scripts/install-deps.sh"

echo "== build: tests =="
bash "$root/scripts/build.sh" tests -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "== build: sanitizers =="
bash "$root/scripts/build.sh" asan -DCMAKE_BUILD_TYPE=Debug -DMERGE_SANITIZE=ON -DMERGE_BUILD_BENCH=OFF

status=0
if [ -x "$root/build/tests/bench/merge_bench" ]; then
  echo "== benchmarks (short run; ctest summaries follow) =="
  # From its build folder: sources name the design data by their path as compiled there.
  (cd "$root/build/tests" && ./bench/merge_bench --benchmark_min_time=0.01) || status=1
fi
echo "== tests =="
ctest --test-dir "$root/build/tests" --output-on-failure -j"$jobs" || status=1
echo "== tests under sanitizers =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp" ctest --test-dir "$root/build/asan" --output-on-failure -j"$jobs" || status=1

echo "== fuzzing: every corpus replayed, then each target for a seeded run of 50000 inputs =="
bash "$root/scripts/fuzz.sh" --ci 50000 || status=1

exit $status
