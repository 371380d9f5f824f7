#!/usr/bin/env bash
# Fails when a game folder includes a header of a folder above it in the layer table of
# ARCHITECTURE.md, unless that pair of folders is in scripts/layers-allowed.txt (the includes
# still to be moved). An entry that is no longer needed fails too, so that the list only shrinks.
#   check-layers.sh            checks the tree
#   check-layers.sh --list     prints every upward pair of folders, in the allowed list's form
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
allowed="$root/scripts/layers-allowed.txt"

# "file<TAB>from-folder -> to-folder" for every upward include.
upward=$(grep -rn --include=*.cpp --include=*.hpp -E '^#include "(app|ui|backend|data|field|items|goals|guidance|shop|features|telemetry)/' \
    app ui backend data field items goals guidance shop features telemetry |
  awk '
    function rank(p) {
      if (p ~ /^app\/(installers|scenes|headless|checker|loading)\// || p ~ /^app\/(Application|main)\./) return 20
      if (p ~ /^app\//) return 1
      if (p ~ /^ui\/(windows|panels|devconsole|installers)\//) return 15
      if (p ~ /^ui\//) return 2
      if (p ~ /^(backend|data)\//) return 3
      if (p ~ /^field\//) return 4
      if (p ~ /^items\//) return 5
      if (p ~ /^goals\//) return 6
      if (p ~ /^guidance\//) return 7
      if (p ~ /^shop\//) return 8
      if (p ~ /^features\//) return 9
      if (p ~ /^telemetry\//) return 10
      return -1
    }
    function dir(p) { sub(/\/[^\/]*$/, "", p); return p }
    {
      from = $0; sub(/:.*/, "", from)
      to = $0; sub(/^[^"]*"/, "", to); sub(/".*$/, "", to)
      if (rank(to) > rank(from)) print from "\t" dir(from) " -> " dir(to) "\t" to
    }')
pairs=$(printf '%s\n' "$upward" | sed '/^$/d' | cut -f2 | sort -u)

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "$pairs"
  exit 0
fi

listed=$(grep -v '^#' "$allowed" | sed '/^$/d' | sort -u)
status=0
new=$(comm -23 <(printf '%s\n' "$pairs") <(printf '%s\n' "$listed"))
if [ -n "$new" ]; then
  echo "check-layers: includes from a lower folder to a higher one (see the layer table in ARCHITECTURE.md):"
  printf '%s\n' "$upward" | awk -F'\t' -v new="$new" 'BEGIN { n = split(new, l, "\n"); for (i = 1; i <= n; i++) bad[l[i]] = 1 }
    ($2 in bad) { print "  " $1 " includes " $3 }'
  status=1
fi
gone=$(comm -13 <(printf '%s\n' "$pairs") <(printf '%s\n' "$listed"))
if [ -n "$gone" ]; then
  echo "check-layers: entries of scripts/layers-allowed.txt no longer needed (remove them):"
  printf '  %s\n' "$gone"
  status=1
fi
[ "$status" -ne 0 ] || echo "check-layers: $(printf '%s\n' "$pairs" | sed '/^$/d' | wc -l) upward folder pairs left, each in the allowed list"
exit $status
