#!/usr/bin/env bash
# Configures and builds: build.sh DIR [cmake options...]. ZARP_TARGET names a
# single target to build instead of everything.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$1"
shift
cmake -S "$root" -B "$build" "$@" >/dev/null
if [ -n "${ZARP_TARGET:-}" ]; then
  cmake --build "$build" -j "$(nproc)" --target "$ZARP_TARGET"
else
  cmake --build "$build" -j "$(nproc)"
fi
