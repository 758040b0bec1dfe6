#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Zarp 32 contributors
# SPDX-License-Identifier: MIT

# Configures and builds one of the builds that CMakePresets.json names:
#   build.sh PRESET [cmake options...]  into the preset's folder (normal: build/,
#                                       asan: build-asan/, fuzz: build-fuzz/, ...)
#   build.sh DIR [cmake options...]     the normal build, into DIR
# ZARP_TARGET names a single target to build instead of the preset's (the fuzz
# preset builds its fuzzer, the others everything).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
what="$1"
shift
build="$(realpath -m -- "$what")"
jobs="$(nproc)"
target=()
if [ -n "${ZARP_TARGET:-}" ]; then target=(--target "$ZARP_TARGET"); fi
# Presets are read from the source folder.
cd "$root"
if cmake --list-presets | sed -n 's/^  "\([^"]*\)".*/\1/p' | grep -qxF -- "$what"; then
  cmake --preset "$what" "$@" >/dev/null
  cmake --build --preset "$what" -j "$jobs" "${target[@]}"
else
  cmake --preset normal -B "$build" "$@" >/dev/null
  cmake --build "$build" -j "$jobs" "${target[@]}"
fi
