#!/usr/bin/env bash
# The whole test run: installs what is missing, builds the dev, the sanitizer and the optimised
# release builds and runs the suite in each; tsan (ThreadSanitizer) builds and runs only the tests
# labelled tsan; with clang installed, also builds the fuzz preset (the libFuzzer harnesses) and
# runs the fuzz smoke (scripts/fuzz.sh --smoke).
# Usage: scripts/test.sh [dev|asan|release|tsan|fuzz]... (default: all of them)
# Environment: JOBS (default: the number of processors) for the build and the test run. Under CI
# (CI=true) each preset's build folder is removed once its tests pass, so the disk holds one
# preset's build at a time.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# Every include of host/ and src/ runs downward (the layers of the README's layout).
python3 scripts/check-layers.py

presets=("$@")
if [ ${#presets[@]} -eq 0 ]; then
  presets=(dev asan release tsan)
  if command -v clang++ >/dev/null; then presets+=(fuzz); else echo "== fuzz: skipped (no clang++)"; fi
fi
jobs=${JOBS:-$(nproc)}

for preset in "${presets[@]}"; do
  echo "== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  if [ "$preset" = fuzz ]; then
    echo "== fuzz: smoke (every harness over its corpus, then 20 s of new inputs, all at once)"
    FUZZ_NO_BUILD=1 scripts/fuzz.sh --smoke 20
  else
    echo "== $preset: tests"
    ctest --preset "$preset" -j "$jobs"
  fi
  if [ "${CI:-}" = true ]; then
    rm -rf "build/$preset"
  fi
done
