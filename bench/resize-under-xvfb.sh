#!/usr/bin/env bash
# Resizes the real window under Xvfb and prints the CPU time its UI thread spends
# on each resize (the events, the new width, the frames), for an empty text, the
# corpus's first 64 KB (a pane full of text, wrapped in no time) and the whole
# 100 MB corpus. The re-wrap of the rest of the text runs on another thread and
# is not counted; the process's whole CPU time is printed beside it.
#
# The three windows run side by side and take turns, a few resizes each per
# round, so that a slow spell of the machine falls on all three alike; each
# figure is the median over the rounds, and so is each ratio.
#
# Usage: bench/resize-under-xvfb.sh BUILD_DIR [ROUNDS] [RESIZES_PER_ROUND]
#        (needs Xvfb and xdotool)
set -euo pipefail
build=$(cd "${1:?usage: bench/resize-under-xvfb.sh BUILD_DIR [ROUNDS] [RESIZES_PER_ROUND]}" && pwd)
rounds=${2:-15}
per_round=${3:-10}
corpus=${SORVIN_CORPUS_DIR:-/tmp/sorvin-corpus}
big="$corpus/100mb.txt"
[ -f "$big" ] || QT_QPA_PLATFORM=offscreen "$build/bench/WindowBench" \
    --benchmark_filter=BM_OpenThroughWindow >/dev/null
work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1920x1080x24 >/dev/null 2>&1 &
xvfb=$!
pids=()
trap 'kill "${pids[@]}" $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
head -c 65536 "$big" >"$work/64k.txt"
: >"$work/empty.txt"

names=(empty 64KB 100MB)
files=("$work/empty.txt" "$work/64k.txt" "$big")
windows=()
for i in 0 1 2; do
    # Each in a program folder of its own: its settings stay there.
    mkdir -p "$work/run$i" && cp "$build/src/app/Sorvin" "$work/run$i/Sorvin"
    DISPLAY=$display "$work/run$i/Sorvin" "${files[$i]}" >/dev/null 2>&1 &
    pids+=($!)
done
sleep 8 # shown, loaded and wrapped
for i in 0 1 2; do
    windows+=("$(DISPLAY=$display xdotool search --pid "${pids[$i]}" | tail -n 1)")
done

# Nanoseconds on the CPU so far: of the UI thread, and of the whole process with
# its finished threads (in clock ticks, so coarser).
ui_ns() { awk '{ print $1 }' "/proc/$1/task/$1/schedstat"; }
hz=$(getconf CLK_TCK)
all_ns() { awk -v hz="$hz" '{ printf "%.0f\n", ($14 + $15) * 1e9 / hz }' "/proc/$1/stat"; }

samples="$work/samples"
: >"$samples"
for round in $(seq 1 "$rounds"); do
    for i in 0 1 2; do
        ui0=$(ui_ns "${pids[$i]}")
        all0=$(all_ns "${pids[$i]}")
        for k in $(seq 1 "$per_round"); do
            if ((k % 2)); then size="1400 900"; else size="1600 1000"; fi
            # shellcheck disable=SC2086
            DISPLAY=$display xdotool windowsize "${windows[$i]}" $size
            sleep 0.15
        done
        ui1=$(ui_ns "${pids[$i]}")
        all1=$(all_ns "${pids[$i]}")
        echo "$round $i $(((ui1 - ui0) / per_round)) $(((all1 - all0) / per_round))" >>"$samples"
    done
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
printf '%-10s %14s %16s\n' text ui_ms/resize process_ms/resize
for i in 0 1 2; do
    ui=$(awk -v i="$i" '$2 == i { print $3 / 1e6 }' "$samples" | median)
    all=$(awk -v i="$i" '$2 == i { print $4 / 1e6 }' "$samples" | median)
    printf '%-10s %14.2f %16.2f\n' "${names[$i]}" "$ui" "$all"
done
# Ratios within each round, then their median.
ratio() {
    awk -v a="$1" -v b="$2" '$2 == a { x[$1] = $3 } $2 == b { y[$1] = $3 }
        END { for (r in x) if (y[r] > 0) print x[r] / y[r] }' "$samples" | median
}
printf '100MB/empty %.2f   100MB/64KB %.2f   64KB/empty %.2f\n' \
    "$(ratio 2 0)" "$(ratio 2 1)" "$(ratio 1 0)"
