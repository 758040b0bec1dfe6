#!/usr/bin/env bash
# Installs the Debian 12 packages Zarp 32 needs to build, run and test, where
# they are missing. udisks2, udev and dbus-daemon make the private disk stack
# of the desktop tests.
set -euo pipefail
packages=(build-essential cmake pkg-config libgtest-dev libgmock-dev qt6-base-dev
          libmount-dev libsystemd-dev fonts-wine e2fsprogs util-linux clang
          dpkg-dev lintian appstream desktop-file-utils bash-completion man-db bsdextrautils
          udisks2 udev dbus-daemon)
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
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
