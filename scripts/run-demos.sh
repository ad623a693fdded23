#!/usr/bin/env bash
# Runs the scroll-view demos (sample/demos) in the player:
#   1. installs what is missing and builds the player and the content packer;
#   2. packs sample/demos into the working folder;
#   3. runs the player on it: the boot scene opens the demo menu, and the scripted input
#      (sample/demos/input.txt by default) opens each menu entry by a click and returns with the
#      demo's back button. The main script prints "[demos] scene NAME" for every scene shown.
# Exits with the player's exit code.
#
# Environment: BUILD_DIR (default build/run), SKIP_BUILD=1 (use the binaries in BUILD_DIR),
# WORK_DIR (default a new temporary folder), PLAYER_SECONDS (the player's --seconds, default 40),
# PLAYER_ARGS (extra player options, e.g. "--fixed-step 0.016"), INPUT (the scripted input file,
# default sample/demos/input.txt; empty for none), JOBS (build jobs, default: the number of
# processors).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build/run}
if [ "${SKIP_BUILD:-0}" != 1 ]; then
  scripts/install-deps.sh
  echo "== building the player and the content packer"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHELL_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j "${JOBS:-$(nproc)}" --target player contentpack
fi
bin_player=$build/apps/player/player
bin_pack=$build/apps/contentpack/contentpack

work=${WORK_DIR:-$(mktemp -d -t shell-demos.XXXXXX)}
mkdir -p "$work"
echo "== working folder: $work"

echo "== packing the demos"
"$bin_pack" sample/demos "$work/app" | sed 's/^/   /'

input=${INPUT-sample/demos/input.txt}
input_args=()
if [ -n "$input" ]; then
  input_args=(--input "$input")
fi

echo "== running the player"
set +e
# shellcheck disable=SC2086
"$bin_player" --app "$work/app" --data "$work/data" --seconds "${PLAYER_SECONDS:-40}" \
  "${input_args[@]}" ${PLAYER_ARGS:-}
code=$?
set -e
echo "== player exited with $code"
exit $code
