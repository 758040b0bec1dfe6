#!/usr/bin/env bash
# Installs what is missing and builds the Debian package from the sources
# alone, with Debian's compiler and linker flags and without the tests:
# package.sh [DIR] leaves DIR/zarp32_<version>_<arch>.deb (DIR is build-deb/
# unless given) and prints its path.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-deb}")"
bash "$root/tools/setup.sh" >&2
# dpkg-buildflags maps the source directory to "." in the debug information.
cd "$root"
# All of Debian's hardening, immediate binding too: the programs read headers
# from any disk.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
# The deb preset: CMAKE_BUILD_TYPE=None, the prefix /usr, no tests.
cmake --preset deb -B "$build" -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >/dev/null
cmake --build "$build" -j "$(nproc)" >&2
rm -f "$build"/zarp32_*.deb
(cd "$build" && cpack -G DEB >&2)
ls "$build"/zarp32_*.deb
