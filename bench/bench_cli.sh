#!/bin/bash
# Whole process against whole process: "zarp32-cli cut --no-prompt" beside
# "split -b 1450000", and "zarp32-cli paste --no-prompt" beside "cat", on one
# file of 369750000 bytes (255 pieces of 1450000 bytes) in a RAM file system.
# Prints the best of several runs of each and the ratios.
#
# Usage: bench/bench_cli.sh [PROGRAM [RUNS [DIRECTORY]]]
#   PROGRAM    the zarp32-cli to measure (default build-cli/cli/zarp32-cli)
#   RUNS       runs of each command (default 5)
#   DIRECTORY  where the files go (default /dev/shm); must be on a drive
set -euo pipefail

program=$(realpath "${1:-build-cli/cli/zarp32-cli}")
runs=${2:-5}
base=${3:-/dev/shm}
size=369750000
piece=1450000

work=$(mktemp -d "$base/zarp-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"

head -c "$size" /dev/urandom > source.bin

now() { date +%s%N; }

# Runs the command given after the output directory into a fresh, empty
# one and prints the nanoseconds it took.
timed() {
  local dir=$1
  shift
  rm -rf "$dir"
  mkdir "$dir"
  sync
  local t0 t1
  t0=$(now)
  "$@" > /dev/null
  t1=$(now)
  echo $((t1 - t0))
}

best_cut= best_split= best_paste= best_cat=
keep_best() {  # name value
  local cur=${!1}
  if [ -z "$cur" ] || [ "$2" -lt "$cur" ]; then printf -v "$1" '%s' "$2"; fi
}

for ((i = 1; i <= runs; i++)); do
  keep_best best_cut "$(timed cut "$program" cut source.bin cut --no-prompt)"
  keep_best best_split "$(timed split split -b "$piece" source.bin split/x)"
  keep_best best_paste "$(timed back "$program" paste cut/source.1 back --no-prompt)"
  keep_best best_cat "$(timed joined sh -c 'cat split/x* > joined/source.bin')"
  cmp -s source.bin back/source.bin || { echo "paste result differs from the source" >&2; exit 1; }
  cmp -s source.bin joined/source.bin || { echo "cat result differs from the source" >&2; exit 1; }
done

pieces=$(ls cut | wc -l)
splits=$(ls split | wc -l)
ms() { awk -v n="$1" 'BEGIN { printf "%.1f ms", n / 1e6 }'; }
mbs() { awk -v n="$1" -v s="$size" 'BEGIN { printf "%.0f MB/s", s / (n / 1e9) / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "file: $size bytes in $base; $pieces pieces (split: $splits); best of $runs runs"
printf 'cut    zarp32-cli %-10s (%s)  split -b %s %-10s (%s)  ratio %s\n' \
  "$(ms "$best_cut")" "$(mbs "$best_cut")" "$piece" "$(ms "$best_split")" "$(mbs "$best_split")" \
  "$(ratio "$best_cut" "$best_split")"
printf 'paste  zarp32-cli %-10s (%s)  cat              %-10s (%s)  ratio %s\n' \
  "$(ms "$best_paste")" "$(mbs "$best_paste")" "$(ms "$best_cat")" "$(mbs "$best_cat")" \
  "$(ratio "$best_paste" "$best_cat")"
