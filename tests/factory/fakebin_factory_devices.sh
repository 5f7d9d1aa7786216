#!/usr/bin/env bash
# The stand-ins of the factory test's device tools in sim/fakebin, seen as
# the register's shell steps see the real tools (paths under the sandbox
# root, as the register hands them over): their output, exit statuses and
# log lines for every case, of lsblk, fsck, hciconfig, hcitool, the ls
# wrapper on a mounted stick, and cansend and candump with real frames
# through the CAN broker.
set -uo pipefail
fakebin=$QV_SOURCE_DIR/sim/fakebin
can=$QV_BINARY_DIR/sim/can
root=$(mktemp -d /tmp/qvroot.XXXXXX)
broker=
dump=
cleanup() {
  for pid in $dump $broker; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
"$QV_SOURCE_DIR/sim/sandbox" "$root" >/dev/null
export QV_ROOT=$root
PATH=$fakebin:$PATH
log=$root/var/log/fakebin.log
fails=0

check() { # what expected actual
  if [ "$2" = "$3" ]; then echo "ok   $1"; else printf 'FAIL %s\n  expected: %s\n  actual:   %s\n' "$1" "$2" "$3"; fails=$((fails + 1)); fi
}
run() { "$@" 2>&1; echo "rc=$?"; }
# scenario TOOL CASE...: the cases the tool's calls play from now on.
scenario() {
  local tool=$1
  shift
  mkdir -p "$root/var/lib/fakebin/scenario"
  printf '%s\n' "$@" >"$root/var/lib/fakebin/scenario/$tool"
  rm -f "$root/var/lib/fakebin/scenario/$tool.used"
}
# logged: the log's lines since the last call, then a fresh log.
logged() { cat "$log" 2>/dev/null; rm -f "$log"; }
# Waits (generously) until a command's output equals the expected text.
await() { # expected command...
  local expected=$1
  shift
  for _ in $(seq 6000); do
    [ "$("$@" 2>/dev/null)" == "$expected" ] && return 0
    sleep 0.01
  done
  return 1
}
control() { echo "$1" | socat - "UNIX-CONNECT:$root/run/can/can0.ctl"; }

for tool in lsblk fsck hciconfig hcitool cansend candump ls; do
  check "$tool resolves into fakebin" "$fakebin/$tool" "$(command -v "$tool")"
done
logged >/dev/null

echo "== lsblk"
check "no stick" "lsblk: /dev/sda: not a block device
rc=32" "$(run lsblk "$root/dev/sda")"
mkdir -p "$root/dev/sda1" "$root/media/sda1"
echo "import me" >"$root/dev/sda1/a.txt"
check "a stick: the disk and its partition" "NAME   MAJ:MIN RM SIZE RO TYPE MOUNTPOINTS
sda        8:0  1 7.5G  0 disk
└─sda1     8:1  1 7.5G  0 part
rc=0" "$(run lsblk "$root/dev/sda")"
check "a partition asked alone" "NAME MAJ:MIN RM SIZE RO TYPE MOUNTPOINTS
sda1     8:1  1 7.5G  0 part
rc=0" "$(run lsblk "$root/dev/sda1")"
check "the mount point of a mounted stick" "NAME   MAJ:MIN RM SIZE RO TYPE MOUNTPOINTS
sda        8:0  1 7.5G  0 disk
└─sda1     8:1  1 7.5G  0 part /media/sda1
rc=0" "$(mount "$root/dev/sda1" "$root/media/sda1"; run lsblk "$root/dev/sda"; umount "$root/media/sda1")"
mkdir -p "$root/dev/mmcblk1p1" "$root/dev/mmcblk1p2"
: >"$root/dev/mtdblock3"
check "an SD card with two partitions" "NAME        MAJ:MIN RM SIZE RO TYPE MOUNTPOINTS
mmcblk1      179:24  0 7.4G  0 disk
├─mmcblk1p1  179:25  0 7.4G  0 part
└─mmcblk1p2  179:26  0 7.4G  0 part
rc=0" "$(LC_ALL=C run lsblk "$root/dev/mmcblk1")"
check "the MTD flash" "NAME      MAJ:MIN RM SIZE RO TYPE MOUNTPOINTS
mtdblock3    31:3  0   8M  0 disk
rc=0" "$(run lsblk "$root/dev/mtdblock3")"
check "one missing among others" "lsblk: /dev/sdb: not a block device
NAME MAJ:MIN RM SIZE RO TYPE MOUNTPOINTS
sda1     8:1  1 7.5G  0 part
rc=64" "$(run lsblk "$root/dev/sdb" "$root/dev/sda1")"
check "logged" "lsblk $root/dev/sda
lsblk $root/dev/sda
lsblk $root/dev/sda1
mount $root/dev/sda1 $root/media/sda1
lsblk $root/dev/sda
umount $root/media/sda1
lsblk $root/dev/mmcblk1
lsblk $root/dev/mtdblock3
lsblk $root/dev/sdb $root/dev/sda1" "$(logged)"
rm -rf "$root/dev/mmcblk1p1" "$root/dev/mmcblk1p2" "$root/dev/mtdblock3"

echo "== fsck"
check "clean (the default)" "fsck from util-linux 2.38.1
fsck.fat 4.2 (2021-01-31)
/dev/sda1: 3 files, 12/7634 clusters
rc=0" "$(run fsck "$root/dev/sda1")"
scenario fsck error clean
check "a device that cannot be read" "fsck from util-linux 2.38.1
fsck.fat 4.2 (2021-01-31)
Got 0 bytes instead of 512 at 0
rc=4" "$(run fsck "$root/dev/sda1")"
check "then clean" "/dev/sda1: 3 files, 12/7634 clusters rc=0" "$(run fsck "$root/dev/sda1" | tail -n 2 | paste -sd' ')"
check "a missing device" "fsck from util-linux 2.38.1
fsck.ext2: No such file or directory while trying to open /dev/sdb1
Possibly non-existent device?
rc=8" "$(run fsck "$root/dev/sdb1")"
check "no checker for jffs2" "fsck from util-linux 2.38.1
fsck: fsck.jffs2: not found
fsck: error 2 while executing fsck.jffs2 for /dev/mtdblock3
rc=8" "$(run fsck -t jffs2 "$root/dev/mtdblock3")"
mount "$root/dev/sda1" "$root/media/sda1"
check "a mounted file system is refused" "fsck from util-linux 2.38.1
/dev/sda1 is mounted.
fsck.fat: cannot check a mounted file system.
rc=8" "$(run fsck "$root/dev/sda1")"
check "-M skips a mounted file system" "fsck from util-linux 2.38.1
rc=0" "$(run fsck -M "$root/dev/sda1")"

echo "== ls on a mounted stick"
listing=$(run ls "$root/media/sda1" -la)
check "lists the stick's files" "total a.txt rc=0" \
  "$(printf '%s\n' "$listing" | sed -n -e '1s/ .*//p' -e '/a\.txt$/s/.* //p' -e '/^rc=/p' | paste -sd' ')"
check "a plain ls lists the link" "sda1 -> $root/dev/sda1" "$(ls -l "$root/media" | sed -n 's/.* sda1 -> /sda1 -> /p')"
check "the same folder named another way" "total" "$(cd "$root/media" && ls -la sda1/ | sed -n '1s/ .*//p')"
check "outside a sandbox root" "$root/media/sda1 rc=0" "$(QV_ROOT='' run ls -d "$root/media/sda1" | paste -sd' ')"
umount "$root/media/sda1"
check "no longer mounted: a plain, empty folder" "total rc=0" \
  "$(run ls -la "$root/media/sda1" | sed -n -e '1s/ .*//p' -e '/a\.txt$/p' -e '/^rc=/p' | paste -sd' ')"
check "logged: only the listings of a mounted stick" "fsck $root/dev/sda1
fsck $root/dev/sda1
fsck $root/dev/sda1
fsck $root/dev/sdb1
fsck -t jffs2 $root/dev/mtdblock3
mount $root/dev/sda1 $root/media/sda1
fsck $root/dev/sda1
fsck -M $root/dev/sda1
ls $root/media/sda1 -la
ls -la sda1/
umount $root/media/sda1" "$(logged)"

echo "== hciconfig"
check "no adapter (the default): nothing listed" "rc=0" "$(run hciconfig)"
check "no adapter: hci0 up" "Can't get device info: No such device
rc=1" "$(run hciconfig hci0 up)"
hci_block() { # the state line
  printf 'hci0:\tType: Primary  Bus: USB\n\tBD Address: 00:1A:7D:DA:71:13  ACL MTU: 310:10  SCO MTU: 64:8\n\t%s \n' "$1"
}
scenario hciconfig running
check "up" "rc=0" "$(run hciconfig hci0 up)"
check "running" "$(hci_block "UP RUNNING")
	RX bytes:1174 acl:0 sco:0 events:60 errors:0
	TX bytes:3000 acl:0 sco:0 commands:60 errors:0

rc=0" "$(run hciconfig)"
scenario hciconfig down
check "down" "$(hci_block DOWN)
	RX bytes:574 acl:0 sco:0 events:30 errors:0
	TX bytes:368 acl:0 sco:0 commands:30 errors:0

rc=0" "$(run hciconfig)"
scenario hciconfig rumning
check "an unknown case is the test's error" "hciconfig (fakebin): unknown scenario 'rumning'
rc=2" "$(run hciconfig)"

echo "== hcitool"
check "no adapter (the default): dev" "Devices:
rc=0" "$(run hcitool dev)"
check "no adapter: scan" "Device is not available: No such device
rc=1" "$(run hcitool scan)"
scenario hcitool adapter adapter lonely
check "an adapter" "Devices:
	hci0	00:1A:7D:DA:71:13
rc=0" "$(run hcitool dev)"
check "a scan finds a device" "Scanning ...
	5C:F3:70:8B:12:4E	Factory Phone
rc=0" "$(run hcitool scan)"
check "a scan finds nothing" "Scanning ...
rc=0" "$(run hcitool scan)"
check "logged" "hciconfig
hciconfig hci0 up
hciconfig hci0 up
hciconfig
hciconfig
hciconfig
hcitool dev
hcitool scan
hcitool dev
hcitool scan
hcitool scan" "$(logged)"

echo "== cansend and candump through the broker"
check "no build folder" "candump: QV_BINARY_DIR is not set (the build folder that holds sim/can/can-dump)
rc=1" "$(QV_BINARY_DIR='' run candump -n 5 can0)"
check "no broker" "rc=1" "$(run cansend can0 500#00 | tail -n 1)"
"$can/can-broker" >"$root/broker.out" 2>&1 &
broker=$!
await ok control ping || { echo "FAIL: the broker did not come up"; exit 1; }
candump -T 50000 -n 5 can0 >"$root/plain.dump" 2>&1 &
dump=$!
await 1 control clients || echo "FAIL: candump did not join the bus"
check "silent on success" "" "$(cansend can0 500#1E.10.20.30.40.50.60.70 2>&1)"
cansend can0 12345678#11.22
cansend can0 7FF#R3
cansend can0 123#
control "error busoff" >/dev/null
cansend can0 500#1E10203040506070
wait $dump
rc=$?
check "candump's default lines, no error frame; -n 5 ends it" "  can0  500   [8]  1E 10 20 30 40 50 60 70
  can0  12345678   [2]  11 22
  can0  7FF   [3]  remote request
  can0  123   [0]  
  can0  500   [8]  1E 10 20 30 40 50 60 70 rc=0" "$(cat "$root/plain.dump") rc=$rc"
candump -L -n 1 can0 >"$root/log.dump" &
dump=$!
await 1 control clients || echo "FAIL: candump -L did not join the bus"
cansend can0 1B0#A14C09000A000000
wait $dump
check "-L gives candump -L lines" "can0 1B0#A14C09000A000000" "$(sed -e 's/^([0-9]*\.[0-9]*) //' "$root/log.dump")"
check "-T ends a silent dump" "rc=0" "$(timeout 60 candump -T 300 can0 2>&1; echo "rc=$?")"
check "another option gives the usage" "Usage: candump [options] <CAN interface>+ rc=1" \
  "$(run candump -x can0 | sed -n -e 1p -e '$p' | paste -sd' ')"
check "cansend takes one frame" "Usage: cansend <device> <can_frame>. rc=1" \
  "$(run cansend can0 123#00 124#00 | sed -n -e 2p -e '$p' | paste -sd' ')"
check "cansend refuses what is no frame" "1" "$(cansend can0 1B00#00 2>/dev/null; echo $?)"
candump -n 5 can0 >"$root/gone.dump" 2>"$root/gone.err" &
dump=$!
await 1 control clients || echo "FAIL: candump did not join the bus"
cansend can0 500#1E.10.20.30.40.50.60.70
cansend can0 500#1E.10.20.30.40.50.60.70
dump_lines() { wc -l <"$root/gone.dump"; }
await 2 dump_lines || echo "FAIL: the two frames did not come"
kill "$broker"
wait "$broker" 2>/dev/null
broker=
wait $dump
rc=$?
dump=
check "the broker gone mid-dump: exit 1, the lines so far" "rc=1 2 read: Network is down" \
  "rc=$rc $(dump_lines) $(cat "$root/gone.err")"
check "logged" "candump -n 5 can0
cansend can0 500#00
candump -T 50000 -n 5 can0
cansend can0 500#1E.10.20.30.40.50.60.70
cansend can0 12345678#11.22
cansend can0 7FF#R3
cansend can0 123#
cansend can0 500#1E10203040506070
candump -L -n 1 can0
cansend can0 1B0#A14C09000A000000
candump -T 300 can0
candump -x can0
cansend can0 123#00 124#00
cansend can0 1B00#00
candump -n 5 can0
cansend can0 500#1E.10.20.30.40.50.60.70
cansend can0 500#1E.10.20.30.40.50.60.70" "$(logged)"

[ "$fails" = 0 ] || { echo "$fails check(s) failed"; exit 1; }
echo "PASS"
