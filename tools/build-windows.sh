#!/usr/bin/env bash
# Cross-builds Zarp 32 for 64-bit Windows with Debian's mingw-w64:
# build-windows.sh [DIR] [cmake options...] leaves DIR/cli/zarp32-cli.exe and
# the core tests in DIR (build-windows/ unless given). GoogleTest is built for
# Windows from Debian's own source into DIR/googletest the first time. With a
# Qt 6 for mingw in ZARP_WINDOWS_QT (by default in ~/.cache/zarp32/qt6-mingw-w64)
# the windowed program DIR/app/zarp32.exe is built too. ZARP_TARGET names a
# single target to build instead of everything.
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
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$gtest" >/dev/null
  cmake --build "$build/googletest-build" -j "$jobs" >/dev/null
  cmake --install "$build/googletest-build" >/dev/null
fi

qt="${ZARP_WINDOWS_QT:-${XDG_CACHE_HOME:-$HOME/.cache}/zarp32/qt6-mingw-w64}"
prefixes="$gtest"
options=(-DZARP_GUI=OFF)
if [ -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  echo "With the windows, against the Qt in $qt" >&2
  prefixes="$gtest;$qt"
  # moc, uic and rcc run here: Debian's own, of the same version.
  options=(-DZARP_GUI=ON -DQT_HOST_PATH=/usr)
fi

cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZARP_WINDOWS_PREFIXES="$prefixes" \
  -DZARP_WERROR=ON "${options[@]}" "$@" >/dev/null
if [ -n "${ZARP_TARGET:-}" ]; then
  cmake --build "$build" -j "$jobs" --target "$ZARP_TARGET"
else
  cmake --build "$build" -j "$jobs"
fi
