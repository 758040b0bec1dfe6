#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Zarp 32 contributors
# SPDX-License-Identifier: MIT

# Cross-builds Zarp 32 for 64-bit Windows with Debian's mingw-w64:
# build-windows.sh [DIR] [cmake options...] leaves DIR/cli/zarp32-cli.exe and
# the core tests in DIR (build-windows/ unless given). GoogleTest is built for
# Windows from Debian's own source into DIR/googletest the first time. With a
# Qt 6 for mingw in ZARP_WINDOWS_QT (by default where tools/build-windows-qt.sh
# leaves it) the windowed program DIR/app/zarp32.exe is built too, unless
# ZARP_WINDOWS_GUI=0. ZARP_TARGET names a single target to build instead of
# everything.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-windows}")"
shift || true
toolchain="$root/tools/mingw-w64.cmake"
bash "$root/tools/setup.sh" windows-build >&2
jobs="$(nproc)"

gtest="$build/googletest"
if [ ! -f "$gtest/lib/cmake/GTest/GTestConfig.cmake" ]; then
  echo "Building GoogleTest for Windows from /usr/src/googletest" >&2
  cmake -S /usr/src/googletest -B "$build/googletest-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtest" >&2
  cmake --build "$build/googletest-build" -j "$jobs" >&2
  cmake --install "$build/googletest-build" >&2
fi

qt="${ZARP_WINDOWS_QT:-$(bash "$root/tools/build-windows-qt.sh" --where)}"
prefixes="$gtest"
preset=windows
options=()
if [ "${ZARP_WINDOWS_GUI:-1}" != 0 ] && [ -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  echo "With the windows, against the Qt in $qt" >&2
  prefixes="$gtest;$qt"
  # moc, uic and rcc run here: Debian's own, of the same version.
  preset=windows-qt
  options=(-DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake")
fi

# The windows preset (tools/mingw-w64.cmake, no windows, warnings as errors) or
# windows-qt (with the windows, moc and uic from Debian's host Qt), into DIR.
cd "$root"
cmake --preset "$preset" -B "$build" -DZARP_WINDOWS_PREFIXES="$prefixes" "${options[@]}" "$@" >/dev/null
if [ -n "${ZARP_TARGET:-}" ]; then
  cmake --build "$build" -j "$jobs" --target "$ZARP_TARGET"
else
  cmake --build "$build" -j "$jobs"
fi
