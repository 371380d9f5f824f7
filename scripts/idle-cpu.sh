#!/usr/bin/env bash
# The windowed game idling at the map (a player past the start-up tutorial) under a virtual X display: the share of one core it uses
# over a span of wall time, measured from the process's own CPU time (all its threads, the
# software GL rasteriser's included). Fails (exit 1) at or above the limit.
#   usage: idle-cpu.sh [GAME] [SECONDS] [LIMIT_PERCENT] [FROM_SECONDS]
# The span starts FROM_SECONDS after the map: by 40 s the gull has flown off the screen, and an
# idle window has nothing left to draw. Defaults: build/tests/merge-game, 30 seconds, 2 %, 40 s
# (FROM 2: the gull still on the screen). At the end the game is quit, and its frame counts
# (drawn, in part, kept) since its start are shown. Needs xvfb-run (scripts/install-deps.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
game="${1:-$root/build/tests/merge-game}"
span="${2:-30}"
limit="${3:-2}"
from="${4:-40}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
command -v xvfb-run >/dev/null || { echo "idle-cpu: xvfb-run is missing" >&2; exit 2; }

# A returning player's map: the hard tutorials are marked done, so no tutorial hand moves over it.
cp -r "$root/assets" "$work/assets"
sed -i '1s/^{/{"skipHardTutorials": true, /' "$work/assets/Server/server.json"
xvfb-run -a -s '-screen 0 720x1280x24' "$game" --data-dir "$work/data" --assets "$work/assets" --region none \
  >"$work/log" 2>&1 &
runner=$!
# The game is the runner's child; wait until it is there and has reached the map.
pid=""
for _ in $(seq 1 300); do
  [[ -z "$pid" ]] && pid="$(pgrep -n -P "$runner" -x merge-game || true)"
  if [[ -n "$pid" ]] && grep -q 'every saved item is on the map\|GameLoadingCompleted\|the map is active' "$work/log"; then break; fi
  sleep 0.1
done
if [[ -z "$pid" ]] || ! kill -0 "$pid" 2>/dev/null; then
  echo "idle-cpu: the game did not start" >&2; cat "$work/log" >&2; exit 2
fi
sleep "$from"  # the map's opening moves end (and, by 40 s, the gull's flight over the screen)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz="$(getconf CLK_TCK)"
before="$(ticks "$pid")"
sleep "$span"
after="$(ticks "$pid")"
kill "$pid" 2>/dev/null || true  # a clean quit: the game logs its frame counts
wait "$runner" 2>/dev/null || true
grep -o 'Backend: .*\(window frames\|software\).*' "$work/log" || true
percent="$(awk -v a="$before" -v b="$after" -v hz="$hz" -v s="$span" 'BEGIN { printf "%.1f", (b - a) * 100.0 / hz / s }')"
echo "idle-cpu: ${percent} % of one core over ${span} s at the map, from ${from} s after it (limit ${limit} %)"
awk -v p="$percent" -v l="$limit" 'BEGIN { exit !(p < l) }'
