#!/usr/bin/env bash
# Builds the libFuzzer targets with clang++ and runs each for SECONDS (default 30).
# Stops at the first finding, printing the input that reproduces it; turn that
# input into a test of the ordinary suite.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
./scripts/install-deps.sh --fuzz

dir=build-fuzz
cmake -S . -B "$dir" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DSORVIN_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in fuzz/*Fuzz.cpp; do
    targets+=("$(basename "$source" .cpp)")
  done
fi

for target in "${targets[@]}"; do
  work="$dir/corpus/$target"
  findings="$dir/findings/$target"
  mkdir -p "$work" "$findings"
  seeds=()
  [ -d "fuzz/corpus/$target" ] && seeds=("fuzz/corpus/$target")
  echo "== $target: ${seconds}s"
  if ! "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 \
      -dict=fuzz/sorvin.dict -print_final_stats=1 -artifact_prefix="$findings/" \
      "$work" "${seeds[@]}" 2>"$dir/$target.log"; then
    tail -n 40 "$dir/$target.log"
    for input in "$findings"/*; do
      [ -f "$input" ] || continue
      echo "reproducer: $input"
      od -A d -t x1 "$input" | head -n 20
    done
    echo "FAILED: $target found a fault" >&2
    exit 1
  fi
  grep -E 'stat::(number_of_executed_units|average_exec_per_sec)|cov:' "$dir/$target.log" | tail -n 3
done
echo "fuzz: every target held for ${seconds}s"
