#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Zarp 32 contributors
# SPDX-License-Identifier: MIT

# Checks the built Debian packages: check.sh CHANGES, the .changes file that
# tools/package.sh prints, with the source package (.dsc) beside it. lintian
# finds nothing of warning level or worse in the source and the binaries; the
# two packages and their debug symbols are there, each file in its package,
# and zarp32-cli needs no Qt; the metadata validates and names the licence,
# the release and the desktop entry by the program's id; the declared
# dependencies cover the libraries the programs load; the manual page and the
# bash completion know every command and option the companion's own help
# lists; the programs unpacked from the packages start; and both packages
# install into a fresh Debian 12 root and work there, the companion alone
# without a Qt library.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
changes="$(realpath "$1")"
dir="$(dirname "$changes")"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
# The words of a text, one per line, sorted; for comparing sets.
words() { tr -s ' \n' '\n\n' | sed '/^$/d' | sort -u; }

version="$(sed -n 's/^Version: //p' "$changes")"
arch="$(sed -n 's/^Architecture: //p' "$changes")"
echo "-- the packages of $(basename "$changes")"
listed="$(sed -n '/^Files:/,/^[^ ]/s/^ .* \([^ ]*\.deb\)$/\1/p' "$changes" | sort)"
wanted="$(printf 'zarp32%s_%s_%s.deb\n' "" "$version" "$arch" -cli "$version" "$arch" -dbgsym "$version" "$arch" \
          -cli-dbgsym "$version" "$arch" | sort)"
[ "$listed" = "$wanted" ] || fail "the packages built are $(echo $listed), not $(echo $wanted)"
deb="$dir/zarp32_${version}_$arch.deb"
cli_deb="$dir/zarp32-cli_${version}_$arch.deb"
dsc="$dir/zarp32_$version.dsc"
for f in "$deb" "$cli_deb" "$dsc"; do
  [ -f "$f" ] || { echo "FAILED: no $f" >&2; exit 1; }
done

echo "-- lintian"
# Info tags are shown but pass. Kept on Debian 12:
# package-contains-documentation-outside-usr-share-doc for ZPASTE.TXT, which
# lies beside ZPASTE.COM so that both go onto the floppy together. One seen
# before: hardening-no-fortify-functions for usr/bin/zarp32, when its own code
# called no C library function that could be fortified (Qt does that work).
lintian --fail-on error,warning --display-info "$dsc" "$changes" || fail "lintian"

echo "-- the packages' fields"
field() { dpkg-deb -f "$1" "$2"; }
grep -qx "zarp32-cli (= $version)" <<<"$(field "$deb" Depends | sed 's/, */\n/g')" ||
  fail "zarp32 does not depend on zarp32-cli of its own version: $(field "$deb" Depends)"
for d in "$deb" "$cli_deb"; do
  grep -qx udisks2 <<<"$(field "$d" Recommends | sed 's/, */\n/g')" ||
    fail "$(basename "$d") does not recommend udisks2: $(field "$d" Recommends)"
done
if grep -qi 'qt' <<<"$(field "$cli_deb" Depends)"; then fail "zarp32-cli depends on Qt: $(field "$cli_deb" Depends)"; fi

dpkg-deb -x "$deb" "$tmp/root"
dpkg-deb -x "$cli_deb" "$tmp/root"
usr="$tmp/root/usr"
id="$(sed -n 's/^set(ZARP_APP_ID \(.*\))$/\1/p' "$root/CMakeLists.txt")"
[ -n "$id" ] || fail "cannot read the program's id from CMakeLists.txt"
echo "-- files"
in_package() {  # in_package DEB FILE...: each FILE (below /usr) is in DEB
  local d="$1" f contents
  shift
  contents="$(dpkg-deb -c "$d" | awk '{ print $6 }')"
  for f in "$@"; do
    grep -qxF "./usr/$f" <<<"$contents" || fail "$(basename "$d") lacks /usr/$f"
  done
}
in_package "$deb" bin/zarp32 share/zarp32/Zarp32.hlp "share/applications/$id.desktop" \
  share/icons/hicolor/scalable/apps/zarp32.svg share/man/man1/zarp32.1.gz "share/metainfo/$id.metainfo.xml" \
  share/doc/zarp32/copyright share/doc/zarp32/changelog.gz
in_package "$cli_deb" bin/zarp32-cli share/man/man1/zarp32-cli.1.gz share/bash-completion/completions/zarp32-cli \
  share/doc/zarp32-cli/copyright share/doc/zarp32-cli/changelog.gz share/zarp32/dos/ZPASTE.COM \
  share/zarp32/dos/ZPASTE.TXT
# The text for DOS has DOS's line ends, every one of them.
dostext="$usr/share/zarp32/dos/ZPASTE.TXT"
if [ -f "$dostext" ] && { [ "$(grep -c $'\r$' "$dostext")" != "$(wc -l <"$dostext")" ] || [ ! -s "$dostext" ]; }; then
  fail "/usr/share/zarp32/dos/ZPASTE.TXT has lines without CR LF"
fi
changelog_version="$(zcat "$usr/share/doc/zarp32/changelog.gz" | sed -n '1s/^zarp32 (\([^)]*\)).*/\1/p')"
[ "$changelog_version" = "$version" ] ||
  fail "the changelog's last entry is version '$changelog_version', the package $version"
project_version="$(sed -n 's/^project(Zarp32 VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")"
[ "$project_version" = "$version" ] || fail "the package is version $version, the project $project_version"
# The copyright file is machine-readable and gives the licence's text as LICENSE does.
copyright="$usr/share/doc/zarp32-cli/copyright"
cmp -s "$copyright" "$usr/share/doc/zarp32/copyright" || fail "the two packages' copyright files differ"
head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
# The standalone paragraph of the licence, its lines indented, "." for a blank one.
licence_text="$(awk '/^License: Expat$/ { grab = 1; text = ""; next }
                     grab && /^ / { text = text $0 "\n"; next } { grab = 0 } END { printf "%s", text }' "$copyright" |
                sed 's/^ //; s/^\.$//')"
[ "$licence_text" = "$(sed '1,4d' "$root/LICENSE")" ] ||
  fail "the copyright file's Expat text is not LICENSE's: $(diff <(echo "$licence_text") <(sed '1,4d' "$root/LICENSE"))"
grep -qx "Copyright: $(sed -n 's/^Copyright (c) //p' "$root/LICENSE")" "$copyright" ||
  fail "the copyright file does not name LICENSE's holders"

echo "-- dependencies"
# Every library a program loads belongs to a package the control file of its
# package names: those the loader maps at start-up and those the program opens
# when first needed, which it names by the loader's name for them
# ("libmount.so.1").
cache="$(ldconfig -p)"
for program in "$usr/bin/zarp32" "$usr/bin/zarp32-cli"; do
  case "$program" in */zarp32) depends="$(field "$deb" Depends)" ;; *) depends="$(field "$cli_deb" Depends)" ;; esac
  depended="$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")"
  opened="$(strings -a "$program" | grep -xE 'lib[[:alnum:]_+-]+\.so\.[0-9]+' | sort -u || true)"
  for lib in $(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }') $opened; do
    path="$(awk -v l="$lib" '$1 == l && !seen { print $NF; seen = 1 }' <<<"$cache")"
    owner=""
    # dpkg knows a file by the path its package gave, with or without /usr.
    real="$(realpath "$path")"
    for p in "$path" "$real" "${real#/usr}" "/usr$path"; do
      [ -n "$owner" ] || owner="$(dpkg -S "$p" 2>/dev/null | sed -n '1s/:.*//p' || true)"
    done
    if [ -z "$owner" ]; then
      fail "no package holds $lib, which ${program##*/} loads"
    elif ! grep -qxF "$owner" <<<"$depended"; then
      fail "${program##*/} loads $lib of $owner, which Depends does not name: $depends"
    fi
  done
done

echo "-- metadata and desktop entry"
desktop-file-validate "$usr/share/applications/$id.desktop" || fail "desktop-file-validate"
# validate-tree also checks that the launchable names a desktop entry of the tree.
appstreamcli validate-tree --no-net "$tmp/root" || fail "appstreamcli validate-tree"
metainfo=("$usr"/share/metainfo/*.metainfo.xml)
[ "${#metainfo[@]}" -eq 1 ] && [ "${metainfo[0]}" = "$usr/share/metainfo/$id.metainfo.xml" ] ||
  fail "not the one metainfo file $id.metainfo.xml: ${metainfo[*]}"
# Pedantic: not even a pedantic remark; notes of the info level are shown.
validate() {  # validate FILE: appstreamcli's pedantic validation, no warning or worse
  local out
  out="$(appstreamcli validate --pedantic --no-net --explain "$1" 2>&1)" || { fail "appstreamcli validate: $out"; return; }
  echo "$out"
  if grep -qE '^[WEP]: ' <<<"$out"; then fail "appstreamcli validate --pedantic of $(basename "$1"): $out"; fi
}
validate "${metainfo[0]}"
# The metadata's facts, read with the validator's own parser of the XML.
xml() { python3 -c 'import sys, xml.etree.ElementTree as E; r = E.parse(sys.argv[1]).getroot()
for e in r.findall(sys.argv[2]): print((e.text or "").strip() if len(sys.argv) < 4 else e.get(sys.argv[3], ""))' "$@"; }
m="${metainfo[0]}"
[ "$(xml "$m" id)" = "$id" ] || fail "the metadata's id is '$(xml "$m" id)', not $id"
[ "$(xml "$m" launchable)" = "$id.desktop" ] || fail "the launchable is '$(xml "$m" launchable)', not $id.desktop"
[ "$(xml "$m" project_license)" = MIT ] || fail "the project licence is '$(xml "$m" project_license)'"
[ "$(xml "$m" content_rating type)" = oars-1.1 ] || fail "no OARS content rating"
[ "$(xml "$m" releases/release version | head -n1)" = "$version" ] ||
  fail "the first release is '$(xml "$m" releases/release version | head -n1)', not $version"
[ -n "$(xml "$m" 'releases/release[1]/description/p')" ] || fail "the release $version has no description"
changelog_date="$(date -u -d "$(dpkg-parsechangelog -l "$root/debian/changelog" -S Date)" +%F)"
[ "$(xml "$m" releases/release date | head -n1)" = "$changelog_date" ] ||
  fail "the release's date is '$(xml "$m" releases/release date | head -n1)', the changelog's $changelog_date"
if grep -n '\.example\b' "$m"; then fail "the metadata names a placeholder .example address"; fi

# With a home, the metadata names it and shows the main window, the
# repository's file at the release tag.
home="https://zarp32.home.test/zarp32"
cmake -S "$root" -B "$tmp/with-home" -DZARP_TESTS=OFF -DZARP_HOMEPAGE="$home" >/dev/null ||
  fail "configure with a home"
m="$tmp/with-home/packaging/$id.metainfo.xml"
validate "$m"
[ "$(xml "$m" url)" = "$home" ] || fail "with a home, the metadata's address is '$(xml "$m" url)'"
shots="$(xml "$m" screenshots/screenshot/image)"
[ "$(wc -l <<<"$shots")" = 1 ] && [ -n "$shots" ] || fail "with a home, not one screenshot: $shots"
file="${shots#"$home"/raw/v"$version"/}"
if [ "$file" = "$shots" ] || [ ! -f "$root/$file" ]; then
  fail "screenshot $shots is no file of the repository at tag v$version"
else
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  read -r w3 w2 w1 w0 h3 h2 h1 h0 < <(od -An -tu1 -j16 -N8 "$root/$file")
  width=$(((w3 << 24) | (w2 << 16) | (w1 << 8) | w0))
  height=$(((h3 << 24) | (h2 << 16) | (h1 << 8) | h0))
  [ "$(xml "$m" screenshots/screenshot/image width)x$(xml "$m" screenshots/screenshot/image height)" = \
    "${width}x$height" ] || fail "screenshot $file is ${width}x$height, the metadata says otherwise"
fi

cli="$usr/bin/zarp32-cli"
help="$("$cli" --help)"
usage="$(sed -n '/zarp32-cli [a-z]/p' <<<"$help")"
commands="$(sed 's/.*zarp32-cli \([a-z]*\).*/\1/' <<<"$usage" | words)"
options_of() { grep "zarp32-cli $1\\b" <<<"$usage" | grep -o -- '--[a-z-]*' | words || true; }
all_options="$(sed -n '/^Options:/,/^$/p' <<<"$help" | grep -o -- '--[a-z-]*' | words)"
# Options no command's usage names, such as --help, stand alone.
lone_options="$(comm -23 <(echo "$all_options") <(grep -o -- '--[a-z-]*' <<<"$usage" | words))"
[ -n "$commands" ] && [ -n "$lone_options" ] || fail "cannot read the commands and options of: $help"

echo "-- manual pages"
for page in zarp32 zarp32-cli; do
  # man -l reads the page as installed; --warnings shows what groff finds wrong.
  if ! text="$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "$usr/share/man/man1/$page.1.gz" 2>"$tmp/warn" | col -bx)" ||
     [ -s "$tmp/warn" ]; then
    fail "man $page: $(cat "$tmp/warn")"
  fi
  printf '%s\n' "$text" >"$tmp/$page.txt"
done
short_options="$(sed -n '/^Options:/,/^$/p' <<<"$help" | grep -oE -- '(^| )-[a-zA-Z]\b' | words || true)"
for word in $commands $all_options $short_options; do
  grep -qE -- "(^|[^-[:alnum:]])$word([^-[:alnum:]]|$)" "$tmp/zarp32-cli.txt" ||
    fail "zarp32-cli(1) does not mention $word"
done
statuses="$(sed -n '/^Exit status:/,/^$/p' <<<"$help" | grep -oE '\b[0-9]+\b' | words || true)"
# Each status is the tag of a paragraph of its own.
page_statuses="$(sed -n '/^EXIT STATUS/,/^[A-Z]/p' "$tmp/zarp32-cli.txt" | grep -oE '^ +[0-9]+( |$)' | words || true)"
[ -n "$statuses" ] && [ "$statuses" = "$page_statuses" ] ||
  fail "exit statuses of --help: $(echo $statuses), of zarp32-cli(1): $(echo $page_statuses)"
grep -q 'DRIVE LETTERS' "$tmp/zarp32-cli.txt" || fail "zarp32-cli(1) does not explain the drive letters"

echo "-- bash completion"
# What bash-completion, looking in the package's share directory, offers for
# a command line whose last word is being completed.
complete_words() {
  HOME="$tmp/home" XDG_DATA_DIRS="$usr/share" bash --norc --noprofile -c '
    source /usr/share/bash-completion/bash_completion
    __load_completion zarp32-cli || { echo "not found" >&2; exit 3; }
    shopt -s extdebug
    function=$(complete -p zarp32-cli | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
    read -r _ _ file < <(declare -F "$function")
    [ "$file" = "$0" ] || { echo "loaded from $file" >&2; exit 3; }
    cd "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    "$function" zarp32-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"
  ' "$usr/share/bash-completion/completions/zarp32-cli" "$tmp/files" zarp32-cli "$@" | words
}
expect_completion() {
  local want="$1"
  shift
  local got
  got="$(complete_words "$@")" || true
  [ "$got" = "$(words <<<"$want")" ] ||
    fail "completing 'zarp32-cli $*': offered '$(echo $got)', expected '$(echo $want)'"
}
mkdir -p "$tmp/home" "$tmp/files/sets"
touch "$tmp/files/REPORT.TXT" "$tmp/files/REPORT.1" "$tmp/files/REPORT.2"
expect_completion "$commands" ""
expect_completion "$lone_options" -
for c in $commands; do
  expect_completion "$(options_of "$c")" "$c" -
done
presets="$(grep -o -- '--preset [0-9|]*' <<<"$usage" | head -n1 | cut -d' ' -f2 | tr '|' ' ')"
expect_completion "$presets" cut --preset ""
expect_completion "$presets" cut --preset=""
# The program refuses an option twice and --size beside --preset.
expect_completion "$(options_of cut | grep -vx -e --size -e --preset)" cut --size 650 -
expect_completion "$(options_of cut | grep -vx -e --dos)" cut --dos REPORT.TXT -
# Directories are offered by name; the slash is added when one is taken. A
# paste starts from a piece NAME.1.
expect_completion "REPORT.1 REPORT.2 REPORT.TXT sets" cut ""
expect_completion "REPORT.1 sets" paste ""
expect_completion "sets" paste REPORT.1 ""

echo "-- programs"
got="$("$cli" --version)" || fail "zarp32-cli --version"
[ "$got" = "zarp32-cli $version" ] || fail "zarp32-cli --version says '$got', the package is $version"
"$cli" drives >/dev/null || fail "zarp32-cli drives"
# The windowed program starts from the unpacked tree and runs until stopped.
rc=0
QT_QPA_PLATFORM=offscreen timeout 3 "$usr/bin/zarp32" >"$tmp/out" 2>&1 || rc=$?
[ "$rc" -eq 124 ] || fail "zarp32 ended by itself ($rc): $(cat "$tmp/out")"

echo "-- a fresh Debian 12 root"
# Both packages installed with apt, as a user installs them, into a root of
# Debian 12 with nothing else: the companion first, which must bring no Qt,
# then the windows. Recommends stay out, so both are tried without udisks2.
if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED: installing into a fresh Debian 12 root needs root (mmdebstrap's chroot mode)"
else
  fresh="$tmp/fresh"
  mkdir -p "$fresh"
  cat >"$fresh/cli.sh" <<'INSIDE'
set -e
zarp32-cli --version
zarp32-cli drives >/dev/null
mkdir -p /tmp/t/src /tmp/t/pieces /tmp/t/back
head -c 30017 /dev/urandom >/tmp/t/src/REPORT.TXT
zarp32-cli cut /tmp/t/src/REPORT.TXT /tmp/t/pieces --size 10 --no-prompt >/dev/null
[ "$(ls /tmp/t/pieces | tr '\n' ' ')" = "REPORT.1 REPORT.2 REPORT.3 REPORT.4 " ]
zarp32-cli paste /tmp/t/pieces/REPORT.1 /tmp/t/back --no-prompt >/dev/null
cmp /tmp/t/src/REPORT.TXT /tmp/t/back/REPORT.TXT
test -f /usr/share/man/man1/zarp32-cli.1.gz
test -f /usr/share/bash-completion/completions/zarp32-cli
echo "the companion cuts and pastes"
INSIDE
  # Run by mmdebstrap on the finished root, with /proc and /dev in it.
  cat >"$fresh/hook.sh" <<HOOK
set -u
r="\$1"
cp "$deb" "$cli_deb" "$fresh/cli.sh" "\$r/tmp/"
step() { chroot "\$r" sh -c "\$1" || echo "FAILED: \$1"; }
step "apt-get install -y --no-install-recommends /tmp/$(basename "$cli_deb") >/dev/null"
chroot "\$r" dpkg-query -W -f='\${Package}\n' >"$fresh/cli-packages"
step "sh /tmp/cli.sh"
step "apt-get install -y --no-install-recommends /tmp/$(basename "$deb") >/dev/null"
step "mkdir -m 700 /tmp/run && QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=/tmp/run timeout 3 zarp32 >/tmp/out 2>&1; echo the windows ran until stopped: \\\$?; cat /tmp/out"
HOOK
  if ! mmdebstrap --variant=apt --mode=root --quiet --customize-hook="sh $fresh/hook.sh \"\$1\" >$fresh/log 2>&1" \
       bookworm /dev/null >"$fresh/mmdebstrap.log" 2>&1; then
    fail "mmdebstrap: $(tail -n 20 "$fresh/mmdebstrap.log")"
  fi
  cat "$fresh/log"
  if grep -q '^FAILED' "$fresh/log"; then fail "in the fresh root: $(grep '^FAILED' "$fresh/log")"; fi
  grep -qx "zarp32-cli $version" "$fresh/log" || fail "the companion installed in the fresh root did not start"
  grep -qx "the companion cuts and pastes" "$fresh/log" || fail "the companion did not cut and paste in the fresh root"
  grep -qx "the windows ran until stopped: 124" "$fresh/log" || fail "zarp32 did not keep running in the fresh root"
  if [ ! -s "$fresh/cli-packages" ]; then
    fail "no package list of the fresh root with the companion"
  elif grep -iE '^(lib)?qt' "$fresh/cli-packages"; then
    fail "installing zarp32-cli brought Qt"
  else
    echo "zarp32-cli came with $(wc -l <"$fresh/cli-packages") packages in all, none of Qt"
  fi
fi

if [ "$failures" -gt 0 ]; then
  echo "$failures package check(s) failed" >&2
  exit 1
fi
echo "packages $(basename "$deb") and $(basename "$cli_deb") are fine"
