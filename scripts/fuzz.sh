#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs them.
#   fuzz.sh TARGET SECONDS   runs one target for SECONDS on its corpus (new finds go to a scratch folder)
#   fuzz.sh --ci SECONDS     replays every corpus, then runs each target for SECONDS (at most 30)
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

run_one() {  # target seconds
  local t="$1" secs="$2" scratch
  scratch="$(mktemp -d)"
  mkdir -p "$corpora/$t"
  echo "-- $t: replay of $(find "$corpora/$t" -type f | wc -l) inputs"
  if ! "$build/tests/fuzz/$t" -runs=0 "$corpora/$t" >"$scratch.replay.log" 2>&1; then
    tail -n 30 "$scratch.replay.log"; echo "fuzz: $t fails on its own corpus"; return 1
  fi
  tail -n 1 "$scratch.replay.log"
  if [ "$secs" -gt 0 ]; then
    echo "-- $t: ${secs} s"
    local rc=0 finds
    finds="$(mktemp -d)"
    (cd "$finds" && "$build/tests/fuzz/$t" -max_total_time="$secs" -print_final_stats=1 -timeout=10 \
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
    secs="${2:-10}"; [ "$secs" -gt 30 ] && secs=30
    status=0
    for t in "${targets[@]}"; do run_one "$t" "$secs" || status=1; done
    passed=0; [ $status -eq 0 ] && passed=${#targets[@]}
    echo "fuzz: ${passed} passed, $(( ${#targets[@]} - passed )) failed"
    exit $status ;;
  "") echo "usage: fuzz.sh TARGET SECONDS | --ci SECONDS | --list" >&2; exit 2 ;;
  *) run_one "$1" "${2:-60}" ;;
esac
