#!/usr/bin/env bash
# Runs the player on the sample game. Filled in as the sample game lands.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
echo "run-sample: the sample game is not built yet" >&2
exit 1
