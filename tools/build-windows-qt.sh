#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Zarp 32 contributors
# SPDX-License-Identifier: MIT

# Builds Qt 6 (Core, Gui, Widgets, Test and the Windows platform plugin) for
# 64-bit Windows once, from Debian's own qt6-base source of the version that
# Debian's host tools have, with the mingw-w64 toolchain, and installs it into
# a cache folder outside the tree, where tools/build-windows.sh finds it:
#   build-windows-qt.sh          builds it unless it is there already
#   build-windows-qt.sh --where  prints the folder
#   build-windows-qt.sh --source-lists  only adds the source lists, if missing
# ZARP_WINDOWS_QT names another folder, ZARP_JOBS the number of compile jobs
# (all processors unless given). Fetching the source needs Debian's
# source indexes: where the machine has none, a list of them is added beside
# its own lists. Takes about twelve minutes with six compile jobs; the Windows
# pass of the tests builds it in CI when it is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
prefix="${ZARP_WINDOWS_QT:-${XDG_CACHE_HOME:-$HOME/.cache}/zarp32/qt6-mingw-w64}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
# The source indexes of the machine's own archive, as a list beside its own
# lists, added only when apt has no source list at all; says what it adds
# before it adds it. ZARP_APT_ETC stands for /etc/apt.
source_lists() {
  local etc="${ZARP_APT_ETC:-/etc/apt}"
  local list="$etc/sources.list.d/zarp32-sources.sources" entries
  if grep -qsE '^(deb-src |Types:.*\bdeb-src\b)' "$etc/sources.list" "$etc"/sources.list.d/*; then
    echo "apt has source lists already; none added"
    return
  fi
  entries="$(sed -n 's/^Types: deb$/Types: deb-src/p; /^\(URIs\|Suites\|Components\|Signed-By\):/p; /^$/p' \
    "$etc/sources.list.d/debian.sources")"
  echo "Adding Debian's source indexes to apt, as $list:"
  sed 's/^/    /' <<<"$entries"
  if [ -w "$etc/sources.list.d" ]; then tee "$list" >/dev/null <<<"$entries"; else $sudo tee "$list" >/dev/null <<<"$entries"; fi
}
if [ "${1:-}" = "--source-lists" ]; then
  source_lists
  exit 0
fi
if [ "${1:-}" = "--where" ]; then
  echo "$prefix"
  exit 0
fi
if [ -f "$prefix/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  echo "Qt for Windows is already in $prefix"
  exit 0
fi
bash "$root/tools/setup.sh" windows-qt

if [ -z "$(apt-cache showsrc qt6-base 2>/dev/null)" ]; then
  source_lists
  $sudo apt-get -o DPkg::Lock::Timeout=600 update
fi

version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
host_cmake="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source --download-only "qt6-base=$version" >/dev/null && dpkg-source -x ./*.dsc src >/dev/null)

# Debian's host Qt of the same version gives moc, uic and rcc. The tablet
# support needs a header that Debian's source leaves out; OpenGL is the
# system's own.
cmake -S "$work/src" -B "$work/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/tools/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$prefix" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_WITH_PCH=OFF \
  -DFEATURE_tabletevent=OFF -DINPUT_opengl=desktop \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
cmake --build "$work/build" -j "${ZARP_JOBS:-$(nproc)}"
cmake --install "$work/build" >/dev/null
echo "Qt for Windows is in $prefix"
