#!/usr/bin/env bash
# Configures and builds Sorvin into build/ (build-sanitize/ with --sanitize,
# build-release/ with --release, build-tsan/ with --tsan: the editing engine and
# its tests under ThreadSanitizer). Warnings are errors here.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
flags=(-DSORVIN_WERROR=ON)
case "${1:-}" in
  --sanitize)
    dir=build-sanitize
    flags+=(-DSORVIN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
    ;;
  --tsan)
    dir=build-tsan
    flags+=(-DSORVIN_TSAN=ON)
    ;;
  --release)
    dir=build-release
    flags+=(-DCMAKE_BUILD_TYPE=Release)
    ;;
esac
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
# The build speaks on standard error: callers keep only the folder printed last.
cmake --build "$dir" -j "$(nproc)" >&2
echo "$dir"
