#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs them.
#   fuzz.sh TARGET SECONDS   runs one target for SECONDS on its corpus (new finds go to a scratch folder)
#   fuzz.sh --ci RUNS        replays every corpus, then runs each target for RUNS inputs from a fixed
#                            seed, so a CI run that fails fails the same way on a developer's machine
#   fuzz.sh --list           names the targets
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build/fuzz"
mkdir -p "$root/build"
corpora="$root/tests/fuzz/corpus"

CC=clang CXX=clang++ bash "$root/scripts/build.sh" fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMERGE_FUZZ=ON \
  -DMERGE_BUILD_TESTS=OFF -DMERGE_BUILD_BENCH=OFF >"$root/build/fuzz-build.log" 2>&1 ||
  { tail -n 40 "$root/build/fuzz-build.log"; echo "fuzz: the build failed (build/fuzz-build.log)"; exit 1; }

targets=()
for src in "$root"/tests/fuzz/fuzz_*.cpp; do
  [ -e "$src" ] || continue
  targets+=("$(basename "$src" .cpp)")
done

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

run_one() {  # target seconds [runs]: with runs, a seeded run of that many inputs instead of a timed one
  local t="$1" secs="$2" runs="${3:-}" scratch
  scratch="$(mktemp -d)"
  mkdir -p "$corpora/$t"
  echo "-- $t: replay of $(find "$corpora/$t" -type f | wc -l) inputs"
  if ! "$build/tests/fuzz/$t" -runs=0 "$corpora/$t" >"$scratch.replay.log" 2>&1; then
    tail -n 30 "$scratch.replay.log"; echo "fuzz: $t fails on its own corpus"; return 1
  fi
  tail -n 1 "$scratch.replay.log"
  if [ "$secs" -gt 0 ] || [ -n "$runs" ]; then
    local rc=0 finds bound
    if [ -n "$runs" ]; then bound=(-seed=1 -runs="$runs"); echo "-- $t: ${runs} inputs, seed 1"
    else bound=(-max_total_time="$secs"); echo "-- $t: ${secs} s"; fi
    finds="$(mktemp -d)"
    (cd "$finds" && "$build/tests/fuzz/$t" "${bound[@]}" -print_final_stats=1 -timeout=10 \
       -rss_limit_mb=2048 "$scratch" "$corpora/$t" >"$finds/log" 2>&1) || rc=$?
    grep -E '^(stat::number_of_executed_units|==|SUMMARY|Done)|runtime error' "$finds/log" || true
    # A failing input is written into the working folder (crash-*, leak-*, timeout-*, oom-*).
    if [ "$rc" -ne 0 ] || ls "$finds"/crash-* "$finds"/leak-* "$finds"/timeout-* "$finds"/oom-* >/dev/null 2>&1; then
      echo "fuzz: $t failed (status $rc); its log and failing input are kept in $finds"; return 1
    fi
    rm -rf "$finds"
  fi
  rm -rf "$scratch" "$scratch.replay.log"
}

case "${1:-}" in
  --list) printf '%s\n' "${targets[@]}" ;;
  --ci)
    runs="${2:-50000}"
    failed=0
    for t in "${targets[@]}"; do run_one "$t" 0 "$runs" || failed=$((failed + 1)); done
    echo "fuzz: $(( ${#targets[@]} - failed )) passed, ${failed} failed"
    [ "$failed" -eq 0 ] ;;
  "") echo "usage: fuzz.sh TARGET SECONDS | --ci SECONDS | --list" >&2; exit 2 ;;
  *) run_one "$1" "${2:-60}" ;;
esac
