#!/usr/bin/env bash
# The factory test menu of kd7000 -c in the factory state, walked with keys
# from the keypad simulator and read back from the screen (console_text), the
# backlight files and the fakebin log:
# - the sixteen items, all blank at start, the first highlighted; the test
#   network's route over WiFi is deleted first; Up on the first and Down on
#   the last item leave the highlight where it is;
# - "Test W&M Switch." passes at once;
# - the keypad test passes with the simulator's heartbeats and version,
#   shows a release as "Release, ", and fails when the heartbeats pause for
#   longer than the driver waits, or when none ever came (version 0);
# - the display test sets the backlight to 100, 85, 71, 57, 42, 28, 14, 00 %
#   of a maximum of 100 on its brightness screens; Backspace on the first
#   screen fails it, Backspace after a whole cycle passes it;
# - the automatic run, with this script as its operator, stops before
#   "Enable Application Functionality." since tests fail: the clock
#   calibration's start finds no time server and waits for Backspace; the
#   first loop-back test finds no port and waits for a key: a FAIL, which
#   stops the serial menu's sequence there; the terminal finds no I/O board
#   port, waits for a key and fails; with the tools' default answers (no
#   network, no CAN bus, no stick) Ethernet, WiFi and the CAN bus's transmit
#   test fail and wait for Backspace, the CAN test's own menu too (its
#   receive test not run), and the USB port fails and goes on by itself; the
#   final reading asks for the start: no state written, no reboot;
# - "Enable Application Functionality." writes "STATE=NO TEST\n" and the
#   next start is the register's; a reboot that fails (fakebin reboot told to)
#   shows FAIL at its item and leaves the menu running, and after "Reboot."
#   the four last items do nothing;
# - booted from the SD card, the menu holds its seven items.
. "$(dirname "$0")/kd7000_lib.sh"

. "$(dirname "$0")/factory_probe_lib.sh"

backlight=$ROOT/sys/class/backlight/backlight
led=$ROOT/sys/class/leds/kypdled/brightness

# The keypad test's rows, by their text.
keypad_row() { shows "\[$1\] +$2: +$3"; }
backlight_is() { [ "$(cat "$backlight/brightness")" = "$1" ]; }
led_is() { [ "$(cat "$led")" = "$1" ]; }
# A frame of the screen other than the one before (the test patterns hold
# no text).
frame_changed() { [ "$(md5sum <"$ROOT/dev/fb0")" != "$last_frame" ]; }
next_display_screen() {
  last_frame=$(md5sum <"$ROOT/dev/fb0")
  key down
  wait_for 30 frame_changed || fail "the display test did not go on to its next screen"
}
# The colour bars: no text, and colour where the menu's screen is black.
colour_bars() { [ -z "$(screen)" ] && [ "$(od -An -tx4 -j $(((240 * 800 + 150) * 4)) -N4 "$ROOT/dev/fb0")" != " 00000000" ]; }

echo "== the menu, in the factory state"
printf 'STATE=FACTORY TEST\n' >"$config"
echo 100 >"$backlight/max_brightness"
# A reboot that fails.
scenario reboot fail
kd_start -c
blank=()
for item in "${items[@]}"; do blank+=("[    ] $item"); done
wait_for 30 menu_is "Test Main Menu" "${blank[@]}" || fail "the menu's sixteen items are not shown"
wait_for 30 is_highlighted "Run Automatic Tests." || fail "the first item is not highlighted"
line=$(colours | grep -F "Run Automatic Tests.")
[ "$(cut -f4 <<<"$line")" = "7777777$(printf '0%.0s' {1..20})" ] \
  && [ "$(cut -f5 <<<"$line")" = "0000000$(printf '7%.0s' {1..20})" ] || fail "the highlight is not black on white: $line"
snapshot menu
grep -qx "ip route del 192.168.1.0/24 dev wlan0" "$fakebin_log" || fail "the route over WiFi was not deleted"
grep -q "^mount -l" "$fakebin_log" || fail "the SD-card boot was not looked at"

echo "== Up on the first item, Down on the last"
key up
key down
wait_for 30 is_highlighted "Cal Hardware Clock Start." || fail "Up on the first item moved it: '$(highlighted)'"
go_to "Enable CAN Bus Tester Functionality."
key down
key up
wait_for 30 is_highlighted "Enable Keypad Tester Functionality." || fail "Down on the last item moved it: '$(highlighted)'"

echo "== Test W&M Switch."
go_to "Test W&M Switch."
key ok
expect_status "Test W&M Switch." PASS

echo "== Test Keypad.: the simulator's link passes; a release"
go_to "Test Keypad."
key ok
wait_for 30 shows '\[PASS\] Test Keypad' || fail "the keypad test does not pass"
keypad_row PASS keypad_get_firmware_version 5 || fail "the firmware version is not shown"
shows '       \[1\] Keypad Backlight Enable: ON' && shows '\[Backspace\] Exit Test' || fail "the test's rows are missing"
key up
wait_for 30 shows '           Key Code: 0x95, Release, UP' || fail "the release of Up is not shown"
snapshot keypad
key backspace
expect_status "Test Keypad." PASS

echo "== Test Display.: Backspace on the first screen fails"
go_to "Test Display."
key ok
key backspace
expect_status "Test Display." FAIL

echo "== Test Display.: the brightness screens and a whole cycle"
key ok
wait_for 30 colour_bars || fail "the display test did not show its colour bars"
snapshot display_0
for percent in 100 85 71 57 42 28 14 0; do
  next_display_screen
  # The console clears the line's band one row short of the glyphs' cells:
  # the row under the text keeps the colour bars, and the blank cells beside
  # the text read as unknown.
  wait_for 30 shows "(.*[^0-9])?$percent% Brightness.*" || fail "no '$percent% Brightness' screen"
  value=$(printf '%02d' "$percent")
  wait_for 30 backlight_is "$value" || fail "$percent %: the backlight holds $(cat "$backlight/brightness"), not $value"
done
snapshot display_8
for n in 9 10 11 12; do
  next_display_screen
  snapshot "display_$n"
done
wait_for 30 backlight_is 100 || fail "the backlight is not back at 100 % for the patterns"
wait_for 30 shows ' !"#\$%&.*' || fail "the sample text page is not shown"
key backspace
expect_status "Test Display." PASS

echo "== the automatic run stops before Enable Application Functionality."
go_to "Run Automatic Tests."
before=$(cat "$config")
# No I/O board on its port: the terminal cannot open it.
board_stop
key ok
wait_for 30 shows 'Test Main Menu \(Auto\)' || fail "the automatic run did not start"
# The clock calibration's start: no time server answers, so it fails after
# NTP was disabled and stopped, and waits for Backspace.
wait_for 60 eval 'shows "Cal Hardware Clock Start" && shows "Failure\."' \
  || fail "the calibration's start did not fail"
expect "the calibration's steps" "$(fakebin_tools '^(systemctl|service|ntpdate|hwclock) ')" \
  "$(printf '%s\n' "systemctl disable ntp" "service ntp stop" "ntpdate -b 192.168.1.20")"
key backspace
# The keypad test in automatic mode: the instructions in yellow and the
# keypad backlight blinking, until the operator's Backspace.
wait_for 60 shows '\[(    |PASS)\] Test Keypad \(Auto\)' || fail "the automatic run did not reach the keypad test"
wait_for 30 yellow "1. Watch for Keypad Backlight Turning on and off." && yellow "2. Press [Backspace]." \
  || fail "the operator's instructions are not yellow on black"
wait_for 30 led_is 0 && wait_for 30 led_is 255 && wait_for 30 led_is 0 || fail "the keypad backlight does not blink"
snapshot keypad_auto
key backspace
wait_for 30 shows '.*[0-9]+% Brightness.*' || fail "the automatic run did not reach the display test"
key backspace
# The serial ports, with no port linked: the RS-232 test shows the first
# port's error under its title and waits for a key; the pair fails, which
# ends the serial menu's automatic sequence there, and its menu waits for
# Backspace with the later pairs not run.
port_error() { shows "Error: call to serial_port_startup\($1\) failed!  Serial port may be in use\."; }
wait_for 60 eval 'port_error 0 && shows "RS232 COM0<->COM1"' || fail "the RS-232 test did not show COM0's error"
key ok
wait_for 30 eval 'shows "\[FAIL\] Test Serial Ports" && shows "\[FAIL\] \[1\] RS232 COM0<->COM1" \
  && shows "\[    \] \[2\] RS485 COM0<->COM2" && shows "\[    \] \[3\] RS485 COM1<->COM3"' \
  || fail "the serial menu did not stop at the pair whose port could not be opened"
key backspace
# The interface-board terminal: its port cannot be opened either.
wait_for 60 port_error 4 || fail "the terminal did not show the error of its port"
key ok
auto_past_network_items
# The clock calibration's final reading without a start waits for Backspace.
wait_for 60 eval 'shows "Error: Must perform Cal Hardware Clock Start first\." && shows "Failure\."' \
  || fail "the calibration's final reading did not ask for the start"
key backspace
wait_for 120 eval 'is_highlighted "Cal Hardware Clock Final." && shows "Test Main Menu"' \
  || fail "the automatic run did not stop at the last test"
for item in "Cal Hardware Clock Start." "Test Serial Ports." "Interface Board HW Test Terminal." "Test Ethernet." \
  "Test WiFi." "Test CAN Bus." "Test USB Port." "Cal Hardware Clock Final."; do
  expect_status "$item" FAIL
done
expect_status "Test W&M Switch." PASS
for item in "Enable Application Functionality." "Reboot."; do
  expect_status "$item" "    "
done
expect "the network, CAN and USB tools" \
  "$(fakebin_tools '^(ping|iw|ip link|cansend|candump|lsblk|mount -v|fsck) ' | sed "s|$ROOT||g" | uniq)" \
  "$(printf '%s\n' "ping -c 10 192.168.1.1" "iw wlan0 info" "ip link set can0 up type can bitrate 500000" \
    "cansend can0 500#1E.10.20.30.40.50.60.70" "ip link set can0 down" "lsblk /dev/sda")"
[ "$(cat "$config")" = "$before" ] || fail "the automatic run wrote the state: $(cat "$config")"
grep -q "^reboot" "$fakebin_log" && fail "the automatic run rebooted"
snapshot automatic
board_start

echo "== Test Keypad.: heartbeats paused fail it"
go_to "Test Keypad."
key ok
wait_for 30 shows '\[PASS\] Test Keypad' || fail "the keypad test does not pass before the pause"
echo "heartbeat off" >&7
wait_for 30 eval 'shows "\[FAIL\] +keypad_get_missed_heartbeat_count: +[1-9][0-9]*"' \
  || fail "the missed heartbeats are not shown"
echo "heartbeat on" >&7
key backspace
expect_status "Test Keypad." FAIL

echo "== Enable Application Functionality. writes the normal start"
go_to "Enable Application Functionality."
key ok
wait_for 30 eval 'shows "STATE=NO TEST" && shows "Success\."' || fail "the state written is not shown"
[ "$(od -An -c "$config" | tr -s ' ')" = " S T A T E = N O T E S T \n" ] || fail "the file holds $(od -c "$config")"
key backspace
expect_status "Enable Application Functionality." PASS

echo "== Reboot. fails: FAIL at its item, the menu runs on, the four last items do nothing"
go_to "Reboot."
key ok
wait_for 30 grep -qx "reboot" "$fakebin_log" || fail "reboot was not run"
expect_status "Reboot." FAIL
go_to "Enable Keypad Tester Functionality."
for item in "Enable Keypad Tester Functionality." "Enable CAN Bus Tester Functionality." "Reboot." \
  "Enable Application Functionality."; do
  go_to "$item"
  key ok
done
# The keys after the last OK are taken: the menu waits for keys, not in a
# pause of a state write.
go_to "Test W&M Switch."
expect_status "Test W&M Switch." PASS
expect_status "Reboot." FAIL
for item in "Enable Keypad Tester Functionality." "Enable CAN Bus Tester Functionality."; do
  expect_status "$item" "    "
done
[ "$(grep -c "^reboot" "$fakebin_log")" = 1 ] || fail "reboot was run again"
[ "$(od -An -c "$config" | tr -s ' ')" = " S T A T E = N O T E S T \n" ] || fail "the state was written again"
stop_register

echo "== the next start is the register's"
fresh_screen
kd_start -c
wait_for 5 started || fail "the register did not start after STATE=NO TEST"
screen | holds "Test Main Menu" && fail "the menu was shown"
kd_stop TERM 5
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"

echo "== Test Keypad.: a keypad that never sent a heartbeat (version 0) fails"
kill "$KP_PID"; wait "$KP_PID" 2>/dev/null || true
"$KEYPAD_SIM" --root "$ROOT" --hold --heartbeat 0 --socket /var/run/keypad_sim.sock <&7 >"$ROOT/keypad.out" 2>&1 &
KP_PID=$!
wait_for 30 grep -q '^ready' "$ROOT/keypad.out" || fail "keypad_sim did not start again"
printf 'STATE=FACTORY TEST\n' >"$config"
fresh_screen
kd_start -c
wait_for 30 is_highlighted "Run Automatic Tests." || fail "the menu is not shown"
go_to "Test Keypad."
key ok
wait_for 30 keypad_row FAIL keypad_get_firmware_version 0 || fail "version 0 does not fail"
keypad_row FAIL keypad_get_heartbeat_count 0 || fail "no heartbeats do not fail"
key backspace
expect_status "Test Keypad." FAIL
stop_register

echo "== booted from the SD card: the seven items"
echo /dev/mmcblk1p2 >"$ROOT/var/lib/fakebin/root-device"
fresh_screen
kd_start -c
blank=()
for item in "${sd_items[@]}"; do blank+=("[    ] $item"); done
wait_for 30 menu_is "Test Main Menu" "${blank[@]}" || fail "the SD card's seven items are not shown"
snapshot menu_sd_card
stop_register
echo ok
