#!/usr/bin/env bash
# Builds Sorvin and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
dir=$(./scripts/build.sh | tail -n 1)
if [ -x "$dir/src/app/Sorvin" ]; then
  exec "$dir/src/app/Sorvin"
fi
echo "Built everything in $dir; the main window does not exist yet, so there is nothing to start."
