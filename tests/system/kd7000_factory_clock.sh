#!/usr/bin/env bash
# The hardware clock calibration and the FTDI EEPROM step of the factory test
# menu: kd7000 -c in its factory state, with the fakebin stand-ins of
# ntpdate, service, systemctl, hwclock and ftdi_eeprom answering from their
# scenarios, and the sandbox's clock held at the times the test sets (the
# "hold EPOCH" form of its offset file). Read back from the screen, the
# fakebin log and /etc/adjtime under the root:
# - Start with the time server's offsets -0.3 (setting the clock) and -0.1:
#   NTP disabled and stopped, the clocks set, the start reading shown;
# - Final 120 s later counts down from 03:00 and follows the clock; a key
#   fails it and runs no step;
# - Final 600 s after the start, offset +0.2: the drift 43.2 s a day in
#   /etc/adjtime ("43.200000 0 0.000000\n0\nUTC\n"), then NTP started and
#   enabled, each tool in the order of the steps;
# - a second Final asks for Start; a Start whose time server gives "offset"
#   without a number fails, and so does one that finds no time server, each
#   stopping at that step;
# - booted from the SD card, the FTDI step that fails once and then closes
#   the device ("FTDI close: 0") passes after the retry; failing twice fails.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/factory_probe_lib.sh"

clock_file=$ROOT/var/lib/wall_clock_offset
# hold EPOCH: the sandbox's clock stands at EPOCH until something sets it.
hold() { printf 'hold %d\n' "$1" >"$clock_file"; }
# The calls of the clock's tools in the fakebin log, from line FROM on.
clock_calls() { fakebin_tools '^(systemctl|service|ntpdate|hwclock) ' | tail -n +"$1"; }
calls_so_far() { fakebin_tools '^(systemctl|service|ntpdate|hwclock) ' | wc -l; }
expect_calls() { # what from expected...
  local what=$1 from=$2
  shift 2
  expect "$what" "$(clock_calls "$from")" "$(printf '%s\n' "$@")"
}
success() { shows 'Success\.( .*)?'; }
failure() { shows 'Failure\.'; }
ntp='ntpdate -b 192.168.1.20'
from_rtc='hwclock --noadjfile --utc --hctosys'

echo "== Cal Hardware Clock Start."
printf 'STATE=FACTORY TEST\n' >"$config"
scenario ntpdate "offset -0.300000" "offset -0.100000" "offset +0.200000"
kd_start -c
wait_for 30 is_highlighted "Run Automatic Tests." || fail "the menu is not shown"
go_to "Cal Hardware Clock Start."
key ok
wait_for 60 shows 'Success\.  Perform Cal Hardware Clock Final after 5 minutes\.' || fail "the start did not succeed"
shows 'Hardware Clock Start Offset: +-0\.100000 Seconds' || fail "the start offset is not the second reading's"
start=$(screen | sed -n 's/^Hardware Clock Start Epoch: *\([0-9][0-9]*\)$/\1/p')
[ -n "$start" ] || fail "no start epoch is shown"
expect_calls "the start's steps" 1 "systemctl disable ntp" "service ntp stop" "$ntp" "hwclock --systohc" "$from_rtc" "$ntp"
key backspace
expect_status "Cal Hardware Clock Start." PASS

echo "== Final 120 s after the start: the countdown, a key fails it"
calls=$(calls_so_far)
hold $((start + 120))
go_to "Cal Hardware Clock Final."
key ok
countdown() { shows "Error: Must wait 5 minutes after performing Cal Hardware Clock Start\. \($1 remaining\)"; }
wait_for 30 countdown 03:00 || fail "the countdown does not show 03:00"
snapshot countdown
hold $((start + 121))
wait_for 30 countdown 02:59 || fail "the countdown does not follow the clock"
key 49
wait_for 30 failure || fail "a key does not fail the final reading"
expect_calls "the aborted final reading's steps" $((calls + 1))
key backspace
expect_status "Cal Hardware Clock Final." FAIL

echo "== Final 600 s after the start: 43.2 s a day"
hold $((start + 600))
key ok
wait_for 60 success || fail "the final reading did not succeed"
for line in 'Hardware Clock Start Offset: +-0\.100000 Seconds' 'Hardware Clock Final Offset: +0\.200000 Seconds' \
  'Hardware Clock Offset Difference: +0\.300000 Seconds' "Hardware Clock Start Epoch: +$start" \
  "Hardware Clock Final Epoch: +$((start + 600))" 'Hardware Clock Epoch Difference: 600' \
  'New Hardware Clock Drift Adjustment Value: 43\.200000\.' 'Creating a new adjtime file\.'; do
  shows "$line" || fail "'$line' is not shown"
done
snapshot final
[ "$(od -An -c "$ROOT/etc/adjtime" | tr -s ' \n' ' ')" = " 4 3 . 2 0 0 0 0 0 0 0 . 0 0 0 0 0 0 \n 0 \n U T C \n " ] \
  || fail "/etc/adjtime holds $(od -c "$ROOT/etc/adjtime")"
[ ! -e "$ROOT/etc/adjtime.new" ] || fail "the temporary adjtime.new is left"
expect_calls "the final reading's steps" $((calls + 1)) "$from_rtc" "$ntp" "hwclock --systohc" "service ntp start" \
  "systemctl enable ntp"
key backspace
expect_status "Cal Hardware Clock Final." PASS

echo "== a second Final asks for Start"
calls=$(calls_so_far)
key ok
wait_for 30 eval 'shows "Error: Must perform Cal Hardware Clock Start first\." && failure' \
  || fail "a second final reading does not ask for the start"
expect_calls "the second final reading's steps" $((calls + 1))
key backspace
expect_status "Cal Hardware Clock Final." FAIL

echo "== Start: an offset without a number fails"
scenario ntpdate "offset -0.100000" "offset-garbled"
go_to "Cal Hardware Clock Start."
calls=$(calls_so_far)
key ok
wait_for 60 failure || fail "a garbled offset does not fail the start"
expect_calls "the garbled start's steps" $((calls + 1)) "systemctl disable ntp" "service ntp stop" "$ntp" \
  "hwclock --systohc" "$from_rtc" "$ntp"
shows 'Hardware Clock Start Epoch:.*' && fail "a failed start shows a start epoch"
key backspace
expect_status "Cal Hardware Clock Start." FAIL
# The failed start leaves no start reading behind.
go_to "Cal Hardware Clock Final."
key ok
wait_for 30 eval 'shows "Error: Must perform Cal Hardware Clock Start first\." && failure' \
  || fail "a final reading after a failed start does not ask for the start"
key backspace

echo "== Start: no time server"
scenario ntpdate silent
go_to "Cal Hardware Clock Start."
calls=$(calls_so_far)
key ok
wait_for 60 failure || fail "a silent time server does not fail the start"
expect_calls "the silent start's steps" $((calls + 1)) "systemctl disable ntp" "service ntp stop" "$ntp"
key backspace
expect_status "Cal Hardware Clock Start." FAIL
stop_register

echo "== booted from the SD card: the FTDI step, failing once, passes"
echo /dev/mmcblk1p2 >"$ROOT/var/lib/fakebin/root-device"
fresh_screen
scenario ftdi_eeprom fail ok
kd_start -c
ftdi="Run FTDI EEPROM Configuration Script."
wait_for 30 is_highlighted "Run Automatic Tests." || fail "the menu is not shown"
go_to "$ftdi" sd_items
key ok
wait_for 60 success || fail "the FTDI step does not pass after a retry"
ftdi_calls() { fakebin_tools '^ftdi_eeprom ' | wc -l; }
expect "the FTDI tool's calls" "$(fakebin_tools '^ftdi_eeprom ')" \
  "$(printf '%s\n' "ftdi_eeprom --flash-eeprom ftdi_qv_som.conf" "ftdi_eeprom --flash-eeprom ftdi_qv_som.conf")"
shows "Unable to find FTDI devices under given vendor/product id: 0x403/0x6001" || fail "the failed run's line is not shown"
shows "FTDI read eeprom: 0" || fail "the second run's line is not shown"
[ "$(screen | grep -cxF "$ftdi")" = 2 ] || fail "the step was not shown twice"
key backspace
expect_status "$ftdi" PASS

echo "== the FTDI step failing twice fails"
scenario ftdi_eeprom fail
key ok
wait_for 60 failure || fail "the FTDI step failing twice does not fail"
expect "the FTDI tool's calls" "$(ftdi_calls)" 4
key backspace
expect_status "$ftdi" FAIL
stop_register
echo ok
