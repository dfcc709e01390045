#!/usr/bin/env bash
# Opens the 100 MB corpus in Sorvin's window and in Vim, in turn, PAIRS times,
# and prints each run's wall seconds and peak resident memory, the medians and
# the median of the pairwise ratios Sorvin/Vim.
#
# Sorvin: one whole run of WindowBench (program start, main window shown,
#   File > Open with the file chosen, the editing pane painted, exit); its own
#   figure "open_ms" is the part from the open command to the painted pane.
# Vim: one whole run of `vim -u NONE -N -i NONE -c redraw -c 'qa!' FILE` in a
#   pseudo-terminal of 200x50 made by script(1): start, read the file, draw the
#   first screen, quit. No vimrc, no viminfo, the swap file as Vim makes it.
#
# Usage: bench/open-vs-vim.sh BUILD_DIR [PAIRS]   (SORVIN_CORPUS_DIR as the benchmarks)
set -euo pipefail
build=$(cd "${1:?usage: bench/open-vs-vim.sh BUILD_DIR [PAIRS]}" && pwd) # the runs happen elsewhere
pairs=${2:-5}
corpus=${SORVIN_CORPUS_DIR:-/tmp/sorvin-corpus}
bench="$build/bench/WindowBench"
export QT_QPA_PLATFORM=offscreen

# The first run writes the corpus when it is missing.
"$bench" --benchmark_filter=BM_OpenThroughWindow >/dev/null
file="$corpus/100mb.txt"
[ -f "$file" ] || { echo "no corpus at $file" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" # Vim's swap file goes beside the file or here, never into the project

# Prints "SECONDS PEAK_KIB" of one run of the command.
timed() {
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >"$work/out" 2>&1 </dev/null
    cat "$work/time"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-5s %10s %10s %10s %10s %8s %10s\n' pair sorvin_s sorvin_MiB open_ms vim_s vim_MiB ratio
: >"$work/rows"
for i in $(seq 1 "$pairs"); do
    read -r ss sk < <(timed "$bench" --benchmark_filter=BM_OpenThroughWindow)
    open_ms=$(awk '/BM_OpenThroughWindow/ { print $2; exit }' "$work/out")
    read -r vs vk < <(timed script -qfec "stty cols 200 rows 50; vim -u NONE -N -i NONE -c redraw -c 'qa!' '$file'" /dev/null)
    ratio=$(awk -v a="$ss" -v b="$vs" 'BEGIN { printf "%.3f", a / b }')
    printf '%-5s %10s %10.1f %10s %10s %8.1f %10s\n' "$i" "$ss" "$(echo "$sk / 1024" | bc -l)" \
        "$open_ms" "$vs" "$(echo "$vk / 1024" | bc -l)" "$ratio"
    echo "$ss $sk $open_ms $vs $vk $ratio" >>"$work/rows"
done
for col in 1 2 3 4 5 6; do
    m[col]=$(awk -v c=$col '{ print $c }' "$work/rows" | median)
done
printf 'median %9s %10.1f %10s %10s %8.1f %10s\n' "${m[1]}" "$(echo "${m[2]} / 1024" | bc -l)" \
    "${m[3]}" "${m[4]}" "$(echo "${m[5]} / 1024" | bc -l)" "${m[6]}"
