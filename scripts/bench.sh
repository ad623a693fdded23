#!/usr/bin/env bash
# Builds the release preset and runs every benchmark binary; each prints, last, one line per
# measure (bench/common/result_line.h): the measure, ours, the reference's, the ratio and the goal.
# The run ends with a summary of those lines, benchmark by benchmark, and the count of goals met.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
for b in build/release/bench/*/bench_*; do
  [ -x "$b" ] || continue
  echo "== $b"
  "$b" "$@" | tee "$logs/$(basename "$b").log"
done
echo
echo "== summary (one line per measure: measure | ours | reference | ratio | goal)"
met=0 missed=0 attribution=0 unmeasured=0
for log in "$logs"/*.log; do
  [ -e "$log" ] || continue
  name=$(basename "$log" .log)
  lines=$(grep -F ' | goal ' "$log" || true)
  if [ -z "$lines" ]; then
    echo "$name: no result line"
    continue
  fi
  sed "s/^/$name: /" <<<"$lines"
  met=$((met + $(grep -c ' met$' <<<"$lines" || true)))
  missed=$((missed + $(grep -c ' MISSED$' <<<"$lines" || true)))
  attribution=$((attribution + $(grep -c 'goal none (attribution)$' <<<"$lines" || true)))
  unmeasured=$((unmeasured + $(grep -c ' | not measured (' <<<"$lines" || true)))
done
echo "== $met met, $missed missed, $unmeasured not measured, $attribution for attribution"
