#!/usr/bin/env bash
# Checks a built Debian package: check.sh DEB. lintian finds nothing of
# warning level or worse; the metadata and the desktop entry validate; the
# declared dependencies cover the libraries the programs load; the manual page
# and the bash completion know every command and option the companion's own
# help lists; the programs unpacked from the package start.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
deb="$(realpath "$1")"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
# The words of a text, one per line, sorted; for comparing sets.
words() { tr -s ' \n' '\n\n' | sed '/^$/d' | sort -u; }

echo "-- lintian"
# Info tags are shown but pass. Those seen on Debian 12:
# hardening-no-fortify-functions for usr/bin/zarp32, whose own code calls no
# C library function that could be fortified (Qt does that work), and
# package-contains-documentation-outside-usr-share-doc for ZPASTE.TXT, which
# lies beside ZPASTE.COM so that both go onto the floppy together.
lintian --fail-on error,warning --display-info "$deb" || fail "lintian"

dpkg-deb -x "$deb" "$tmp/root"
usr="$tmp/root/usr"
version="$(dpkg-deb -f "$deb" Version)"

echo "-- files"
for f in bin/zarp32 bin/zarp32-cli share/zarp32/Zarp32.hlp share/applications/zarp32.desktop \
         share/icons/hicolor/scalable/apps/zarp32.svg share/man/man1/zarp32.1.gz \
         share/man/man1/zarp32-cli.1.gz share/bash-completion/completions/zarp32-cli \
         share/doc/zarp32/copyright share/doc/zarp32/changelog.gz \
         share/zarp32/dos/ZPASTE.COM share/zarp32/dos/ZPASTE.TXT; do
  [ -f "$usr/$f" ] || fail "the package lacks /usr/$f"
done
# The text for DOS has DOS's line ends, every one of them.
dostext="$usr/share/zarp32/dos/ZPASTE.TXT"
if [ -f "$dostext" ] && { [ "$(grep -c $'\r$' "$dostext")" != "$(wc -l <"$dostext")" ] || [ ! -s "$dostext" ]; }; then
  fail "/usr/share/zarp32/dos/ZPASTE.TXT has lines without CR LF"
fi
changelog_version="$(zcat "$usr/share/doc/zarp32/changelog.gz" | sed -n '1s/^zarp32 (\([^)]*\)).*/\1/p')"
[ "$changelog_version" = "$version" ] ||
  fail "the changelog's last entry is version '$changelog_version', the package $version"

echo "-- dependencies"
# Every library a program loads belongs to a package the control file names:
# those the loader maps at start-up and those the program opens when first
# needed, which it names by the loader's name for them ("libmount.so.1").
depends="$(dpkg-deb -f "$deb" Depends)"
depended="$(sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends")"
cache="$(ldconfig -p)"
for program in "$usr/bin/zarp32" "$usr/bin/zarp32-cli"; do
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
desktop-file-validate "$usr/share/applications/zarp32.desktop" || fail "desktop-file-validate"
# validate-tree also checks that the launchable names a desktop entry of the tree.
appstreamcli validate-tree --no-net "$tmp/root" || fail "appstreamcli validate-tree"
metainfo=("$usr"/share/metainfo/*.metainfo.xml)
[ "${#metainfo[@]}" -eq 1 ] && [ -f "${metainfo[0]}" ] || fail "not one metainfo file: ${metainfo[*]}"
# The screenshots are the repository's files at the release tag.
shots="$(grep -o '<image[^>]*>[^<]*</image>' "${metainfo[0]}" || true)"
[ -n "$shots" ] || fail "the metadata names no screenshot"
while read -r shot; do
  [ -n "$shot" ] || continue
  url="$(sed 's/.*>\(.*\)<.*/\1/' <<<"$shot")"
  file="${url#*/raw/v"$version"/}"
  if [ "$file" = "$url" ] || [ ! -f "$root/$file" ]; then
    fail "screenshot $url is no file of the repository at tag v$version"
    continue
  fi
  # A PNG's width and height are the big-endian words at bytes 16 and 20.
  read -r w3 w2 w1 w0 h3 h2 h1 h0 < <(od -An -tu1 -j16 -N8 "$root/$file")
  width=$(((w3 << 24) | (w2 << 16) | (w1 << 8) | w0))
  height=$(((h3 << 24) | (h2 << 16) | (h1 << 8) | h0))
  grep -q "width=\"$width\" height=\"$height\"" <<<"$shot" ||
    fail "screenshot $file is ${width}x$height, the metadata says: $shot"
done <<<"$shots"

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

if [ "$failures" -gt 0 ]; then
  echo "$failures package check(s) failed" >&2
  exit 1
fi
echo "package $(basename "$deb") is fine"
