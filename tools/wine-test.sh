#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 Zarp 32 contributors
# SPDX-License-Identifier: MIT

# How ctest runs a cross-built test program: under wine, started again when
# wine itself gave up before the program wrote a byte. Under a full parallel
# run, wine now and then exits 1 within a few milliseconds, silently, before
# the program's main runs; a GoogleTest program always writes a line first,
# so nothing written and a failure status means the test never ran. A program
# that did run is never run twice: its output and status pass through as they
# are. After three such starts the failure stands, with its reason.
#   wine-test.sh PROGRAM.exe ARGS...
set -u
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
for attempt in 1 2 3; do
  wine "$@" >"$out" 2>&1
  rc=$?
  if [ "$rc" -eq 0 ] || [ -s "$out" ]; then
    cat "$out"
    exit "$rc"
  fi
  echo "wine-test.sh: wine exited with $rc before $(basename "$1") wrote anything (start $attempt of 3)" >&2
done
echo "wine-test.sh: $(basename "$1") never started under wine" >&2
exit "$rc"
