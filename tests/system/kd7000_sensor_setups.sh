#!/usr/bin/env bash
# The water-sensor, differential-pressure and pump-control setups (110, 115,
# 86) in the real register (the probe build, kd7000_probe), against the
# board simulator with its sensor board and flow valves, the keys only as
# keypad frames, the seal open (level 3) until the deliveries. Judged from
# outside: the probe's tree dumps and log, the board's request log (on its
# clock), the register-state word, the message log and the records read
# through the fields tool. One register run, from records in which the dP
# gauge, the water sensor and pump control are switched on (the pump on
# D-Out3) and every analog input is free.
# 1. The services page's F5 on the dP gauge's row opens the dP setup, visited
#    first: choosing the I/O board and its input gives the input the dP
#    service and name; F5 opens the dP analog input setup (no name row, no
#    trigger setup, no reshape row or run key).
# 2. The water setup from the services page: the I/O board (its input serves
#    the dP sensor) is not offered; the sensor board's input 11 gets the
#    water sensor's service; F5 opens the sensor board's setup on it; Home
#    keeps the choice.
# 3. Pump control: its six rows, the start delay edited to 5 s; F5 acts on
#    the choice the water setup left; Close clears it.
# 4. The dP setup's row 3: the shutdown value edited to 1.0; with the seal
#    closed, Home on the services page applies the port assignments.
# 5. A delivery started on the ready screen: the pump output comes on no
#    sooner than its start delay after the start; the water sensor's current
#    above its trigger pauses it (and stops the pump); then the dP sensor's
#    current above the shutdown value ends it with the dP over-range state,
#    on its eleventh sample, and the dP alarm opens.
# 6. The records afterwards: the services, names, the delay and the dP
#    shutdown value written.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

shown() { [ -n "$(view "$1" "$2")" ]; }
# open_setup ROW SCREEN: from the services page, F5 on a service's row.
open_setup() {
  down_to ServicesScreen0 "$1"
  key fn5
  wait_for 20 page_is "$2" || fail "F5 on row $1 did not open $2: $(on_stack)"
}
# choose_input BOARD INPUT: Ok on row 0, the board, then its input.
choose_input() {
  key ok
  choose "$1"
  choose "$2"
}

# The services on, the I/O board's analog input and the sensor board's free.
meter_records
for s in 4 8 14; do
  expect "service $s on" "$(fields service $s 0)" 0
done
expect "one sensor board" "$(fields set 32704 1)" 0
fields poke valveLogicType 1
expect "litres, no printer, no ticket, the keypad's start, the pump on D-Out3" \
  "$(fields set 38 Litres 32726 COM2 32727 "Not Used" 37 No 436 No 351 "Pump and Print Allowed" \
    32742 D-Out3 32743 "Pump Control")" 0
fields seal
# Both flow valves, the liquid flowing while they are open; the loop currents
# in range and below what pauses or ends a delivery once the inputs are
# scaled (the I/O board's 4.5 mA: 0.5 psi for the dP sensor; the sensor
# board's input 11 8 mA).
board_start --sensor --valves
board flow 20 >/dev/null
board lowflow 0 >/dev/null
board adc 4.5 >/dev/null
board adc 8 0 node=249 >/dev/null
board status 0x800 >/dev/null
run_register
echo "-- started ($SECONDS s)"
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode with the seal open: $(hex_word registerState)"
wait_for 20 top_is MenuScreen || fail "the open seal did not open the main menu: $(tail -n 3 "$history")"
open_io_ring
key fn5
wait_for 20 page_is ServicesScreen0 || fail "F5 of the ports page did not open the services: $(on_stack)"

echo "== 1. ($SECONDS s) The dP setup, visited first"
open_setup 4 dPSensorSetupScreen
expect "the heading" "$(text_of dPSensorSetupScreen Heading)" "dP sensor selection"
expect "row 0" "$(row_of dPSensorSetupScreen 0)" "dP sensor input:=None"
shown dPSensorSetupScreen Button5 && fail "Sensor setup offered without a board"
choose_input "I/O Board" "Analog input "
wait_for 20 page_is dPSensorSetupScreen || fail "the lists did not close: $(tail -n 3 "$history")"
wait_for 10 eval 'dump && [ "$(row_of dPSensorSetupScreen 0)" = "dP sensor input:=I/O Board - Analog input " ]' ||
  fail "row 0 after the choice: $(row_of dPSensorSetupScreen 0)"
wait_for 10 eval 'dump && shown dPSensorSetupScreen Button5' || fail "no Sensor setup with the I/O board chosen"
key fn5
wait_for 20 page_is dPAnalogInputSetup || fail "F5 did not open the dP analog input setup: $(on_stack)"
expect "row 0" "$(row_of dPAnalogInputSetup 0)" "Analog service type:=dP sensor"
expect "row 1" "$(row_of dPAnalogInputSetup 1)" "="
expect "row 15" "$(row_of dPAnalogInputSetup 15)" "="
shown dPAnalogInputSetup Button4 && fail "the trigger setup offered for the dP sensor"
shown dPAnalogInputSetup Button5 && fail "the calibration run offered for the dP sensor"
key fn3
wait_for 20 page_is dPSensorSetupScreen || fail "the dP analog input setup did not close: $(on_stack)"
key fn3
wait_for 20 page_is ServicesScreen0 || fail "the dP setup did not close: $(on_stack)"

echo "== 2. ($SECONDS s) The water setup on the sensor board"
open_setup 8 WaterSensorSetupScreen
expect "row 0 after Close of the dP setup" "$(row_of WaterSensorSetupScreen 0)" "Water sensor input:=None"
key ok
wait_for 20 list_open || fail "Ok on row 0 opened no list: $(tail -n 3 "$history")"
choices | holds -xF "I/O Board" && fail "the I/O board offered with its input serving the dP sensor"
choose "Sensor Board 1"
choose "Analog input 11"
wait_for 20 page_is WaterSensorSetupScreen || fail "the lists did not close: $(tail -n 3 "$history")"
key fn5
wait_for 20 page_is SDXAnalogInputSetup || fail "F5 did not open the sensor board's setup: $(on_stack)"
expect "the input set up" "$(row_of SDXAnalogInputSetup 1)" "Name:=AI11Water"
key fn3
wait_for 20 page_is WaterSensorSetupScreen || fail "the sensor board's setup did not close: $(on_stack)"
key fn3
wait_for 20 page_is ServicesScreen0 || fail "the water setup did not close: $(on_stack)"
# Left with Home instead: the choice stays.
open_setup 8 WaterSensorSetupScreen
expect "row 0 after Close" "$(row_of WaterSensorSetupScreen 0)" "Water sensor input:=None"
key ok
choose "Sensor Board 1"
choose "AI11Water"
wait_for 20 page_is WaterSensorSetupScreen || fail "the lists did not close: $(tail -n 3 "$history")"
probe home
wait_for 20 top_is MenuScreen || fail "the probe could not go home: $(tail -n 3 "$history")"

echo "== 3. ($SECONDS s) Pump control"
open_io_ring
key fn5
wait_for 20 page_is ServicesScreen0 || fail "the services: $(on_stack)"
open_setup 14 PumpControlSetupScreen
dump
expect "the rows" "$(rows_of PumpControlSetupScreen | cut -d'|' -f1-10)" \
  "=|*Pump pause run:=No|=|Pump start delay:=0|Pump resume delay:=0|Pump stop delay:=0|=|Valve start delay:=0|Valve resume delay:=0|="
wait_for 10 eval 'dump && shown PumpControlSetupScreen Button5' || fail "no Sensor setup with the water setup's choice left"
key down
key ok
wait_for 20 top_is FieldEditScreen || fail "Ok on the start delay opened no editor: $(tail -n 3 "$history")"
type_digits 5
key ok
wait_for 20 page_is PumpControlSetupScreen || fail "the editor did not close: $(tail -n 3 "$history")"
wait_for 10 eval 'dump && [ "$(row_of PumpControlSetupScreen 3)" = "Pump start delay:=5" ]' ||
  fail "the start delay after the edit: $(row_of PumpControlSetupScreen 3)"
key fn5
wait_for 20 page_is SDXAnalogInputSetup || fail "F5 of pump control did not act on the choice left: $(on_stack)"
expect "row 0 with the dP mark" "$(row_of SDXAnalogInputSetup 0)" "Sensor board analog service type:=dP sensor"
key fn3
wait_for 20 page_is PumpControlSetupScreen || fail "the sensor board's setup did not close: $(on_stack)"
key fn3
wait_for 20 page_is ServicesScreen0 || fail "pump control did not close: $(on_stack)"
open_setup 8 WaterSensorSetupScreen
expect "row 0 after Close of pump control" "$(row_of WaterSensorSetupScreen 0)" "Water sensor input:=None"
key fn3
wait_for 20 page_is ServicesScreen0 || fail "the water setup did not close: $(on_stack)"

echo "== 4. ($SECONDS s) The dP shutdown value; the port assignments applied"
# The inputs' scales and the water sensor's trigger, written as their
# editors write them (the analog input and trigger setups have tests of
# their own): the dP sensor's input reads 0 psi at 4 mA and 16 at 20 mA; the
# water sensor's reads its loop current, and its first trigger pauses a
# delivery (Stop Delivery) at once when the value is above 12.
probe set 319 0 320 16 329 0 342 4 343 20 417 0 333 0 334 2 335 12 336 1
wait_for 10 eval '[ ! -e "$ROOT/var/run/gui_probe.cmd" ]' || fail "the probe did not take the scales"
dump
! grep "^error: " "$history" || fail "a scale or trigger was refused"
open_setup 4 dPSensorSetupScreen
dump
expect "the shutdown value's row" "$(row_of dPSensorSetupScreen 3)" "Shutdown pressure:=15.0 psi"
down_to dPSensorSetupScreen 3
key ok
wait_for 20 top_is FieldEditScreen || fail "Ok on the dP shutdown value opened no editor: $(tail -n 3 "$history")"
key 49
key ok
wait_for 20 page_is dPSensorSetupScreen || fail "the editor did not close: $(tail -n 3 "$history")"
wait_for 10 eval 'dump && [ "$(row_of dPSensorSetupScreen 3)" = "Shutdown pressure:=1.0 psi" ]' ||
  fail "the shutdown value after the edit: $(row_of dPSensorSetupScreen 3)"
key fn3
wait_for 20 page_is ServicesScreen0 || fail "the dP setup did not close: $(on_stack)"
# Home, offered once the seal is closed, applies the port assignments: the
# dP sensor's input is supervised from then on.
board status 0 >/dev/null
wait_for 30 bit_clear registerState $CALIBRATION || fail "the seal did not close: $(hex_word registerState)"
wait_for 20 eval 'dump && shown ServicesScreen0 Button1' || fail "no Home on the services page with the seal closed"
n=$(last_n)
key fn1
wait_for 20 stack_is "53 DetailedPumpAndPrint top" || fail "Home did not go to the ready screen: $(on_stack | tr '\n' ,)"
applied() { [ -n "$(changes_since "$n" | grep -x set_delivery_params)" ]; }
wait_for 30 applied || fail "Home on the services page did not apply the port assignments: $(changes_since "$n" | tr '\n' ' ')"

echo "== 5. ($SECONDS s) A delivery: the pump, the water sensor, the dP sensor"
# A delay of d seconds runs d * 2 + 1 of the register's half-second steps, at
# most one a pass, whose first may come at once: it lasts more than d - 0.5 s
# on the board's clock however busy the machine. (The pump's start delay is
# loaded a moment before the run command goes out, hence 400 ms less; 20 ms
# for the clock's ticks.)
gap() { echo $(($(ms_of "$2") - $(ms_of "$1"))); }
# outputs_bit N BIT: the changes of output BIT (off before N) in the output
# requests to the I/O board after N, "N ON" a line.
outputs_bit() {
  local n mask setting v last=0
  while read -r n mask setting _; do
    [ "$mask" != null ] && ((mask & $2)) || continue
    v=$(((setting & $2) != 0))
    [ "$v" = "$last" ] || echo "$n $v"
    last=$v
  done < <(outputs_since "$1")
}
PUMP=0x4 # D-Out3
n=$(last_n)
key fn5
delivery_open() { bit_set registerState $ACTIVE && [ "$(board_valves)" = $((S1 | S2)) ]; }
wait_for 30 delivery_open || fail "F5 started no delivery: state $(hex_word registerState), valves $(board_valves)"
pump_on() { [ -n "$(outputs_bit "$n" $PUMP)" ]; }
wait_for 30 pump_on || fail "the pump output did not come on: $(outputs_since "$n" | tr '\n' ,)"
read -r start_n _ < <(commands_since "$n" | sed -n 1p)
read -r pump_n _ < <(outputs_bit "$n" $PUMP)
[ "$start_n" -lt "$pump_n" ] && [ "$(gap "$start_n" "$pump_n")" -ge 4080 ] ||
  fail "the pump came on with request $pump_n, $(gap "$start_n" "$pump_n") ms after the start ($start_n), before its 5 s"

# The water sensor's current crosses its trigger (above 12): a pause, the
# board told to stop, the pump off (no pump run while paused), the alarm.
w=$(last_n)
board adc 14 0 node=249 >/dev/null
paused() { bit_set registerState $((ACTIVE | PAUSED)); }
wait_for 30 paused || fail "the water sensor above its trigger did not pause: state $(hex_word registerState)"
expect "pauses before the water" "$(commands_since "$n" | awk -v w="$w" '$1 <= w && $2 == 1')" ""
wait_for 20 eval '[ "$(commands_since "$w" | cut -d" " -f2 | tr "\n" " ")" = "1 " ]' ||
  fail "the board was not told to pause: $(commands_since "$w" | tr '\n' ,)"
wait_for 20 eval '[ "$(outputs_bit "$n" $PUMP | cut -d" " -f2 | tr "\n" " ")" = "1 0 " ]' ||
  fail "the pump did not stop at the pause: $(outputs_bit "$n" $PUMP | tr '\n' ,)"
grep -qF "Delivery paused due to AI11Water above threshold trigger." "$MESSAGES" ||
  fail "no pause line of the water sensor: $(grep -F "paused" "$MESSAGES" | tail -n 2)"
wait_for 20 top_is WaterSensorShutDownScreen || fail "no water-sensor alarm: $(tail -n 3 "$history")"

# With the delivery paused (the board reports no flow, and the register has
# seen none for 2 s: a stopped flow gives the dP sensor its full count), its
# current goes to 18 mA, 14 psi on its scale, over the shutdown value of 1:
# on the eleventh sample above it the delivery is ended with the dP
# over-range state. A sample is taken a half-second step (as the delays
# above), so the end request comes more than 4.5 s after the first poll that
# carried the new current (on the board's clock, in the register state its
# requests carry).
no_flow() { [ "$(image timeWithNoFlow)" -ge 2 ] 2>/dev/null; }
wait_for 30 no_flow || fail "the paused delivery still flows: $(image timeWithNoFlow) s without flow"
d=$(last_n)
board adc 18 >/dev/null
end_requested() { bit_set registerState $END_REQUEST; }
wait_for 30 end_requested || fail "the dP above its shutdown value did not end the delivery: state $(hex_word registerState)"
expect "the feature state: dP over range, no transducer error" "$(($(image featureState) & 0x30))" 16
high_n=$(first_poll_with "$d" '.adc420mA == 18')
end_n=$(requests "select(.n > $d and .register_state != null and
  ((.register_state / $((END_REQUEST)) | floor) % 2 == 1)) | .n" | sed -n 1p)
[ -n "$high_n" ] && [ -n "$end_n" ] || fail "no poll of 18 mA ($high_n) or no end request on the board ($end_n)"
[ "$(gap "$high_n" "$end_n")" -ge 4480 ] ||
  fail "the end request came $(gap "$high_n" "$end_n") ms after the first poll above the dP shutdown value"
wait_for 20 top_is dPShutDownScreen || fail "no dP shutdown alarm: $(tail -n 3 "$history")"

stop_register

echo "== 6. The records"
expect "the I/O board's input: the dP service and name" "$(fields get 307) / $(fields get 317)" "0 4 / 0 AI1 dP"
expect "sensor input 11: the water sensor's" "$(fields get 330 329 0) / $(fields get 340 329 0)" "0 8 / 0 AI11Water"
expect "the pump's start delay" "$(fields get 428)" "0 5"
expect "the dP shutdown value" "$(fields get 111)" "0 1.0"
echo "kd7000_sensor_setups: ok"
