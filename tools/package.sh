#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Zarp 32 contributors
# SPDX-License-Identifier: MIT

# Installs what is missing and builds the Debian packages through debian/, as
# a distribution builds them: from a clean copy of the sources (the files git
# tracks or would track, as they are in the working tree), with
# "dpkg-buildpackage -us -uc -b", and the source package with dpkg-source.
#   package.sh [DIR]   (build-deb/ unless given)
# leaves in DIR the binary packages zarp32 and zarp32-cli with their -dbgsym
# packages, the .changes file that lists them, the .dsc and the source tarball,
# and prints the path of the .changes file. ZARP_JOBS: compile jobs (all
# processors unless given).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "${1:-$root/build-deb}")"
bash "$root/tools/setup.sh" >&2
version="$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)"
arch="$(dpkg-architecture -qDEB_HOST_ARCH)"
src="$out/zarp32-$version"
rm -rf "$src" "$out"/zarp32*_"$version"*
mkdir -p "$src"
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  # git's own list leaves out the build folders and whatever else it ignores.
  (cd "$root" && git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf -) | tar -xf - -C "$src"
else
  tar -C "$root" --exclude='./build*' --exclude='./obj-*' -cf - . | tar -xf - -C "$src"
fi
(cd "$out" && dpkg-source --build "zarp32-$version" >&2)
(cd "$src" && DEB_BUILD_OPTIONS="parallel=${ZARP_JOBS:-$(nproc)}" dpkg-buildpackage -us -uc -b >&2)
rm -rf "$src"
changes="$out/zarp32_${version}_$arch.changes"
[ -f "$changes" ] || { echo "package.sh: dpkg-buildpackage left no $changes" >&2; exit 1; }
echo "$changes"
