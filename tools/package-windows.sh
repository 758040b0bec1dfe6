#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Zarp 32 contributors
# SPDX-License-Identifier: MIT

# Assembles the windowed program for Windows, as built by tools/build-windows.sh
# against the Qt that tools/build-windows-qt.sh leaves, into one folder and a
# zip of it: zarp32.exe and zarp32-cli.exe, the help file, the Qt DLLs and
# plugins they load and the compiler's run-time DLLs, found by following what
# each file imports; the layouts' fonts; LICENSE.txt, THIRD-PARTY-NOTICES.txt
# (tools/windows-notices.py) and README.txt; and in its folder dos the joiner
# for DOS, ZPASTE.COM, with its text.
#   package-windows.sh [BUILD_DIR [OUT_DIR]]
# (build-windows-qt/ and BUILD_DIR/package unless given); prints the zip's path.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath -m "${1:-$root/build-windows-qt}")"
out="$(realpath -m "${2:-$build/package}")"
bash "$root/tools/setup.sh" windows-build >&2
qt="${ZARP_WINDOWS_QT:-$(bash "$root/tools/build-windows-qt.sh" --where)}"
if [ ! -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  echo "package-windows.sh: no Qt for Windows in $qt; build it with tools/build-windows-qt.sh" >&2
  exit 1
fi
ZARP_WINDOWS_QT="$qt" bash "$root/tools/build-windows.sh" "$build" >&2
[ -f "$build/app/zarp32.exe" ] || { echo "package-windows.sh: $build/app/zarp32.exe was not built" >&2; exit 1; }

version="$(sed -n 's/^project(Zarp32 VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
name="zarp32-$version-windows-x64"
dir="$out/$name"
rm -rf "$dir" "$out/$name.zip"
mkdir -p "$dir/platforms"
cp "$build/app/zarp32.exe" "$build/cli/zarp32-cli.exe" "$root/app/Zarp32.hlp" "$dir/"
# Where each file that is not Zarp 32's own came from, NAME=ORIGIN, for the
# notices.
origins=()
# The layouts' font: its strikes as outline fonts, which the program loads from
# its own folder.
font_source="$(sed -n 's/^ZARP_FORM_FONT_SOURCE:FILEPATH=//p' "$build/CMakeCache.txt")"
for f in "$build"/app/zarp32-form-*.ttf; do
  cp "$f" "$dir/"
  origins+=("$(basename "$f")=$font_source")
done
# The joiner for the DOS machine at the other end of the floppies, built with
# bcc, which the build only skips where it is missing: the zip never does.
mkdir -p "$dir/dos"
for f in ZPASTE.COM ZPASTE.TXT; do
  if [ ! -f "$build/dos/$f" ]; then
    echo "package-windows.sh: $build/dos/$f was not built; tools/setup.sh windows-build installs bcc" >&2
    exit 1
  fi
  cp "$build/dos/$f" "$dir/dos/"
done
# The platform plugin puts the windows on the screen. No style plugin: the
# program draws Qt's own Fusion style, built into Qt Widgets, which it has on
# Linux too.
cp "$qt/plugins/platforms/qwindows.dll" "$dir/platforms/"
origins+=("platforms/qwindows.dll=$qt/plugins/platforms/qwindows.dll")

# Each DLL that a file imports and that is no part of the system: from Qt, the
# compiler or the mingw-w64 run time. The system's own are the API sets and
# those mingw-w64 has an import library for; any other DLL found nowhere stops
# the zip, which would not start without it.
gcc_dir="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")"
mingw_lib=/usr/x86_64-w64-mingw32/lib
search=("$qt/bin" "$gcc_dir" "$mingw_lib")
pending=("$dir/zarp32.exe" "$dir/zarp32-cli.exe" "$dir/platforms/qwindows.dll")
while [ ${#pending[@]} -gt 0 ]; do
  file="${pending[0]}"
  pending=("${pending[@]:1}")
  imports="$(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')"
  for dll in $imports; do
    [ -e "$dir/$dll" ] && continue
    found=
    for d in "${search[@]}"; do
      if [ -f "$d/$dll" ]; then
        cp "$d/$dll" "$dir/"
        pending+=("$dir/$dll")
        origins+=("$dll=$d/$dll")
        found=1
        break
      fi
    done
    stem="$(echo "${dll%.*}" | tr '[:upper:]' '[:lower:]')"
    # API sets (api-ms-win-*, ext-ms-*) are names the system itself resolves.
    case "$stem" in api-ms-* | ext-ms-*) found=1 ;; esac
    if [ -z "$found" ] && [ ! -f "$mingw_lib/lib$stem.a" ]; then
      echo "package-windows.sh: $(basename "$file") needs $dll, which is neither in ${search[*]} nor the system's" >&2
      exit 1
    fi
  done
done
# The licence, and the notices of every other file, made from the copyright
# files of the packages they come from; a readme on the two programs.
python3 "$root/tools/windows-notices.py" "$dir" "$version" "$root/LICENSE" "$qt" "${origins[@]}"
sed "s/@VERSION@/$version/g" "$root/packaging/windows/README.txt" | sed 's/$/\r/' >"$dir/README.txt"
x86_64-w64-mingw32-strip "$dir"/*.exe "$dir"/*.dll "$dir"/platforms/*.dll
(cd "$out" && zip -qr -X "$name.zip" "$name")
echo "$out/$name.zip"
