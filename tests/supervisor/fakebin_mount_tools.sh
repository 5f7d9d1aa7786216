#!/usr/bin/env bash
# The mount stand-ins of sim/fakebin, seen as a script sees the real tools:
# outputs, exit statuses, and what a mount does to the mount point's content.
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
check "not mounted" "$ram is not a mountpoint rc=32" "$(run mountpoint "$ram" | tr '\n' ' ' | sed 's/ $//')"
check "quiet" "rc=32" "$(run mountpoint -q "$ram")"
check "missing path" "mountpoint: $root/nowhere: No such file or directory rc=1" \
  "$(run mountpoint "$root/nowhere" | tr '\n' ' ' | sed 's/ $//')"

check "mount" "rc=0" "$(run mount -t tmpfs -o size=16m tmpfs "$ram")"
check "mounted" "$ram is a mountpoint rc=0" "$(run mountpoint "$ram" | tr '\n' ' ' | sed 's/ $//')"
check "a fresh tmpfs is empty" "" "$(ls -A "$ram")"
check "listing" "tmpfs on $ram type tmpfs (rw,size=16m)" "$(mount)"
echo "on the tmpfs" > "$ram/record"

# Mounts stack: the second hides the first until it goes.
check "second mount" "mount: tmpfs mounted on $ram. rc=0" \
  "$(run mount -v -t tmpfs tmpfs "$ram" | tr '\n' ' ' | sed 's/ $//')"
check "second is empty" "" "$(ls -A "$ram")"
check "second umount" "umount: $ram unmounted rc=0" "$(run umount -v "$ram" | tr '\n' ' ' | sed 's/ $//')"
check "first is back" "on the tmpfs" "$(cat "$ram/record")"

# A mount in use is busy.
sleep 30 < "$ram/record" &
holder=$!
sleep 0.2
check "busy" "umount: $ram: target is busy. rc=32" "$(run umount "$ram" | tr '\n' ' ' | sed 's/ $//')"
kill "$holder"; wait "$holder" 2>/dev/null; holder=

check "umount" "rc=0" "$(run umount "$ram")"
check "tmpfs content is gone, what it covered is back" "underneath" "$(ls -A "$ram")"
check "not mounted any more" "umount: $ram: not mounted. rc=32" "$(run umount "$ram" | tr '\n' ' ' | sed 's/ $//')"

# Nothing outside the sandbox root, nothing but tmpfs.
check "outside the root" "rc=32" "$(run mount -t tmpfs tmpfs /mnt | tail -1)"
check "other types" "rc=32" "$(run mount -t vfat /dev/sda1 "$root/mnt" | tail -1)"
check "no mount point" "mount: $root/none: mount point does not exist. rc=32" \
  "$(run mount -t tmpfs tmpfs "$root/none" | tr '\n' ' ' | sed 's/ $//')"
check "without a sandbox root" "rc=1" "$(QV_ROOT= run mountpoint /mnt | tail -1)"

check "every call is logged" "mountpoint $ram" "$(head -1 "$root/var/log/fakebin.log")"
check "calls logged" 14 "$(wc -l < "$root/var/log/fakebin.log")"
[ $fails -eq 0 ]
