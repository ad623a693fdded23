#!/usr/bin/env bash
# The whole test run: installs what is missing, builds the dev and the sanitizer builds and
# runs the suite in them: dev and asan build and run everything; tsan (ThreadSanitizer) builds
# and runs only the tests labelled tsan. Usage: scripts/test.sh [dev|asan|tsan]... (default: all three)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(dev asan tsan)
jobs=$(nproc)

for preset in "${presets[@]}"; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
done
