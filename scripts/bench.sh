#!/usr/bin/env bash
# Builds the release preset and runs every benchmark binary; each prints, last, one line per
# measure with its figure, its reference's, the ratio and the goal. The run ends with a summary of
# those lines, benchmark by benchmark.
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
echo "== summary (one line per measure)"
for log in "$logs"/*.log; do
  [ -e "$log" ] || continue
  name=$(basename "$log" .log)
  grep -i "goal" "$log" | sed "s/^/$name: /" || echo "$name: no measure line"
done
