#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 Zarp 32 contributors
# SPDX-License-Identifier: MIT

# Runs a command inside a desktop's disk stack of its own: a private mount
# namespace with fresh /run, /var/lib/udisks2 and /media and an overlay on
# /dev, a system bus (dbus-daemon with its own configuration), udev
# (systemd-udevd, without which udisks2 ignores loop devices) and udisks2.
# Nothing of it is seen outside or outlives the command: the daemons are
# ended by their pids and the loop devices the command left are detached.
# Needs root. Where it cannot be had, exits 77 with the reason, which CTest
# reports as a skip.
#
#   stack.sh COMMAND [ARGS...]
set -u

skip() {
  echo "SKIPPED: the private disk stack cannot run here: $*"
  exit 77
}

if [ -z "${ZARP_STACK_INNER:-}" ]; then
  [ "$(id -u)" -eq 0 ] || skip "it needs root (mount namespaces, loop devices)"
  for tool in unshare dbus-daemon udevadm udisksctl mkfs.ext4 losetup; do
    command -v "$tool" >/dev/null || skip "$tool is not installed"
  done
  udevd=""
  for p in /lib/systemd/systemd-udevd /usr/lib/systemd/systemd-udevd; do
    [ -x "$p" ] && udevd="$p" && break
  done
  [ -n "$udevd" ] || skip "systemd-udevd (udev) is not installed"
  udisksd=""
  for p in /usr/libexec/udisks2/udisksd /usr/lib/udisks2/udisksd; do
    [ -x "$p" ] && udisksd="$p" && break
  done
  [ -n "$udisksd" ] || skip "udisksd (udisks2) is not installed"
  [ -w /dev/loop-control ] || skip "there are no loop devices (/dev/loop-control)"
  unshare --mount --propagation private true 2>/dev/null || skip "a private mount namespace is refused"
  ZARP_STACK_INNER=1 ZARP_UDEVD="$udevd" ZARP_UDISKSD="$udisksd" \
    exec unshare --mount --propagation private bash "$0" "$@"
fi

# From here on in the private namespace.
scratch="$(mktemp -d /tmp/zarp-stack.XXXXXX)" || skip "no scratch directory"
log="$scratch.log"
pids=()

cleanup() {
  # The loop devices are the machine's: those on our images are let go first.
  for f in /sys/block/loop*/loop/backing_file; do
    [ -r "$f" ] || continue
    case "$(cat "$f" 2>/dev/null)" in
      "$scratch"/*)
        dev="/dev/$(basename "$(dirname "$(dirname "$f")")")"
        grep -q "^$dev " /proc/mounts && umount "$dev" 2>/dev/null
        losetup -d "$dev" 2>/dev/null
        ;;
    esac
  done
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    kill "${pids[i]}" 2>/dev/null
  done
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    for _ in $(seq 50); do
      kill -0 "${pids[i]}" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL "${pids[i]}" 2>/dev/null
    wait "${pids[i]}" 2>/dev/null
  done
  umount -R /media /var/lib/udisks2 2>/dev/null
  umount -l /dev /run "$scratch" 2>/dev/null
  rmdir "$scratch" 2>/dev/null
  rm -f "$log"
}
trap cleanup EXIT

refused() {
  echo "SKIPPED: the private disk stack cannot run here: $*"
  [ -s "$log" ] && tail -n 20 "$log"
  exit 77
}

mount -t tmpfs -o mode=0755 zarp-stack "$scratch" || refused "tmpfs mount refused"
mkdir -p "$scratch"/dev/upper "$scratch"/dev/work "$scratch"/keep/pts "$scratch"/keep/shm "$scratch"/images
# /dev keeps the machine's device nodes below an overlay, so that what udev
# writes there (links, permissions) stays in here; its pts and shm come along.
mount --rbind /dev/pts "$scratch"/keep/pts && mount --rbind /dev/shm "$scratch"/keep/shm ||
  refused "cannot keep /dev/pts and /dev/shm"
mount -t overlay zarp-dev -o lowerdir=/dev,upperdir="$scratch"/dev/upper,workdir="$scratch"/dev/work /dev ||
  refused "overlay on /dev refused"
mount --move "$scratch"/keep/pts /dev/pts && mount --move "$scratch"/keep/shm /dev/shm ||
  refused "cannot move /dev/pts and /dev/shm back"
mount -t tmpfs -o mode=0755 zarp-run /run || refused "tmpfs on /run refused"
mkdir -p /var/lib/udisks2 /media /run/dbus
mount -t tmpfs -o mode=0700 zarp-udisks /var/lib/udisks2 || refused "tmpfs on /var/lib/udisks2 refused"
mount -t tmpfs -o mode=0755 zarp-media /media || refused "tmpfs on /media refused"

# The disk images of the tests are the user's disks, as a stick on a plug is:
# udisks2 neither counts them as the machine's nor keeps them from a desktop's
# automounter. Every other loop device on the machine stays a system device.
mkdir -p /run/udev/rules.d
cat >/run/udev/rules.d/90-zarp-stack.rules <<EOF
SUBSYSTEM=="block", KERNEL=="loop*", ATTR{loop/backing_file}=="$scratch/images/*", ENV{UDISKS_SYSTEM}="0", ENV{UDISKS_AUTO}="1"
EOF

cat >"$scratch"/bus.conf <<'EOF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <auth>EXTERNAL</auth>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <policy context="default">
    <allow user="*"/>
    <deny own="*"/>
    <deny send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_requested_reply="true" send_type="method_return"/>
    <allow send_requested_reply="true" send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow receive_type="signal"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus.Introspectable"/>
    <allow send_destination="org.freedesktop.DBus" send_interface="org.freedesktop.DBus.Properties"/>
  </policy>
  <!-- The services' own policies, udisks2's among them. -->
  <includedir>/usr/share/dbus-1/system.d</includedir>
</busconfig>
EOF

# The policy is the system bus's default, but the configuration names no
# service directory, so nothing is started on demand: polkitd stays out even
# where it is installed, and udisks2 then lets root alone do what it asks.
dbus-daemon --config-file="$scratch"/bus.conf --nofork --nopidfile >>"$log" 2>&1 &
pids+=($!)
"$ZARP_UDEVD" >>"$log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do
  [ -S /run/dbus/system_bus_socket ] && udevadm control --ping >/dev/null 2>&1 && break
  sleep 0.05
done
[ -S /run/dbus/system_bus_socket ] || refused "the system bus did not come up"
udevadm control --ping >/dev/null 2>&1 || refused "udev did not come up"
"$ZARP_UDISKSD" >>"$log" 2>&1 &
pids+=($!)
export DBUS_SYSTEM_BUS_ADDRESS=unix:path=/run/dbus/system_bus_socket
for _ in $(seq 100); do
  udisksctl status >/dev/null 2>&1 && break
  sleep 0.05
done
udisksctl status >/dev/null 2>&1 || refused "udisks2 did not come up"

ZARP_DESKTOP_STACK="$scratch/images" "$@"
status=$?
exit "$status"
