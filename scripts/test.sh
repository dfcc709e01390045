#!/usr/bin/env bash
# Builds everything and runs every test; prints CTest's summary.
# Usage: scripts/test.sh [--sanitize | --tsan]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
dir=$(./scripts/build.sh "$@" | tail -n 1)
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
