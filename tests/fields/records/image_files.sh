#!/usr/bin/env bash
# The record image files seen from outside: records_tool runs in a sandbox
# root, and this script looks at what it leaves on the RAM disk and on flash,
# checking every record with check_image.py (its own CRC).
set -euo pipefail
tool=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
check_image() { python3 "$here/check_image.py" "$@"; }
root=$(mktemp -d /tmp/qvroot.XXXXXX)
trap 'rm -rf "$root"' EXIT
"$QV_SOURCE_DIR/sim/sandbox" "$root" >/dev/null
export QV_ROOT=$root
ram=$root/mnt/ramdisk
flash=$root/var/ramdisk-backup
fails=0

check() { # what expected actual
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected '$2', got '$3'"; fails=$((fails + 1)); fi
}
size() { stat -c %s "$1" 2>/dev/null || echo missing; }
byte_at() { od -An -tu1 -j "$2" -N 1 "$1" | tr -d ' '; }
u32_at() { od -An -tu4 -j "$2" -N 4 "$1" | tr -d ' '; }
files() { (cd "$1" && ls QVRKxCal.* 2>/dev/null | tr '\n' ' '); }

# First start on empty disks: blank images everywhere, every record damaged,
# and the register in calibration mode (exactly that bit).
out=$("$tool" start)
check "first start" "damaged 1 registerState 0x80000000 errors 1" "$out"
for d in "$ram" "$flash"; do
  check "blank image size in $d" 144924 "$(size "$d/QVRKxCal.bin")"
  check "blank previous image in $d" 144924 "$(size "$d/QVRKxCal.tmp")"
done
check "blank image is 0xFF" 255 "$(byte_at "$ram/QVRKxCal.bin" 4)"

# Clear All: every record and shadow sound, on both drives, each at its offset.
"$tool" clear-all >/dev/null
for d in "$ram" "$flash"; do
  check "image size after Clear All in $d" 144924 "$(size "$d/QVRKxCal.bin")"
  if check_image "$d/QVRKxCal.bin"; then echo "ok   every record sound in $d"; else echo "FAIL records in $d"; fails=$((fails + 1)); fi
  check "files in $d" "QVRKxCal.bin QVRKxCal.tmp " "$(files "$d")"
done
img=$flash/QVRKxCal.bin
check "I/O-board record in calibration mode" 2147483648 "$(u32_at "$img" $((44568 + 132)))"
check "tank 12 name" "Tank 12" "$(dd if="$img" bs=1 skip=$((9680 + 316 + 11 * 2728 + 2698)) count=7 2>/dev/null)"
check "product 3 calibration index" 3 "$(byte_at "$img" $((2048 + 3 * 316 + 308)))"
check "service 16 recSize" 73 "$(u32_at "$img" $((46668 + 16 * 76 + 12)))"
check "ticket status bytes cleared" "0 0 0 0" \
  "$(byte_at "$img" 88596) $(byte_at "$img" 91751) $(byte_at "$img" 96616) $(byte_at "$img" 106877)"
check "start after Clear All" "damaged 0 registerState 0x80000000 errors 0" "$("$tool" start)"

# A changed field survives a restart; the RAM disk reaches flash as the
# supervisor copies it when the program stops.
"$tool" set-sale 4711 >/dev/null
check "the previous image is kept as .tmp" 1 "$(cmp -s "$ram/QVRKxCal.bin" "$ram/QVRKxCal.tmp"; echo $?)"
cp -f -r "$ram"/* "$flash"/
check "sale number after restart" "4711" "$("$tool" values | sed -n 's/.*sale \([0-9-]*\) .*/\1/p')"

# A damaged record: one byte of product 0's CalibrationDataWM (the active
# product) changed on flash. It reads as damaged, the register goes into
# calibration mode, and Rebuild replaces only that record.
printf '\x42' | dd of="$flash/QVRKxCal.bin" bs=1 seek=$((2048 + 100)) conv=notrunc 2>/dev/null
check "start with a damaged record" "damaged 1 registerState 0x80000000 errors 1" "$("$tool" start)"
"$tool" rebuild >/dev/null
if check_image "$flash/QVRKxCal.bin"; then echo "ok   Rebuild mends the record"; else echo "FAIL Rebuild"; fails=$((fails + 1)); fi
check "Rebuild keeps other values" "4711" "$("$tool" values | sed -n 's/.*sale \([0-9-]*\) .*/\1/p')"

# An image of the wrong size beside a complete previous image: the previous
# image is taken.
cp "$flash/QVRKxCal.bin" "$root/good.bin"
"$tool" set-sale 5000 0 >/dev/null
truncate -s 144923 "$flash/QVRKxCal.bin"
check "wrong size: previous image" "4711" "$("$tool" values | sed -n 's/.*sale \([0-9-]*\) .*/\1/p')"
check "wrong size: file replaced" 144924 "$(size "$flash/QVRKxCal.bin")"

# An image of the wrong size and nothing beside it: a blank image, every
# record damaged, calibration mode.
rm -f "$flash"/QVRKxCal.*
printf 'short' > "$flash/QVRKxCal.bin"
check "wrong size alone" "damaged 1 registerState 0x80000000 errors 1" "$("$tool" start)"
check "wrong size alone: blank image" 255 "$(byte_at "$flash/QVRKxCal.bin" 4)"

# Leftovers of an interrupted save, each state between the renames: the
# complete .new holds the newest image and is taken by the next read.
for state in "bin new" "tmp new" "bin tmp new"; do
  rm -f "$flash"/QVRKxCal.*
  for f in $state; do
    case $f in
      new) cp "$root/good.bin" "$flash/QVRKxCal.new" ;;
      *) head -c 144924 /dev/zero | tr '\0' '\377' > "$flash/QVRKxCal.$f" ;;
    esac
  done
  check "leftover {$state}: newest image" "damaged 0 registerState 0x80000000 errors 0" "$("$tool" start)"
  check "leftover {$state}: files" "QVRKxCal.bin QVRKxCal.tmp " "$(files "$flash")"
done

# A half-written .tmp (a save cut short while writing) is ignored.
cp "$root/good.bin" "$flash/QVRKxCal.bin"
head -c 1000 "$root/good.bin" > "$flash/QVRKxCal.tmp"
check "half-written .tmp" "damaged 0 registerState 0x80000000 errors 0" "$("$tool" start)"

[ "$fails" -eq 0 ]
