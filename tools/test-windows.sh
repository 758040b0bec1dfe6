#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Zarp 32 contributors
# SPDX-License-Identifier: MIT

# The Windows pass: cross-builds the companion and the core tests for Windows
# (tools/build-windows.sh) and runs them under wine, headless, in a scratch
# prefix: the core test suites, then the companion beside the Linux build's
# (same source, same options): its pieces byte for byte the same, pasted back
# whole, Ctrl-C at a prompt, and a cut and a paste disk by disk with wine's
# drive A: pointed at another folder at each prompt, nothing of the program
# holding the disk while it asks for the next; the programs' resources and,
# with a Qt for Windows (which CI builds), the zip and its windowed program.
#   test-windows.sh [LINUX_ZARP32_CLI]   (build/cli/zarp32-cli unless given)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
linux_cli="$(realpath "${1:-$root/build/cli/zarp32-cli}")"
bash "$root/tools/setup.sh" windows
build="$root/build-windows"
# Without the windows, whether a Qt for Windows is there or not: the pass is
# the same on every machine, and its programs need no DLLs beside them.
ZARP_WINDOWS_GUI=0 bash "$root/tools/build-windows.sh" "$build"
exe="$build/cli/zarp32-cli.exe"

scratch="$(mktemp -d)"
export WINEPREFIX="$scratch/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "${ZARP_KEEP_SCRATCH:-}" ]; then echo "Left in $scratch"; else rm -rf "$scratch"; fi
}
trap cleanup EXIT
# The server stays up between the many short test programs, and so do wine's
# services, started here apart from every test's output: started by a test
# they would keep its pipes open past its end.
mkdir -p "$WINEPREFIX" "$scratch/work"
wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >/dev/null 2>&1
# Drive A: for the disk-by-disk trial below: a link in the prefix that the
# server reads when it starts, re-pointed at another folder for each disk.
drive_a="$WINEPREFIX/dosdevices/a:"
ln -s "$scratch/work/disk1" "$drive_a"
wineserver -k
wineserver -p </dev/null >/dev/null 2>&1
wineboot </dev/null >/dev/null 2>&1

echo "== The core tests under wine"
(cd "$root" && ctest --preset windows -j "$(nproc)")

echo "== The companion under wine beside the Linux build's"
passed=0
failed=0
check() {  # check WHAT COMMAND...: one line of the summary
  local what="$1"
  shift
  if "$@"; then
    passed=$((passed + 1))
    echo "ok: $what"
  else
    failed=$((failed + 1))
    echo "FAILED: $what"
  fi
}
win() { winepath -w "$1"; }
zarp() { wine "$exe" "$@"; }
logged() {  # logged LOG ARGS...: the companion, without input, into LOG
  local log="$1"
  shift
  # Started again only if wine gave up before the companion wrote a byte.
  "$root/tools/wine-test.sh" "$exe" "$@" </dev/null >"$log" 2>&1
}
linux_logged() {  # linux_logged LOG ARGS...: the Linux build's companion, so; its output shown when it fails
  local log="$1"
  shift
  "$linux_cli" "$@" </dev/null >"$log" 2>&1 || { cat "$log"; return 1; }
}

work="$scratch/work"
mkdir -p "$work/src"
# 3 pieces of 1450000 bytes and a short last one, and a name the DOS header shortens.
head -c 3000017 /dev/urandom >"$work/src/REPORT.TXT"
head -c 800123 /dev/urandom >"$work/src/LONGFILENAME.HTML"

same_pieces() {  # same_pieces DIR_A DIR_B: the same names, byte for byte
  [ "$(ls "$1")" = "$(ls "$2")" ] && [ -n "$(ls "$1")" ] || return 1
  local f
  for f in "$1"/*; do cmp -s "$f" "$2/$(basename "$f")" || return 1; done
}

round_trip() {  # round_trip NAME FILE STARTFILE [cut options...]
  local name="$1" file="$2" start="$3"
  shift 3
  local d="$work/$name"
  mkdir -p "$d/linux" "$d/windows" "$d/back" "$d/back-linux"
  check "$name: cut by the Linux build" linux_logged "$d/linux.log" cut "$work/src/$file" "$d/linux" --no-prompt "$@"
  check "$name: cut" logged "$d/windows.log" cut "$(win "$work/src/$file")" "$(win "$d/windows")" --no-prompt "$@"
  check "$name: the pieces are the Linux build's, byte for byte" same_pieces "$d/linux" "$d/windows"
  check "$name: pasted back" logged "$d/paste.log" paste "$(win "$d/windows/$start")" "$(win "$d/back")" --no-prompt
  check "$name: the joined file is the source" cmp -s "$work/src/$file" "$d/back/$(basename "$(ls "$d/back")")"
  check "$name: the Linux build's pieces paste back too" \
    logged "$d/paste-linux.log" paste "$(win "$d/linux/$start")" "$(win "$d/back-linux")" --no-prompt
  check "$name: ... to the same file" same_pieces "$d/back" "$d/back-linux"
}
round_trip windows-header REPORT.TXT REPORT.1
round_trip dos-header LONGFILENAME.HTML LONGFILE.1 --dos --size 300
round_trip preset-360 REPORT.TXT REPORT.1 --preset 360

# A program under wine waiting at a prompt, fed through a FIFO.
start_prompted() {  # start_prompted LOG ARGS...: sets pid; fd 3 types into it
  local log="$1"
  shift
  rm -f "$scratch/in"
  mkfifo "$scratch/in"
  zarp "$@" <"$scratch/in" >"$log" 2>&1 &
  pid=$!
  exec 3>"$scratch/in"
}
wait_for() {  # wait_for LOG TEXT COUNT: until TEXT stands COUNT times in LOG
  local i
  for i in $(seq 1 300); do
    [ "$(grep -o -F "$2" "$1" | wc -l)" -ge "$3" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
finish() {  # finish: closes the input; rc is the exit status
  exec 3>&-
  rc=0
  wait "$pid" || rc=$?
}

# Ctrl-C at a prompt: SIGINT is what wine turns into the console's Ctrl-C.
mkdir -p "$work/cancel"
log="$work/cancel.log"
start_prompted "$log" cut "$(win "$work/src/REPORT.TXT")" "$(win "$work/cancel")"
wait_for "$log" "Press Enter" 1 || true
kill -INT "$pid" || true
finish
check "Ctrl-C at a prompt cancels: exit status 130" [ "$rc" = 130 ]
check "... with \"Cancelled.\"" grep -q "^Cancelled\." "$log"
check "... before any piece" [ -z "$(ls "$work/cancel")" ]

# Disk by disk: drive A: is pointed at another folder for each disk; a link
# to nothing is a drive without a disk.
insert() { ln -sfn "$1" "$drive_a"; }
unheld() {  # unheld DIR: no process (the program, wine's server) has a file or its directory under DIR
  local link held=0
  for link in /proc/[0-9]*/fd/* /proc/[0-9]*/cwd; do
    case "$(readlink "$link" 2>/dev/null)" in
      "$1"/* | "$1") echo "held: $link -> $(readlink "$link")"; held=1 ;;
    esac
  done
  [ "$held" = 0 ]
}
for k in 1 2 3; do mkdir -p "$work/disk$k"; done

log="$work/disks-cut.log"
insert "$work/disk1"
start_prompted "$log" cut "$(win "$work/src/REPORT.TXT")" 'A:\'
ok=true
wait_for "$log" "Press Enter" 1 || ok=false
printf '\n' >&3                       # piece 1 onto disk 1
wait_for "$log" "Press Enter" 2 || ok=false
check "cut: nothing holds disk 1 at the prompt for disk 2" unheld "$work/disk1"
insert "$work/no-disk"
printf '\n' >&3
wait_for "$log" "Try again? [y/n]" 1 || ok=false
check "cut: without a disk the space check asks to try again" \
  grep -q -F "There is not enough space on the target drive. Try again?" "$log"
insert "$work/disk2"
printf 'y\n' >&3                      # the prompt for disk 2 again
wait_for "$log" "Press Enter" 3 || ok=false
printf '\n' >&3
wait_for "$log" "Press Enter" 4 || ok=false
check "cut: nothing holds disk 2 at the prompt for disk 3" unheld "$work/disk2"
insert "$work/disk3"
printf '\n' >&3
finish
check "cut: three disks, exit status 0" test "$ok" = true -a "$rc" = 0
one_piece_each() {  # each disk holds its own piece only, as the Linux build cut it
  local k
  for k in 1 2 3; do
    [ "$(ls "$work/disk$k")" = "REPORT.$k" ] || return 1
    cmp -s "$work/disk$k/REPORT.$k" "$work/windows-header/linux/REPORT.$k" || return 1
  done
}
check "cut: each disk holds its piece, the Linux build's" one_piece_each

log="$work/disks-paste.log"
mkdir -p "$work/joined"
insert "$work/disk1"
start_prompted "$log" paste 'A:\REPORT.1' "$(win "$work/joined")"
ok=true
for k in 2 3; do
  wait_for "$log" "Press Enter" $((k - 1)) || ok=false
  [ "$k" != 2 ] || check "paste: nothing holds disk 1 at the prompt for disk 2" unheld "$work/disk1"
  insert "$work/disk$k"
  printf '\n' >&3
done
finish
check "paste: three disks, exit status 0" test "$ok" = true -a "$rc" = 0
check "paste: the joined file is the source" cmp -s "$work/src/REPORT.TXT" "$work/joined/REPORT.TXT"

echo "== The Windows programs' resources and the zip's notices"
# Always: the companion's subsystem, icon and version, and the notices made
# from the system's own mingw-w64 DLLs and font.
check "zarp32-cli.exe: a console program with its icon and version" \
  python3 "$root/tests/package/check_windows.py" exe "$exe"
check "the notices name each bundled file with its licence" python3 "$root/tests/package/check_windows.py" notices
check "tools/build-windows-qt.sh adds source lists only where none are, and says so" \
  python3 "$root/tests/package/check_windows.py" sources
# The windowed program and the zip need a Qt for Windows, built once into a
# cache (tools/build-windows-qt.sh, about six minutes on 15 processors). CI
# builds it when it is missing; elsewhere ZARP_WINDOWS_QT_BUILD=1 does.
qt="${ZARP_WINDOWS_QT:-$(bash "$root/tools/build-windows-qt.sh" --where)}"
build_qt="${ZARP_WINDOWS_QT_BUILD:-}"
small=""
if [ -z "$build_qt" ]; then
  build_qt=0
  if [ "${CI:-}" = true ]; then
    # Most of an hour on two processors, which would leave CI's time to the
    # build of a library rather than to the tests: such a machine skips it.
    if [ "$(nproc)" -ge 6 ]; then build_qt=1; else small=" (not built by CI on $(nproc) processors)"; fi
  fi
fi
if [ ! -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ] && [ "$build_qt" = 1 ]; then
  echo "Building Qt for Windows into $qt"
  ZARP_WINDOWS_QT="$qt" bash "$root/tools/build-windows-qt.sh"
fi
if [ -f "$qt/lib/cmake/Qt6/Qt6Config.cmake" ]; then
  zip="$(ZARP_WINDOWS_QT="$qt" bash "$root/tools/package-windows.sh" "$root/build-windows-qt" "$scratch/zip")"
  check "the zip: licence, notices, readme; zarp32.exe a GUI program with icon, version and manifest" \
    python3 "$root/tests/package/check_windows.py" zip "$zip"
  # The windowed program from the unpacked zip starts under wine and runs
  # until stopped, on a display of its own: wine makes windows of its own even
  # for Qt's offscreen platform.
  python3 -m zipfile -e "$zip" "$scratch/zip"
  unpacked="$(find "$scratch/zip" -maxdepth 1 -mindepth 1 -type d -name 'zarp32-*')"
  rc=0
  (cd "$unpacked" && xvfb-run -a -s "-screen 0 1024x768x24" timeout 15 wine zarp32.exe \
     </dev/null >"$scratch/gui.log" 2>&1) || rc=$?
  check "zarp32.exe from the zip runs under wine until stopped" test "$rc" = 124
  [ "$rc" = 124 ] || cat "$scratch/gui.log"
else
  echo "SKIPPED: zarp32.exe and the zip: no Qt for Windows in $qt$small (tools/build-windows-qt.sh builds it;" \
       "ZARP_WINDOWS_QT_BUILD=1, or CI=true, makes this pass build it first)"
fi

echo "Windows pass: $passed passed, $failed failed"
[ "$failed" = 0 ]
