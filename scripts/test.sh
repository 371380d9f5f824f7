#!/usr/bin/env bash
# Sets up a fresh machine, builds everything and runs every test: once in an optimised build
# (with a short run of the benchmarks) and once under AddressSanitizer + UndefinedBehaviorSanitizer.
# Each stage prints its wall time when it ends, and the times again at the end.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
status=0
times=()

# stage NAME COMMAND...: runs one stage; a failing stage fails the run but the later stages still run.
stage() {
  local name="$1" start rc=0
  shift
  echo "== $name =="
  start=$(date +%s)
  "$@" || rc=$?
  local took=$(( $(date +%s) - start ))
  times+=("$(printf '%-28s %5d s%s' "$name" "$took" "$([ "$rc" -eq 0 ] || echo "  (failed: $rc)")")")
  echo "-- $name: ${took} s"
  [ "$rc" -eq 0 ] || status=1
  return 0
}

# The benchmarks' short run: one line per benchmark; the whole output stays in build/bench.log.
benchmarks() {
  [ -x "$root/build/tests/bench/merge_bench" ] || return 0
  local rc=0
  # From its build folder: sources name the design data by their path as compiled there.
  (cd "$root/build/tests" && ./bench/merge_bench --benchmark_min_time=0.01) >"$root/build/bench.log" 2>&1 || rc=$?
  grep -E '^BM_' "$root/build/bench.log" || true
  if [ "$rc" -ne 0 ]; then tail -n 40 "$root/build/bench.log"; echo "benchmarks failed (build/bench.log)"; fi
  return "$rc"
}

sanitized_tests() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp" ctest --test-dir "$root/build/asan" --output-on-failure -j"$jobs"
}

stage "setup" bash "$root/scripts/install-deps.sh"
stage "layers" bash "$root/scripts/check-layers.sh"
stage "build: tests" bash "$root/scripts/build.sh" tests -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The sanitizer build is also a development one, so the console and the frame-rate overlay are tested.
stage "build: sanitizers" bash "$root/scripts/build.sh" asan -DCMAKE_BUILD_TYPE=Debug -DMERGE_SANITIZE=ON -DMERGE_BUILD_BENCH=OFF \
  -DMERGE_DEVELOPMENT=ON
# Nothing to test without the builds.
if [ "$status" -ne 0 ]; then printf '%s\n' "${times[@]}"; exit 1; fi
stage "benchmarks (short run)" benchmarks
stage "tests" ctest --test-dir "$root/build/tests" --output-on-failure -j"$jobs"
stage "tests under sanitizers" sanitized_tests
stage "fuzzing (corpora, seeded runs)" bash "$root/scripts/fuzz.sh" --ci 50000

echo "== stage times =="
printf '%s\n' "${times[@]}"
exit $status
