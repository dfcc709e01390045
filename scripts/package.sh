#!/usr/bin/env bash
# Builds the Release configuration and makes the Debian package; prints its path.
# Install it with: apt-get install ./<file>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
dir=$(./scripts/build.sh --release | tail -n 1)
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$PWD/$dir"/sorvin_*.deb
