#!/usr/bin/env bash
# The whole test run: installs what is missing, builds the dev, the sanitizer and the optimised
# release builds and runs the suite in each; tsan (ThreadSanitizer) builds and runs only the tests
# labelled tsan. Usage: scripts/test.sh [dev|asan|release|tsan]... (default: all four)
# Environment: JOBS (default: the number of processors) for the build and the test run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

presets=("$@")
[ ${#presets[@]} -gt 0 ] || presets=(dev asan release tsan)
jobs=${JOBS:-$(nproc)}

for preset in "${presets[@]}"; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset: tests"
  ctest --preset "$preset" -j "$jobs"
done
