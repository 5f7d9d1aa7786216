#!/usr/bin/env bash
# The factory test menu's automatic run from its first test to the reboot,
# with this script as the operator and every peer played: kd7000 -c in its
# factory state, in a network namespace of its own; the time server's
# offsets (fakebin ntpdate) and the sandbox's clock held, moved by 600 s
# before the final reading; the keypad simulator's keys; the loop-back cable
# sim/serial-loop on COM0-COM3; io_board_terminal.py as the I/O board's
# hardware test on port 4; the gateway answering every ping; the WiFi
# station associated; the CAN bus (the frame broker), on which the transmit
# test's six test frames are seen and the partner (can-send) sends the test
# frame five times for the receive test; a USB stick at $ROOT/dev/sda1.
# - Every item passes, each loop-back pair at its one run; "Enable
#   Application Functionality." writes "STATE=NO TEST\n" (od -c) and
#   "Reboot." runs reboot once; the two tester items after it do nothing.
# - A second start, with the gateway losing every ping: the Ethernet test is
#   the one FAIL, and the run stops before "Enable Application
#   Functionality.": nothing written, no reboot.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/factory_probe_lib.sh"

clock_file=$ROOT/var/lib/wall_clock_offset
STICK=$ROOT/dev/sda1
test_frame=500#1E.10.20.30.40.50.60.70

trap 'factory_peers_stop; cleanup' EXIT

# hold EPOCH: the sandbox's clock stands at EPOCH until something sets it.
hold() { printf 'hold %d\n' "$1" >"$clock_file"; }
success() { shows 'Success\.( .*)?'; }
tests=("Cal Hardware Clock Start." "Test Keypad." "Test Display." "Test Serial Ports." "Test W&M Switch."
  "Interface Board HW Test Terminal." "Test Ethernet." "Test WiFi." "Test CAN Bus." "Test USB Port."
  "Cal Hardware Clock Final.")

echo "== the peers"
printf 'STATE=FACTORY TEST\n' >"$config"
# Port 4 belongs to the terminal's I/O board here.
board_stop
cable_start
terminal_start
can_bus_start
scenario iw "associated Factory"
mkdir -p "$STICK"
echo stick >"$STICK/file.txt"
start=$(date +%s)

# automatic_run ETHERNET TERMINAL_BYTES: the operator's part of one
# automatic run, from "Run Automatic Tests." to the final reading, with the
# Ethernet test's expected status (a FAIL waits for Backspace) and the bytes
# the I/O board has got once the terminal has started.
automatic_run() {
  local ethernet=$1 title
  scenario ntpdate "offset -0.300000" "offset -0.100000" "offset +0.200000"
  hold "$start"
  wait_for 30 is_highlighted "Run Automatic Tests." || fail "the menu is not shown"
  key ok
  wait_for 30 shows 'Test Main Menu \(Auto\)' || fail "the automatic run did not start"
  # The clock calibration's start has read the held clock before the keypad
  # test; the final reading comes 600 s later.
  wait_for 60 shows '\[PASS\] Test Keypad \(Auto\)' || fail "the keypad test did not pass"
  hold $((start + 600))
  key backspace
  # The display test: a whole cycle of its screens, up to the sample text
  # page, passes it.
  wait_for 60 shows ' !"#\$%&.*' || fail "the display test did not reach its sample text page"
  key backspace
  # The loop-back tests in turn, each run once: each passes, and the
  # operator ends it.
  for title in "RS232 COM0<->COM1" "RS485 COM0<->COM2" "RS485 COM1<->COM3"; do
    wait_for 120 eval 'status_is "$title" PASS || status_is "$title" FAIL' || fail "$title did not end"
    status_is "$title" PASS || fail "$title failed"
    key backspace
  done
  # The terminal gets "0" in the automatic run; the board passes it.
  wait_for 60 board_got "$2" || fail "the board got '$(tr '\n' ' ' <"$terminal_log")', not '$2'"
  board_sends '\x1bD1\x1bE'
  if [ "$ethernet" = FAIL ]; then
    wait_for 60 eval 'shows "Test Ethernet" && shows "Failure\."' || fail "the Ethernet test did not fail"
    key backspace
  fi
  # The CAN test: first the transmit test's six test frames on the bus, then
  # the partner sends the test frame once the receive test's candump listens.
  wait_for 120 test_frames $((sent + 6)) || fail "the transmit test's frames are not on the bus: $(can_frames)"
  wait_for 60 shows "Display CAN RX Data\." || fail "the CAN receive test did not start"
  wait_for 60 can_clients 2 || fail "the CAN receive test did not start its dump"
  can_send "$test_frame" "$test_frame" "$test_frame" "$test_frame" "$test_frame"
  sent=$((sent + 11))
}
sent=0

echo "== every item passes: the application state, one reboot"
scenario ping "loss 0"
kd_start_logged -c
automatic_run PASS "48"
wait_for 120 grep -qx reboot "$fakebin_log" || fail "the automatic run did not reboot"
# The sequence goes on to its end, where the tester items did nothing.
wait_for 30 is_highlighted "Enable CAN Bus Tester Functionality." || fail "the automatic run did not reach its end"
for item in "${tests[@]}" "Enable Application Functionality."; do
  expect_status "$item" PASS
done
for item in "Reboot." "Enable Keypad Tester Functionality." "Enable CAN Bus Tester Functionality."; do
  expect_status "$item" "    "
done
[ "$(od -An -c "$config" | tr -s ' ')" = " S T A T E = N O T E S T \n" ] || fail "the file holds $(od -c "$config")"
expect "the reboots" "$(grep -c '^reboot' "$fakebin_log")" 1
grep -qxE '[0-9]+\.[0-9]{6} 0 0\.000000' "$ROOT/etc/adjtime" || fail "no drift was written: $(cat "$ROOT/etc/adjtime")"
expect "the USB steps" "$(fakebin_tools "$usb_tools" | awk '$1 != "mount" || $2 != "-l" { print $1 }' | tr '\n' ' ')" \
  "lsblk mkdir mount ls sync umount rmdir fsck "
snapshot passed
stop_register

echo "== one FAIL: the run stops before Enable Application Functionality."
printf 'STATE=FACTORY TEST\n' >"$config"
before=$(od -c "$config")
scenario ping "loss 100"
fresh_screen
kd_start_logged -c
automatic_run FAIL "48 48"
wait_for 120 eval 'is_highlighted "Cal Hardware Clock Final." && shows "Test Main Menu"' \
  || fail "the automatic run did not stop at the last test"
expect_status "Test Ethernet." FAIL
for item in "${tests[@]}"; do
  [ "$item" = "Test Ethernet." ] || expect_status "$item" PASS
done
for item in "Enable Application Functionality." "Reboot."; do
  expect_status "$item" "    "
done
[ "$(od -c "$config")" = "$before" ] || fail "the state was written: $(od -c "$config")"
expect "the reboots" "$(grep -c '^reboot' "$fakebin_log")" 1
snapshot failed
stop_register
echo ok
