#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Zarp 32 contributors
# SPDX-License-Identifier: MIT

# Installs the Debian 12 packages Zarp 32 needs to build, run and test, where
# they are missing (udisks2, udev and dbus-daemon make the private disk stack
# of the desktop tests). setup.sh windows-build: what the cross-build for Windows
# needs; setup.sh windows: that and wine, to run the Windows programs (the
# windowed one on a virtual display); setup.sh windows-qt: what building Qt
# for Windows needs; setup.sh bench: the tools bench_companion counts system
# calls and instructions with.
set -euo pipefail
# python3-fonttools makes the Windows build's font files; it needs scipy or
# munkres, and naming the small one keeps apt from fetching scipy and numpy.
fonttools=(python3-munkres python3-fonttools)
# bcc builds the DOS joiner ZPASTE.COM; elks-libc, which holds its DOS headers
# and library, is only recommended by bcc. Its tests run it in DOSBox, press
# keys there on an Xvfb display with xdotool and make floppy images with mtools.
dos=(bcc bin86 elks-libc dosbox xvfb xdotool mtools)
# xvfb, strace and libx11-dev: the slow-disk pass runs the windows on a display
# of its own, times the GUI thread's calls and pings the windows through Xlib.
# The Windows programs' icon is drawn from the SVG one (rsvg-convert) and put
# together (icotool); wrestool reads the resources back for the tests. The
# zip's notices are made from the copyright files of the packages the DLLs come
# from, which dpkg names.
windows_files=(librsvg2-bin icoutils)
case "${1:-}" in
  "")
    packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev qt6-base-dev
              libmount-dev libblkid-dev libsystemd-dev fonts-wine "${fonttools[@]}" e2fsprogs util-linux clang
              clang-format dpkg-dev debhelper lintian appstream reuse mmdebstrap desktop-file-utils bash-completion
              man-db bsdextrautils udisks2 udev dbus-daemon "${dos[@]}" strace libx11-dev) ;;
  windows-build)
    packages=(cmake g++-mingw-w64-x86-64-posix libgtest-dev qt6-base-dev zip fonts-wine "${fonttools[@]}"
              "${windows_files[@]}" bcc bin86 elks-libc) ;;
  windows)
    packages=(cmake g++-mingw-w64-x86-64-posix libgtest-dev qt6-base-dev zip fonts-wine "${fonttools[@]}"
              "${windows_files[@]}" bcc bin86 elks-libc wine wine64 xvfb) ;;
  windows-qt)
    packages=(cmake ninja-build g++-mingw-w64-x86-64-posix qt6-base-dev dpkg-dev) ;;
  bench)
    packages=(strace valgrind) ;;
  *)
    echo "setup.sh: unknown group '$1'" >&2
    exit 2 ;;
esac
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  # Another apt (an unattended upgrade, a second set-up) may hold the lock:
  # wait for it rather than fail.
  $sudo apt-get -o DPkg::Lock::Timeout=600 update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends \
    "${missing[@]}"
fi
