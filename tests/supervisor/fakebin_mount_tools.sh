#!/usr/bin/env bash
# The mount stand-ins of sim/fakebin, seen as a script sees the real tools:
# outputs (with the logical paths the register matches), exit statuses, and
# what a mount does to the mount point's content.
set -uo pipefail
fakebin=$QV_SOURCE_DIR/sim/fakebin
root=$(mktemp -d /tmp/qvroot.XXXXXX)
holder=
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; rm -rf "$root"' EXIT
"$QV_SOURCE_DIR/sim/sandbox" "$root" >/dev/null
export QV_ROOT=$root
PATH=$fakebin:$PATH
ram=$root/mnt/ramdisk
fails=0

check() { # what expected actual
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected '$2', got '$3'"; fails=$((fails + 1)); fi
}
run() { "$@" 2>&1; echo "rc=$?"; }

echo "on the root file system" > "$ram/underneath"
check "not mounted" "/mnt/ramdisk is not a mountpoint rc=32" "$(run mountpoint "$ram" | tr '\n' ' ' | sed 's/ $//')"
check "quiet" "rc=32" "$(run mountpoint -q "$ram")"
check "missing path" "mountpoint: /nowhere: No such file or directory rc=1" \
  "$(run mountpoint "$root/nowhere" | tr '\n' ' ' | sed 's/ $//')"

check "mount" "rc=0" "$(run mount -t tmpfs -o size=16m tmpfs "$ram")"
check "mounted" "/mnt/ramdisk is a mountpoint rc=0" "$(run mountpoint "$ram" | tr '\n' ' ' | sed 's/ $//')"
check "a fresh tmpfs is empty" "" "$(ls -A "$ram")"
check "listing" "/dev/mmcblk0p2 on / type ext4 (rw,relatime)
tmpfs on /mnt/ramdisk type tmpfs (rw,size=16m)" "$(mount)"
echo /dev/mmcblk1p2 > "$root/var/lib/fakebin/root-device"
check "booted from the SD card" "/dev/mmcblk1p2 on / type ext4 (rw,relatime)" "$(mount -l | head -n 1)"
rm "$root/var/lib/fakebin/root-device"
echo "on the tmpfs" > "$ram/record"

# Mounts stack: the second hides the first until it goes.
check "second mount" "mount: tmpfs mounted on /mnt/ramdisk. rc=0" \
  "$(run mount -v -t tmpfs tmpfs "$ram" | tr '\n' ' ' | sed 's/ $//')"
check "second is empty" "" "$(ls -A "$ram")"
check "second umount" "umount: /mnt/ramdisk (tmpfs) unmounted rc=0" "$(run umount -v "$ram" | tr '\n' ' ' | sed 's/ $//')"
check "first is back" "on the tmpfs" "$(cat "$ram/record")"

# A mount in use is busy.
sleep 30 < "$ram/record" &
holder=$!
# Busy from the moment the holder has the file open.
for _ in $(seq 600); do
  [ "$(readlink "/proc/$holder/fd/0" 2>/dev/null)" = "$(readlink -f "$ram/record")" ] && break
  sleep 0.1
done
check "busy" "umount: /mnt/ramdisk: target is busy. rc=32" "$(run umount "$ram" | tr '\n' ' ' | sed 's/ $//')"
kill "$holder"; wait "$holder" 2>/dev/null; holder=

check "umount" "rc=0" "$(run umount "$ram")"
check "tmpfs content is gone, what it covered is back" "underneath" "$(ls -A "$ram")"
check "not mounted any more" "umount: /mnt/ramdisk: not mounted. rc=32" "$(run umount "$ram" | tr '\n' ' ' | sed 's/ $//')"

# Nothing outside the sandbox root, nothing but tmpfs.
check "outside the root" "rc=32" "$(run mount -t tmpfs tmpfs /mnt | tail -1)"
check "other types" "rc=32" "$(run mount -t vfat /dev/sda1 "$root/mnt" | tail -1)"
check "no mount point" "mount: /none: mount point does not exist. rc=32" \
  "$(run mount -t tmpfs tmpfs "$root/none" | tr '\n' ' ' | sed 's/ $//')"
check "without a sandbox root" "rc=1" "$(QV_ROOT= run mountpoint /mnt | tail -1)"

check "every call is logged" "mountpoint $ram" "$(head -1 "$root/var/log/fakebin.log")"
check "calls logged" 15 "$(wc -l < "$root/var/log/fakebin.log")"

# A drive: the stick is a folder under the root; what is written under the
# mount point stays on it after the unmount.
mkdir -p "$root/dev/sda1" "$root/media/sda1"
check "drive mount" "mount: /dev/sda1 mounted on /media/sda1. rc=0" \
  "$(run mount -v -o shortname=winnt "$root/dev/sda1" "$root/media/sda1" | tr '\n' ' ' | sed 's/ $//')"
check "drive is a mountpoint" "rc=0" "$(run mountpoint -q "$root/media/sda1")"
check "drive mounted twice" "rc=32" "$(run mount "$root/dev/sda1" "$root/media/sda1" | tail -1)"
mkdir -p "$root/media/sda1/Export" && echo "exported" > "$root/media/sda1/Export/log"
check "drive umount" "rc=0" "$(run umount "$root/media/sda1")"
check "written to the stick" "exported" "$(cat "$root/dev/sda1/Export/log")"
check "mount folder is a plain folder again" "yes" "$([ -d "$root/media/sda1" ] && [ ! -L "$root/media/sda1" ] && echo yes)"
check "missing drive" "mount: /media/sda1: special device /dev/sdb1 does not exist. rc=32" \
  "$(run mount "$root/dev/sdb1" "$root/media/sda1" | tr '\n' ' ' | sed 's/ $//')"

# "/" as the root is this machine, not a sandbox: refused before anything is
# logged or looked at.
check "root of / refused" "rc=1" "$(QV_ROOT=/ run mountpoint -q /mnt | tail -1)"
check "systemctl without a sandbox root" "rc=1" "$(QV_ROOT= run systemctl status mariadb | tail -1)"
check "systemctl with / as the root" "rc=1" "$(QV_ROOT=/ run systemctl is-active mariadb | tail -1)"
check "systemctl in the sandbox" "Unit nothing.service could not be found. rc=4" \
  "$(run systemctl status nothing | tr '\n' ' ' | sed 's/ $//')"
[ $fails -eq 0 ]
