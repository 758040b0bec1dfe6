#!/bin/bash
# SPDX-FileCopyrightText: 2026 Zarp 32 contributors
# SPDX-License-Identifier: MIT

# Whole process against whole process: "zarp32-cli cut --no-prompt" beside
# "split -b 1450000", and "zarp32-cli paste --no-prompt" beside "cat" of the
# same pieces, on one file of 369750000 bytes (255 pieces of 1450000 bytes), in each
# directory given. Where the directory is on a disk, the system tools are
# followed by "sync -f", since the cut and the paste only end once what they
# wrote is on the disk.
#
# The two commands of a comparison run in pairs, in turns (which one goes
# first alternates), and each pair gives one ratio, ours over theirs; the
# median of those ratios is the figure to quote, since it holds while the speed
# of a shared machine drifts from pair to pair.
#
# Usage: bench/bench_cli.sh [PROGRAM [PAIRS [DIRECTORY...]]]
#   PROGRAM    the zarp32-cli to measure (default build/cli/zarp32-cli)
#   PAIRS      pairs of runs per comparison, at least 7 (default 9)
#   DIRECTORY  where the files go (default /dev/shm, a RAM file system, and
#              /var/tmp, on the root file system); each must be on a drive
set -euo pipefail

program=$(realpath "${1:-build/cli/zarp32-cli}")
pairs=${2:-9}
shift $(($# < 2 ? $# : 2))
dirs=("$@")
[ ${#dirs[@]} -gt 0 ] || dirs=(/dev/shm /var/tmp)
if [ "$pairs" -lt 7 ]; then
  echo "bench_cli.sh: at least 7 pairs" >&2
  exit 2
fi
size=369750000
piece=1450000

now() { date +%s%N; }

# The median of the numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs a command into a fresh, empty output directory and prints the
# nanoseconds it took. What the last run left is removed and put on the disk
# first, so that no run pays for another's writing.
timed() {  # output-directory command...
  local out=$1
  shift
  rm -rf "$out"
  mkdir "$out"
  sync -f "$work"
  local t0 t1
  t0=$(now)
  "$@" > /dev/null
  t1=$(now)
  echo $((t1 - t0))
}

# Runs two commands `pairs` times in turns and prints one line: the median
# time of each and the median of the ratios of the pairs.
compare() {  # label ours-function theirs-function check-function
  local label=$1 ours=$2 theirs=$3 check=$4 a b i
  local -a as=() bs=() rs=()
  for ((i = 1; i <= pairs; i++)); do
    if ((i % 2)); then
      a=$($ours); b=$($theirs)
    else
      b=$($theirs); a=$($ours)
    fi
    $check
    as+=("$a"); bs+=("$b"); rs+=("$(awk -v a="$a" -v b="$b" 'BEGIN { print a / b }')")
  done
  local ma mb mr
  ma=$(printf '%s\n' "${as[@]}" | median)
  mb=$(printf '%s\n' "${bs[@]}" | median)
  mr=$(printf '%s\n' "${rs[@]}" | median)
  awk -v l="$label" -v a="$ma" -v b="$mb" -v r="$mr" -v lo="$(printf '%s\n' "${rs[@]}" | sort -g | head -1)" \
    -v hi="$(printf '%s\n' "${rs[@]}" | sort -g | tail -1)" -v n="$pairs" \
    'BEGIN { printf "%-40s %8.1f ms  %8.1f ms  ratio %.3f (%.3f to %.3f, %d pairs)\n", l, a / 1e6, b / 1e6, r, lo, hi, n }'
}

echo "machine: $(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg), $(uname -sr)"
echo "file: $size bytes, $((size / piece)) pieces of $piece; times are medians, the ratio ours over theirs"
for base in "${dirs[@]}"; do
  work=$(mktemp -d "$base/zarp-bench.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  fstype=$(findmnt -no FSTYPE -T "$work" 2>/dev/null | tail -n 1)
  [ -n "$fstype" ] || fstype=$(stat -f -c %T "$work")
  # On a disk the system tools' output is put on it before their time ends.
  sync_peer=1
  [ "$fstype" != tmpfs ] || sync_peer=
  head -c "$size" /dev/urandom > "$work/source.bin"
  cd "$work"

  zarp_cut() { timed cut "$program" cut source.bin cut --no-prompt; }
  sys_split() { timed split sh -c 'split -b "$1" source.bin split/x && { [ -z "$2" ] || sync -f split; }' sh "$piece" "$sync_peer"; }
  zarp_paste() { timed back "$program" paste cut/source.1 back --no-prompt; }
  sys_cat() { timed joined sh -c 'cat pieces/x* > joined/source.bin && { [ -z "$1" ] || sync -f joined; }' sh "$sync_peer"; }
  # cat joins the very pieces the paste joins: pieces 2 and on are further
  # names of the same files, so that both read the same bytes from the same
  # place (how long ago, and where, a file was written changes how fast it
  # reads by several per cent); the first is its bytes without the header.
  same_pieces() {
    rm -rf pieces
    mkdir pieces
    tail -c +23 cut/source.1 > pieces/x001
    local i
    for ((i = 2; i <= 255; i++)); do ln "cut/source.$i" "$(printf 'pieces/x%03d' "$i")"; done
    sync -f pieces
  }
  check_cut() {
    [ "$(ls cut | wc -l)" = 255 ] || { echo "the cut did not make 255 pieces" >&2; exit 1; }
    cmp -s source.bin <(tail -c +23 cut/source.1; cat $(printf 'cut/source.%d ' $(seq 2 255))) ||
      { echo "the pieces do not hold the source" >&2; exit 1; }
  }
  check_paste() {
    cmp -s source.bin back/source.bin || { echo "the pasted file differs from the source" >&2; exit 1; }
    cmp -s source.bin joined/source.bin || { echo "cat's file differs from the source" >&2; exit 1; }
  }

  peer=${sync_peer:+ + sync -f}
  echo "$base ($fstype):"
  compare "  cut / (split -b $piece$peer)" zarp_cut sys_split check_cut
  same_pieces
  compare "  paste / (cat$peer)" zarp_paste sys_cat check_paste
  cd /
  rm -rf "$work"
  trap - EXIT
done
