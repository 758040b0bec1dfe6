#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Zarp 32 contributors
# SPDX-License-Identifier: MIT

# Installs what is missing, builds and runs every test: first the licences and
# the layout of the sources and the normal build, then the Debian packages are
# built and checked, then every test again under
# AddressSanitizer and UndefinedBehaviorSanitizer, then the starting-file
# fuzzer for a bounded time, then the Windows pass: the core tests and the
# companion cross-built for Windows and run under wine, the programs' resources
# and, with a Qt for Windows, the zip (tools/test-windows.sh).
# ZARP_QUICK=1 runs only the first pass. Every build treats warnings as errors,
# and the sources must be laid out as .clang-format says. The builds and their
# folders are the presets of CMakePresets.json.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/tools/setup.sh"
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

echo "== Licences of the sources"
# Every file states its copyright and licence, in itself or in .reuse/dep5.
(cd "$root" && reuse lint)

echo "== Layout of the sources"
(cd "$root" && git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror)

echo "== Build and test"
bash "$root/tools/build.sh" normal -DZARP_WERROR=ON
(cd "$root" && ctest --preset normal -j "$jobs")

if [ "${ZARP_QUICK:-0}" = 1 ]; then exit 0; fi

echo "== The Debian packages"
changes="$(bash "$root/tools/package.sh")"
bash "$root/tests/package/check.sh" "$changes"

echo "== Every test under AddressSanitizer and UndefinedBehaviorSanitizer"
bash "$root/tools/build.sh" asan
# The screenshots render pictures for review, not behaviour: left out here;
# so is the throttled disk, whose figures are of time, which the sanitizers
# stretch, and whose code paths the other real-disk tests run here as well.
(cd "$root" && ctest --preset asan -j "$jobs" -LE screenshots -E '^integration\.SlowDisk$')

echo "== Fuzzing the starting-file reader and the paste preparation"
bash "$root/tools/build.sh" fuzz
corpus="$(mktemp -d)"
trap 'rm -rf "$corpus"' EXIT
cp "$root"/tests/fuzz/corpus/* "$corpus"/
"$root/build-fuzz/tests/fuzz/fuzz_starting_file" -max_total_time="${ZARP_FUZZ_SECONDS:-60}" \
  -print_final_stats=1 -artifact_prefix="$corpus/" "$corpus"

echo "== The core tests and the companion for Windows, under wine"
bash "$root/tools/test-windows.sh" "$root/build/cli/zarp32-cli"
