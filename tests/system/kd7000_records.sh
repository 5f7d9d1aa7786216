#!/usr/bin/env bash
# The record image through kd7000's own start and orderly shutdown, checked
# from outside: the image files on the RAM disk and in flash, the header and
# CRC of every record (check_image.py), and a field changed while the
# register was stopped (fields_tool).
. "$(dirname "$0")/kd7000_lib.sh"

run_once() { # label
  kd_start -c
  wait_for 8 started || fail "$1: main loop did not start"
  kd_stop TERM 5
  [ "$KD_STATUS" = 0 ] || fail "$1: exit status $KD_STATUS"
}
expect_size() { # file
  [ "$(stat -c %s "$1" 2>/dev/null)" = 144924 ] || fail "$1: not an image of 144924 bytes"
}

# No image anywhere: the register makes both files. Their records were never
# written (all 0xFF) and stay damaged until the operator clears them.
run_once "no image"
expect_size "$ram"
expect_size "$flash"

# A cleared image in flash and an empty RAM disk: after the shutdown both
# hold the image with every record sound.
fields clear
rm -f "$ROOT"/mnt/ramdisk/QVRKxCal.*
run_once "empty RAM disk"
expect_size "$ram"
expect_size "$flash"
python3 "$check_image" "$ram" "$flash" || fail "damaged records after the shutdown"

# A field changed while the register was stopped survives its start and its
# save at shutdown (a save writes the file anew: it is newer than a mark
# made before the start; a save takes turns between two files, so two saves
# leave the first one's inode); the RAM disk is then lost, as at a power
# loss, and the field is read back from flash.
[ "$(fields set 32756 42)" = 0 ] || fail "fields_tool could not write the day brightness"
: >"$ROOT/before-run"
run_once "changed field"
[ "$flash" -nt "$ROOT/before-run" ] || fail "the image was not saved to flash at shutdown"
grep -qx "QVR data saved successfully by main thread." "$CONSOLE" || fail "the save at shutdown was not reported"
python3 "$check_image" "$ram" "$flash" || fail "damaged records after the shutdown"
rm -f "$ROOT"/mnt/ramdisk/QVRKxCal.*
[ "$(fields get 32756)" = "0 42" ] || fail "day brightness after the restart: $(fields get 32756)"
# A flash that cannot take the image (a file in the place of its folder): the
# shutdown says the image was not saved, never that it was.
kd_start -c
wait_for 8 started || fail "unwritable flash: main loop did not start"
rm -rf "$ROOT/var/ramdisk-backup"
: >"$ROOT/var/ramdisk-backup"
kd_stop TERM 5
grep -q "QVR data not saved by main thread." "$CONSOLE" || fail "a failed save at shutdown was not reported"
grep -q "QVR data saved successfully" "$CONSOLE" && fail "a failed save at shutdown was reported as saved"
echo ok
