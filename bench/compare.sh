#!/usr/bin/env bash
# Times the program's walk (walk_bench, with the search's read-ahead and
# without it) against GNU du and gdu on a generated tree, warm cache, and prints
# the medians and the ratios; then the same walk on the older road, with the
# attribute calls relative to a folder refused as a kernel before 6.13 does.
#
#   bench/compare.sh [--files N] [--folders N] [--chain N] [--deep N] [--runs N]
#                    [--cpus LIST] [--before WALK_BENCH]
#
# Defaults: 200,000 files in 10,000 folders, plus a chain of 1,000 nested
# folders; and apart, a deep chain of 10,000 (--deep 0: none), deeper than
# the walk goes (8,184 levels from its short path); 7 runs of each tool. --cpus runs every tool pinned to those CPUs
# (taskset). --before names a walk_bench built from an older version: both
# are then timed side by side, run for run, with their peak memory. The tree
# is made in a temporary folder and removed afterwards; walk_bench and
# make_tree are built in build-bench/.
set -euo pipefail
cd "$(dirname "$0")/.."

files=200000 folders=10000 chain=1000 deep=10000 runs=7 cpus="" before=""
while (($#)); do
    case "$1" in
        --files) files=$2; shift 2 ;;
        --folders) folders=$2; shift 2 ;;
        --chain) chain=$2; shift 2 ;;
        --deep) deep=$2; shift 2 ;;
        --runs) runs=$2; shift 2 ;;
        --cpus) cpus=$2; shift 2 ;;
        --before) before=$(realpath "$2"); shift 2 ;;
        *) echo "unknown option: $1" >&2; exit 2 ;;
    esac
done

./scripts/install-deps.sh --tests
# A build of its own, optimised as the default preset's, so that the folder
# run.sh or test.sh set up keeps its settings.
bin=build-bench
cmake -S . -B "$bin" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
cmake --build "$bin" --target walk_bench make_tree >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin"/make_tree "$work/t" "$files" "$folders" "$chain"
((deep > 0)) && "$bin"/make_tree "$work/d" 0 1 "$deep"

pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")

# Wall time of one command in seconds, its output dropped.
seconds() {
    local start=$EPOCHREALTIME
    "${pin[@]}" "$@" >/dev/null 2>&1
    local end=$EPOCHREALTIME
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f\n", b - a }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }

median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.4f", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

compare() {
    local label=$1 folder=$2
    # Warm the cache, and show what the walk found.
    du -sb --apparent-size "$folder" >/dev/null
    "$bin"/walk_bench "$folder" 2>"$work/rss" | sed "s/^/$label: /"
    "$bin"/walk_bench --plain "$folder" 2>"$work/rss-plain" >/dev/null
    "$bin"/walk_bench --no-xattrat "$folder" 2>/dev/null | sed "s/^/$label (older road): /"
    local w=() p=() ow=() op=() d=() g=()
    for ((i = 0; i < runs; i++)); do
        w+=("$(seconds "$bin"/walk_bench "$folder")")
        p+=("$(seconds "$bin"/walk_bench --plain "$folder")")
        ow+=("$(seconds "$bin"/walk_bench --no-xattrat "$folder")")
        op+=("$(seconds "$bin"/walk_bench --plain --no-xattrat "$folder")")
        d+=("$(seconds du -sb --apparent-size "$folder")")
        g+=("$(seconds gdu -n -p "$folder")")
    done
    local mw mp mow mop md mg
    mw=$(printf '%s\n' "${w[@]}" | median)
    mp=$(printf '%s\n' "${p[@]}" | median)
    mow=$(printf '%s\n' "${ow[@]}" | median)
    mop=$(printf '%s\n' "${op[@]}" | median)
    md=$(printf '%s\n' "${d[@]}" | median)
    mg=$(printf '%s\n' "${g[@]}" | median)
    printf '%s: read-ahead %ss  plain %ss  du %ss  gdu %ss\n' "$label" "$mw" "$mp" "$md" "$mg"
    printf '%s: read-ahead/du %.2f  plain/du %.2f  read-ahead/gdu %.2f  plain/gdu %.2f\n' "$label" \
        "$(ratio "$mw" "$md")" "$(ratio "$mp" "$md")" "$(ratio "$mw" "$mg")" "$(ratio "$mp" "$mg")"
    printf '%s: read-ahead %s; plain %s\n' "$label" "$(tr -d '\n' <"$work/rss")" \
        "$(tr -d '\n' <"$work/rss-plain")"
    printf '%s (older road): read-ahead %ss  plain %ss  read-ahead/du %.2f  plain/du %.2f\n' \
        "$label" "$mow" "$mop" "$(ratio "$mow" "$md")" "$(ratio "$mop" "$md")"
}

# The older walk_bench and this one, alternating run for run, so that both
# meet the same machine.
beforeAndAfter() {
    local label=$1 folder=$2 mode
    for mode in "" --plain; do
        local b=() a=()
        for ((i = 0; i < runs; i++)); do
            b+=("$(seconds "$before" $mode "$folder")")
            a+=("$(seconds "$bin"/walk_bench $mode "$folder")")
        done
        local mb ma
        mb=$(printf '%s\n' "${b[@]}" | median)
        ma=$(printf '%s\n' "${a[@]}" | median)
        "${pin[@]}" "$before" $mode "$folder" 2>"$work/rss-before" >"$work/figures-before"
        "${pin[@]}" "$bin"/walk_bench $mode "$folder" 2>"$work/rss-after" >"$work/figures-after"
        cmp -s "$work/figures-before" "$work/figures-after" || echo "$label: FIGURES DIFFER"
        printf '%s %s: before %ss  after %ss  after/before %.3f\n' "$label" "${mode:-read-ahead}" \
            "$mb" "$ma" "$(ratio "$ma" "$mb")"
        printf '%s %s: before %s; after %s\n' "$label" "${mode:-read-ahead}" \
            "$(sed 's/.*peakRss=//' "$work/rss-before")" "$(sed 's/.*peakRss=//' "$work/rss-after")"
    done
}

echo "runs: $runs, cpus: ${cpus:-all} ($(nproc) available)"
if [ -n "$before" ]; then
    du -sb --apparent-size "$work/t" >/dev/null
    beforeAndAfter "tree" "$work/t"
    beforeAndAfter "chain" "$work/t/chain"
    ((deep > 0)) && beforeAndAfter "deep chain" "$work/d/chain"
    exit 0
fi
compare "tree" "$work/t"
compare "chain" "$work/t/chain"
((deep > 0)) && compare "deep chain" "$work/d/chain"
exit 0
