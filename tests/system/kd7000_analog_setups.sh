#!/usr/bin/env bash
# The analog input setups of both boards (35, 92) in the real register (the
# probe build, kd7000_probe), against the board simulator with its sensor
# board and a host computer on COM1, the keys only as keypad frames, the seal
# open (level 3). Judged from outside: the probe's tree dumps and log, the
# host's reads, the board's loop current and flow, and tank 2's strapping
# table in the record image on the RAM disk. One register run, from records
# in which tank 2 is the delivery tank, its level sensor the I/O board's
# analog input (the tank inventory's input, scaled 0-1000 litres over 4-20
# mA), its capacity 1200 litres; the sensor board's input 4 a water sensor.
# 1. The I/O board's inputs page's F5 opens the setup of the tank's input:
#    the volume unit, no trigger delay or logging rows, the reshape switch,
#    Run on F5 and no Triggers on F4.
# 2. Reshape: a soft key with the switch at No writes nothing (the
#    configuration event counter, field 43, stays); Yes on row 15 stretches
#    tank 2's table onto its capacity at once and counts the change.
# 3. The calibration run: F5 puts the switch back to No, starts the
#    delivery and shows the calibration delivery screen with the tank's
#    learning status; while the loop current falls from 19 to 8 mA with the
#    liquid flowing, the points between learn; after End the screen returns
#    to the setup.
# 4. A second run ended by the host, and later F5 refused (the board off
#    line: the start's error screen): a calibration delivery the host starts
#    after each shows the plain calibration status and changes no point of
#    the table.
# 5. The sensor board's twin on input 4 from page 7 of 7: its own input's
#    rows; F4 (its trigger setup) and F2 leave the reshape switch as it is;
#    F3 returns to the page.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

SETUP=AnalogInputSetup
RUN=CalibrationDelivery

shown() { [ -n "$(view "$1" "$2")" ]; }

# strap: tank 2's strapping table in the RAM disk's image, "POINT LEARNED
# QUANTITY" a line (161 points of 16 bytes: the learned weight, then the
# quantity; tank records of 2728 bytes, the twelve of them right before the
# record's time stamp).
TANK2=$((${IMAGE_MEMBERS[lastTime]%% *} - 12 * 2728 + 2 * 2728))
strap() {
  python3 - "$ram" "$TANK2" <<'PY'
import struct, sys, time
for _ in range(50):
    try:
        data = open(sys.argv[1], 'rb').read()
        break
    except FileNotFoundError:
        time.sleep(0.02)
base = int(sys.argv[2])
for k in range(161):
    weight, qty = struct.unpack_from('<dd', data, base + 16 * k)
    print(k, '%.3f' % weight, '%.3f' % qty)
PY
}
point() { strap | awk -v k="$1" '$1 == k { print $3 }'; }
learned_points() { strap | awk '$2 != "0.000" { print $1 }' | tr '\n' ' '; }
# sweep MA...: the board's loop current stepped down while the liquid flows,
# each step taken by the register (polled, and some flow metered since).
gross() { image grossQty; }
sweep() {
  local ma was
  for ma in "$@"; do
    was=$(gross)
    board_sets adc "$ma"
    wait_for 20 eval '[ "$(gross)" -gt "$was" ]' || fail "no flow at $ma mA: gross $(gross)"
  done
}
status_is() { dump && [ "$(text_of $RUN StatusText)" = "$1" ]; }
# command WORDS...: one command to the probe, taken before the next one may
# be given.
command() {
  probe "$*"
  wait_for 10 eval '[ ! -e "$ROOT/var/run/gui_probe.cmd" ]' || fail "the probe did not take '$*'"
}

# The records: litres, no ticket, one sensor board whose input 4 is a water
# sensor; the tank inventory on, the I/O board's analog input its level
# sensor scaled 0-1000 litres over 4-20 mA for tank 2 of three, the delivery
# tank, of 1200 litres.
meter_records
board_port_real
expect "the tank inventory" "$(fields service 11 0)" 0
expect "the tanks, the inputs, no ticket" \
  "$(fields set 38 Litres 37 No 32704 1 329 5 330 8 340 Water15 307 11 370 3 371 2 372 Tank2 373 1200 \
    375 "Active Sensor" 400 "I/O Board" 376 ANA1 382 2)" 0
fields seal
board_start --sensor
board flow 0 >/dev/null
board adc 19 >/dev/null
board status 0x800 >/dev/null
run_register
echo "-- started ($SECONDS s)"
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode with the seal open: $(hex_word registerState)"
wait_for 20 top_is MenuScreen || fail "the open seal did not open the main menu: $(tail -n 3 "$history")"
# The strapping table is built from the input's scaling by the running
# register; the seal closed and opened again, so that the next
# weights-and-measures change counts as a configuration change again.
command set 319 0 320 1000
wait_for 20 eval '[ "$(point 160)" = 1000.000 ]' || fail "tank 2's table at 20 mA: $(point 160)"
expect "tank 2's table at 12 mA" "$(point 80)" 500.000
! grep "^error: " "$history" || fail "the scaling was refused"
board status 0 >/dev/null
wait_for 30 bit_clear registerState $CALIBRATION || fail "the seal did not close: $(hex_word registerState)"
board status 0x800 >/dev/null
wait_for 30 bit_set registerState $CALIBRATION || fail "the seal did not open again: $(hex_word registerState)"
wait_for 20 top_is MenuScreen || fail "the open seal did not open the main menu: $(tail -n 3 "$history")"

echo "== 1. ($SECONDS s) The tank's input from the inputs page"
open_io_ring
key right
wait_for 20 page_is IOScreen1 || fail "Right did not turn to page 2: $(on_stack)"
key right
wait_for 20 page_is IOScreen2 || fail "Right did not turn to page 3: $(on_stack)"
up_to IOScreen2 13
key fn5
wait_for 20 top_is $SETUP || fail "F5 did not open the analog input setup: $(tail -n 3 "$history")"
dump
expect "the heading" "$(text_of $SETUP Heading)" "Analog input setup"
expect "row 0, read only under the inputs page" "$(rows_of $SETUP | cut -d'|' -f1-2)" "Analog service type:=Tank Inventory|*Name:="
expect "row 2: the volume unit" "$(row_of $SETUP 2)" "Analog port unit:=Litre"
expect "row 9: the value at 20 mA" "$(row_of $SETUP 9)" "20.0 mA value:=1000 L"
expect "rows 12 and 13" "$(row_of $SETUP 12)|$(row_of $SETUP 13)" "=|="
expect "row 15" "$(row_of $SETUP 15 | cut -d= -f1)" "Reshape strapping table:"
expect "F5" "$(text_of $SETUP Button5)" "Run"
shown $SETUP Button4 && fail "Triggers offered for the tank's input"
shown $SETUP Button1 && fail "Home offered with the seal open"

echo "== 2. ($SECONDS s) Reshape"
events=$(host_get 43)
expect "the switch" "$(host_get 435)" 01
# An error to look at: a status bit of the board's.
board_sets status 0x801
wait_for 20 eval 'dump && shown $SETUP Button2' || fail "no error help with the board's status 0x1"
key fn2
wait_for 20 top_is AllErrorsScreen || fail "F2 did not open the error list: $(tail -n 3 "$history")"
key fn3
wait_for 20 top_is $SETUP || fail "the error list did not close: $(tail -n 3 "$history")"
expect "the configuration events after F2 with the switch at No" "$(host_get 43)" "$events"
board_sets status 0x800
up_to $SETUP 15
key ok
choose Yes
wait_for 20 top_is $SETUP || fail "the switch's list did not close: $(tail -n 3 "$history")"
expect "the switch" "$(host_get 435)" 00
wait_for 20 eval '[ "$(point 160)" = 1200.000 ]' || fail "tank 2's table is not stretched to 1200 L: $(point 160)"
expect "tank 2's table at 12 mA, stretched" "$(point 80)" 600.000
expect "the configuration events after Yes" "$((16#$(host_get 43)))" "$((16#$events + 1))"

echo "== 3. ($SECONDS s) The calibration run"
before=$(strap)
board_sets adc 19
board flow 100 >/dev/null
key fn5
wait_for 20 top_is $RUN || fail "F5 did not bring up the calibration delivery screen: $(tail -n 3 "$history")"
expect "the switch put back by F5" "$(host_get 435)" 01
wait_for 20 status_is "Tank calibration active" || fail "the run's status: '$(text_of $RUN StatusText)'"
wait_for 30 flowing || fail "the run does not flow: state $(hex_word registerState)"
sweep 15 11 8
board flow 0 >/dev/null
key fn5
wait_for 30 bit_clear registerState $ACTIVE || fail "End did not end the run: state $(hex_word registerState)"
wait_for 20 top_is $SETUP || fail "the setup did not come back after the run: $(tail -n 3 "$history")"
# The points between the currents the run saw learned, from the one above
# 8 mA (point 40) to 19 mA, the current when it began (point 150), and none
# beyond.
wait_for 20 eval '[ "$(learned_points)" = "$(seq -s " " 41 150) " ]' ||
  fail "the points learned: $(learned_points)"
[ "$(strap | awk '$1 == 90 { print $3 }')" != "$(awk '$1 == 90 { print $3 }' <<<"$before")" ] ||
  fail "point 90 (13 mA) kept its quantity"
learned=$(strap)

echo "== 4. ($SECONDS s) A run ended by the host, a refused start, plain calibration deliveries"
# plain_run WHAT: a calibration delivery the host starts and ends while the
# loop current falls: its screen shows the plain status, and tank 2's table
# keeps every point.
plain_run() {
  board_sets adc 19
  board flow 100 >/dev/null
  # The host's start asks for the delivery tank (three tanks hold the product).
  expect "the host's start $1" "$(host_command 0)" 00
  choose Tank2
  wait_for 20 top_is $RUN || fail "the host's calibration delivery $1 brought up no screen: $(tail -n 3 "$history")"
  wait_for 20 status_is "Calibration delivery active" || fail "the status $1: '$(text_of $RUN StatusText)'"
  wait_for 30 flowing || fail "the calibration delivery $1 does not flow: state $(hex_word registerState)"
  sweep 9
  board flow 0 >/dev/null
  expect "the host's end $1" "$(host_command 2)" 00
  wait_for 30 bit_clear registerState $ACTIVE || fail "the host did not end the delivery $1: $(hex_word registerState)"
  wait_for 20 top_is $SETUP || fail "the setup did not come back $1: $(tail -n 3 "$history")"
  [ "$(strap)" = "$learned" ] || fail "the delivery $1 changed points: $(diff <(echo "$learned") <(strap) | head -n 6)"
}
key fn5
wait_for 20 top_is $RUN || fail "F5 did not start the second run: $(tail -n 3 "$history")"
wait_for 30 bit_set registerState $ACTIVE || fail "the second run is not open: $(hex_word registerState)"
expect "the host's end" "$(host_command 2)" 00
wait_for 30 bit_clear registerState $ACTIVE || fail "the host did not end the run: state $(hex_word registerState)"
wait_for 20 top_is $SETUP || fail "the setup did not come back after the host's end: $(tail -n 3 "$history")"
plain_run "after a run the host ended"
echo "-- ($SECONDS s) the board silent"
# The board falls silent: once the register asks it only for its product
# information, it counts as off line, and a start is refused.
silent_from=$(last_n)
board silent on >/dev/null
asked() { [ -n "$(requests "select(.n > $silent_from and .request == \"product_info\") | .n" | sed -n 1p)" ]; }
wait_for 30 asked || fail "the silent board is not asked for its product information"
key fn5
wait_for 20 eval 'top_is "ErrorScreen 82"' || fail "F5 with the board off line: $(tail -n 3 "$history")"
board silent off >/dev/null
key ok
wait_for 20 top_is $SETUP || fail "the start's error did not close: $(tail -n 3 "$history")"
answering() { [ -n "$(requests "select(.n > $silent_from and .request == \"get_delivery_values\") | .n" | sed -n 1p)" ]; }
wait_for 30 answering || fail "the board is not polled again"
echo "-- ($SECONDS s) the board polled again"
plain_run "after a refused start"

echo "== 5. ($SECONDS s) The sensor board's twin on input 4"
key fn3
wait_for 20 page_is IOScreen2 || fail "the setup did not close: $(on_stack)"
key left
wait_for 20 page_is IOScreen1 || fail "Left did not turn to page 2: $(on_stack)"
key left
wait_for 20 page_is IOScreen0 || fail "Left did not turn to page 1: $(on_stack)"
key left
wait_for 20 page_is IOScreen6 || fail "Left on page 1 did not turn to page 7: $(on_stack)"
up_to IOScreen6 10
key fn5
wait_for 20 top_is SDXAnalogInputSetup || fail "F5 did not open the sensor board's setup: $(tail -n 3 "$history")"
dump
expect "the input the setup reads" "$(host_get 329)" 04
expect "row 0" "$(row_of SDXAnalogInputSetup 0)" "Sensor board analog service type:=Water Sensor"
expect "row 1" "$(row_of SDXAnalogInputSetup 1)" "Name:=Water15"
expect "rows 12 and 13" "$(row_of SDXAnalogInputSetup 12 | cut -d= -f1)|$(row_of SDXAnalogInputSetup 13 | cut -d= -f1)" \
  "Sensor board analog trigger delay:|Feature logging frequency:"
expect "row 15" "$(row_of SDXAnalogInputSetup 15)" "="
expect "F4" "$(text_of SDXAnalogInputSetup Button4)" "Triggers"
shown SDXAnalogInputSetup Button5 && fail "Run offered for a water sensor"
command set 435 0
expect "the switch set" "$(host_get 435)" 00
key fn4
wait_for 20 top_is SDXAnalogTriggerSetup || fail "F4 did not open the sensor board's triggers: $(tail -n 3 "$history")"
key fn3
wait_for 20 top_is SDXAnalogInputSetup || fail "the triggers did not close: $(tail -n 3 "$history")"
board_sets status 0x801
wait_for 20 eval 'dump && shown SDXAnalogInputSetup Button2' || fail "no error help with the board's status 0x1"
key fn2
wait_for 20 top_is AllErrorsScreen || fail "F2 did not open the error list: $(tail -n 3 "$history")"
key fn3
wait_for 20 top_is SDXAnalogInputSetup || fail "the error list did not close: $(tail -n 3 "$history")"
expect "the switch after F4 and F2 of the sensor board's setup" "$(host_get 435)" 00
key fn3
wait_for 20 page_is IOScreen6 || fail "F3 did not return to page 7: $(on_stack)"
expect "the board selected after F3" "$(host_get 349)" 00

stop_register
echo "kd7000_analog_setups: ok"
