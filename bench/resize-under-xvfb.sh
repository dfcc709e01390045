#!/usr/bin/env bash
# Resizes the real window under Xvfb and prints the CPU time its UI thread spends
# on each resize (the events, the new width, the frames), for an empty text, the
# corpus's first 64 KB (a pane full of text, wrapped in no time) and the whole
# 100 MB corpus. The re-wrap of the rest of the text runs on another thread and
# is not counted; the process's whole CPU time is printed beside it.
#
# Usage: bench/resize-under-xvfb.sh BUILD_DIR [RESIZES]   (needs Xvfb and xdotool)
set -euo pipefail
build=$(cd "${1:?usage: bench/resize-under-xvfb.sh BUILD_DIR [RESIZES]}" && pwd)
resizes=${2:-100}
corpus=${SORVIN_CORPUS_DIR:-/tmp/sorvin-corpus}
big="$corpus/100mb.txt"
[ -f "$big" ] || QT_QPA_PLATFORM=offscreen "$build/bench/WindowBench" \
    --benchmark_filter=BM_OpenThroughWindow >/dev/null
work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1920x1080x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
head -c 65536 "$big" >"$work/64k.txt"
: >"$work/empty.txt"

# Prints "UI_MS PROCESS_MS" per resize for one text.
measure() {
    mkdir -p "$work/run" && cp "$build/src/app/Sorvin" "$work/run/Sorvin" # settings stay there
    DISPLAY=$display "$work/run/Sorvin" "$1" >/dev/null 2>&1 &
    local pid=$!
    sleep 5 # shown, loaded and wrapped
    local window
    window=$(DISPLAY=$display xdotool search --pid "$pid" | tail -n 1)
    ticks() { awk '{ print $14 + $15 }' "$1"; }
    local ui0 all0 ui1 all1
    ui0=$(ticks /proc/$pid/task/$pid/stat)
    all0=$(ticks /proc/$pid/stat)
    for i in $(seq 1 "$resizes"); do
        if ((i % 2)); then size="1400 900"; else size="1600 1000"; fi
        # shellcheck disable=SC2086
        DISPLAY=$display xdotool windowsize "$window" $size
        sleep 0.15
    done
    ui1=$(ticks /proc/$pid/task/$pid/stat)
    all1=$(ticks /proc/$pid/stat)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    rm -rf "$work/run"
    local hz
    hz=$(getconf CLK_TCK)
    awk -v u=$((ui1 - ui0)) -v a=$((all1 - all0)) -v n="$resizes" -v hz="$hz" \
        'BEGIN { printf "%.2f %.2f\n", u * 1000 / hz / n, a * 1000 / hz / n }'
}

printf '%-10s %14s %16s\n' text ui_ms/resize process_ms/resize
read -r empty_ui empty_all < <(measure "$work/empty.txt")
printf '%-10s %14s %16s\n' empty "$empty_ui" "$empty_all"
read -r small_ui small_all < <(measure "$work/64k.txt")
printf '%-10s %14s %16s\n' 64KB "$small_ui" "$small_all"
read -r big_ui big_all < <(measure "$big")
printf '%-10s %14s %16s\n' 100MB "$big_ui" "$big_all"
awk -v b="$big_ui" -v e="$empty_ui" -v s="$small_ui" \
    'BEGIN { printf "100MB/empty %.2f   100MB/64KB %.2f\n", b / e, b / s }'
