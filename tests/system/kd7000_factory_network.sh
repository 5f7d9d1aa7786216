#!/usr/bin/env bash
# The network, CAN and USB tests of the factory test menu: kd7000 -c in its
# factory state, in a network namespace of its own (nothing reaches
# 192.168.1.0/24), with the fakebin stand-ins of ping, iw, lsblk and fsck
# answering from their scenarios, the CAN bus played by the frame broker
# (frames really travel: fakebin cansend and candump are its clients), a USB
# stick played by $ROOT/dev/sda1, and mkdir, rmdir and cp logged on their way
# to the real tools. Read back from the screen, the fakebin log and the test's
# own can-dump:
# - Ethernet: ping's "0% packet loss" passes; "10% packet loss" and "100%
#   packet loss" fail;
# - WiFi: an associated network passes; none fails, with the antenna hint in
#   yellow;
# - CAN TX: the port goes up at 500000 bit/s, the test frame reaches the bus
#   once a second; Backspace fails it and takes the port down;
# - CAN RX: five test frames (one from another identifier) pass; four and
#   one other fail; the broker gone mid-dump fails before the dump's time-out;
# - USB: a stick is listed, mounted, listed, synced, unmounted, its folder
#   removed and checked, in that order; no stick fails with lsblk alone; a
#   stick that does not mount is neither listed nor unmounted, and fsck still
#   runs;
# - the CAN test state: the CAN tester shows both items and no exit line,
#   Backspace does not end it, its receive test passes, and it keeps the
#   watchdog credit up.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/factory_probe_lib.sh"

success() { shows 'Success\.'; }
failure() { shows 'Failure\.'; }
hint="Without an antenna installed, the WiFi source must be within 3 ft of the board under test."
test_frame=500#1E.10.20.30.40.50.60.70
STICK=$ROOT/dev/sda1

echo "== the menu, in the factory state"
printf 'STATE=FACTORY TEST\n' >"$config"
can_bus_start
kd_start_logged -c
wait_for 30 is_highlighted "Run Automatic Tests." || fail "the menu is not shown"

echo "== Ethernet: 0, 10 and 100 % packet loss"
scenario ping "loss 0" "loss 10" "loss 100"
go_to "Test Ethernet."
for status in PASS FAIL FAIL; do
  log_mark
  key ok
  if [ $status = PASS ]; then
    wait_for 60 success || fail "no packet lost does not pass"
    shows "# ping -c 10 192\.168\.1\.1 && echo Done" && shows "Attempt Ping of Gateway\." \
      || fail "the step's title and command are not shown"
    snapshot ethernet
  else
    wait_for 60 failure || fail "a lost packet does not fail"
  fi
  expect "the tools" "$(logged_since | grep '^ping ')" "ping -c 10 192.168.1.1"
  key backspace
  expect_status "Test Ethernet." $status
done

echo "== WiFi: associated passes; none fails with the hint in yellow"
scenario iw "associated Factory" unassociated
go_to "Test WiFi."
key ok
wait_for 60 success || fail "an associated station does not pass"
shows "Scan wlan0\." || fail "the step's title is not shown"
screen | holds -F "$hint" && fail "the hint is shown with a pass"
key backspace
expect_status "Test WiFi." PASS
key ok
wait_for 60 failure || fail "a station that is not associated does not fail"
wait_for 30 yellow "$hint" || fail "the hint is not yellow on black"
snapshot wifi_fail
key backspace
expect_status "Test WiFi." FAIL
# The hint's yellow was given back: the menu is white again.
colours | awk -F'\t' '$3 == "[    ] Test USB Port." && $4 ~ /^7+$/ { found = 1 } END { exit !found }' \
  || fail "the menu is not white after the hint"

echo "== CAN TX: the test frame each second; Backspace fails it"
go_to "Test CAN Bus."
key ok
expect_can_menu "    " "    "
log_mark
key 49
wait_for 30 eval 'logged_since | holds -x "ip link set can0 up type can bitrate 500000"' || fail "the CAN port was not set up"
wait_for 60 test_frames 3 || fail "the test frame did not reach the bus three times: $(can_frames | tail -n 3)"
shows "Send CAN TX Data\." || fail "the send step is not shown"
key backspace
expect_can_menu FAIL "    "
expect "the CAN port's steps" "$(logged_since | grep -E '^ip ')" \
  "$(printf '%s\n' "ip link set can0 up type can bitrate 500000" "ip link set can0 down")"
[ "$(logged_since | grep -c '^cansend ')" = "$(can_frames | grep -cx '500#1E10203040506070')" ] \
  || fail "the sends and the frames on the bus differ"
logged_since | grep -vx "cansend can0 $test_frame" | holds '^cansend' && fail "another frame was sent"

echo "== CAN RX: five test frames pass, one from another identifier"
key 50
wait_for 30 can_clients 2 || fail "candump did not join the bus"
can_send "$test_frame" "$test_frame" 123#1E.10.20.30.40.50.60.70 "$test_frame" "$test_frame"
wait_for 60 success || fail "five test frames do not pass"
dump_line 500 && dump_line 123 || fail "the frames are not shown as candump shows them"
snapshot can_rx
key backspace
expect_can_menu FAIL PASS

echo "== CAN RX: four test frames and one other fail"
key 50
wait_for 30 can_clients 2 || fail "candump did not join the bus"
can_send "$test_frame" 500#1E.10.20.30.40.50.60.71 "$test_frame" "$test_frame" "$test_frame"
wait_for 60 failure || fail "four test frames do not fail"
key backspace
expect_can_menu FAIL FAIL

echo "== CAN RX: the broker gone mid-dump fails at once"
key 50
wait_for 30 can_clients 2 || fail "candump did not join the bus"
can_send "$test_frame" "$test_frame"
wait_for 30 eval 'dump_line 500' || fail "the frames before the broker went are not shown"
can_bus_stop
# Before candump's 50 s without frames: it ended on the broker's going.
wait_for 30 failure || fail "the broker gone does not fail the dump"
grep -q "read: Network is down" "$CONSOLE" || fail "candump did not end on the broker's going"
key backspace
expect_can_menu FAIL FAIL
key backspace
expect_status "Test CAN Bus." FAIL

echo "== USB: a stick"
mkdir -p "$STICK/Import"
echo stick >"$STICK/Import/file.txt"
go_to "Test USB Port."
log_mark
key ok
wait_for 60 success || fail "the stick does not pass"
expect "the USB steps" "$(tools_since "$usb_tools")" "lsblk mkdir mount ls sync umount rmdir fsck"
for line in "List SDA block device." "Mount /dev/sda1 Partition." "List /media/sda1 Directory." \
  "Unmount /dev/sda1 Partition." "FileSystem Check /dev/sda1 Partition."; do
  shows_text "$line" || fail "'$line' is not shown"
done
snapshot usb
key backspace
expect_status "Test USB Port." PASS
[ -e "$ROOT/media/sda1" ] && fail "the mount folder is left"
grep -q sda1 "$ROOT/var/lib/fakebin/mtab" && fail "the stick is still mounted"
[ "$(cat "$STICK/Import/file.txt")" = stick ] || fail "the stick's file was lost"

echo "== USB: no stick"
rm -rf "$STICK"
log_mark
key ok
wait_for 60 failure || fail "no stick does not fail"
expect "the USB steps" "$(tools_since "$usb_tools")" "lsblk"
key backspace
expect_status "Test USB Port." FAIL

echo "== USB: a stick that does not mount"
echo "not a file system" >"$STICK"
log_mark
key ok
wait_for 60 failure || fail "a stick that does not mount does not fail"
expect "the USB steps" "$(tools_since "$usb_tools")" "lsblk mkdir mount fsck"
key backspace
expect_status "Test USB Port." FAIL
stop_register

echo "== the CAN tester: both items, no exit"
can_bus_start
printf 'STATE=CAN TEST\n' >"$config"
fresh_screen
rm -f "$ROOT/mnt/ramdisk/Watchdog"
kd_start_logged -c
expect_can_menu "    " "    " no-exit
# Backspace at the tester's own level changes nothing: the key after it still
# reaches the tester.
key backspace
key 50
wait_for 30 can_clients 2 || fail "the tester's receive test did not start"
can_send "$test_frame" "$test_frame" "$test_frame" "$test_frame" "$test_frame"
wait_for 60 success || fail "the tester's receive test does not pass"
key backspace
expect_can_menu "    " PASS no-exit
key backspace
passes_add_up 3 || fail "the CAN tester does not keep the watchdog credit up ($PASSES_ADDED renewals)"
can_menu "    " PASS no-exit || fail "Backspace changed the CAN tester"
traced SetupMassMeter && fail "the normal start went on"
stop_register
echo ok
