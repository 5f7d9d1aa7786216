#!/usr/bin/env bash
# The analog trigger setup of the I/O board (36) in the real register (the
# probe build, kd7000_probe), against the board simulator with its sensor
# board and flow valves, the keys only as keypad frames. Judged from outside:
# the probe's tree dumps and log, the register-state word, the board's
# request log and the records read after the run. One register run, the seal
# open at the start (level 3), the I/O board's analog input a water sensor
# whose value is its loop current (4 at 4 mA, 20 at 20 mA), its triggers
# written through the global object as the editors write them: 0 below 8,
# stop, I/O output 3; 1 above 30, end, sensor board output 4; 2 above 60,
# end, I/O output 2; 3 off.
# 1. The main menu's setup menu, its I/O row, Right twice to the I/O board's
#    inputs page, Up to its analog input, F5 the analog input setup, F4 the
#    trigger setup: the rows show activation, threshold with the input's
#    unit, action and board with the output's name; the sensor board's output
#    4 (past its four) shows the board alone; on an input of the tank
#    inventory the threshold is in the volume unit.
# 2. Ok on row 5 runs the editors of trigger 2 (activation, threshold,
#    action, output board, output) with Up and Down in the lists between;
#    trigger 2 becomes below 5, stop, I/O output 3 and only that row
#    changes.
# 3. The seal closed: the trigger rows grey, Ok on one opens nothing, Home
#    goes to the ready screen.
# 4. A delivery started on the ready screen pauses when the loop current
#    drops to 6 mA, and the board is told to blink output 3 (index 2).
# 5. In the records afterwards: trigger 2 on the I/O board's output 3 (its
#    board written for trigger 2, not for the trigger rendered last),
#    trigger 1 still on the sensor board's output 4.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

SCREEN=AnalogTriggerSetup
# rows: the trigger setup's rows (trigger_rows).
rows() { trigger_rows $SCREEN; }
# row ITEM: its four columns as the last rows gave them.
row() { grep "^$1|" <<<"$ROWS" | cut -d'|' -f2-5; }
shows() { ROWS=$(rows) && [ "$(row "$1")" = "$2" ]; }
GREY="#AEAEAEFF"
ready="53 DetailedPumpAndPrint"
paused() { bit_set registerState $((ACTIVE | PAUSED)); }
delivery_open() { bit_set registerState $ACTIVE && [ "$(board_valves)" = $((S1 | S2)) ]; }
# command WORDS...: one command to the probe, taken before the next one may
# be given (a command file not yet taken would be replaced).
command() {
  probe "$*"
  wait_for 10 eval '[ ! -e "$ROOT/var/run/gui_probe.cmd" ]' || fail "the probe did not take '$*'"
}
# list_open: a list editor's list is on top.
list_open() { top_is EventCatcher; }
# highlighted: the highlighted option of the open list, from a fresh dump.
highlighted() {
  dump
  awk '/Widgets::DDItemList/ { p = 1 }
    p && /Views::Text "Text"/ && /color=#FFFFFFFF/ { match($0, / text="[^"]*"/); print substr($0, RSTART + 7, RLENGTH - 8); exit }' "$tree"
}
# step KEY: Up or Down, given again while the highlight does not move (a
# list takes no keys while it slides open); a press that was only slow and
# moves twice is made good by the caller, which steers by the highlight.
step() {
  local from _ __
  from=$(highlighted)
  for _ in $(seq 10); do
    key "$1"
    for __ in $(seq 40); do [ "$(highlighted)" != "$from" ] && return 0; done
  done
  fail "the list does not move from '$from': $(tail -n 3 "$history")"
}
# choose OPTION: the list's highlight moved up once (so that the list takes
# keys), then down to OPTION, and Ok.
choose() {
  wait_for 20 eval '[ -n "$(highlighted)" ]' || fail "no list open for '$1': $(tail -n 3 "$history")"
  step up
  local i
  for i in $(seq 12); do
    [ "$(highlighted)" = "$1" ] && break
    step down
  done
  [ "$(highlighted)" = "$1" ] || fail "the list offers no '$1'"
  key ok
}
# Editors opened after line N of the probe's log (a list editor's list
# opening, or a text editor); editor K: the K-th of them is on top.
editors_after() { tail -n +$(($1 + 1)) "$history" | grep -cE '^(EventCatcher|FieldEditScreen)$' || true; }
editor() { [ "$(editors_after "$mark")" -ge "$1" ] && { top_is EventCatcher || top_is FieldEditScreen; }; }

# A meter of 10 pulses a litre with both flow valves, litres, no printer
# (nothing printed as the seal closes), no ticket and no setup before a
# start, the keypad's start beside the host, one sensor board; the I/O
# board's input a water sensor whose triggers act after 1 s.
meter_records
fields poke valveLogicType 1
expect "litres, no printer, a sensor board, the water sensor" \
  "$(fields set 38 Litres 32726 COM2 32727 "Not Used" 37 No 436 No 351 "Pump and Print Allowed" 32704 1 \
    307 8 319 4 320 20 416 1)" 0
UNIT=$(fields get 318 | cut -d' ' -f2-)
[ -n "$UNIT" ] || fail "the input's unit cannot be read"
# The volume unit as the GUI names litres.
VOLUME=Litre
board_start --valves --sensor
board flow 20 >/dev/null
board lowflow 0 >/dev/null
board adc 12 >/dev/null
board status 0x800 >/dev/null
run_register
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode with the seal open: $(hex_word registerState)"
wait_for 20 top_is MenuScreen || fail "the open seal did not open the main menu: $(tail -n 3 "$history")"
command 'set 310 0 311 1 312 8 313 1 392 1 314 2 310 1 311 2 312 30 313 2 392 1 314 4 392 2' \
  '310 2 311 2 312 60 313 2 392 1 314 1 310 3 311 0'
dump
! grep "^error: " "$history" || fail "a trigger was refused"

echo "== 1. The trigger setup the user's way"
open_io_ring
key right
wait_for 20 top_is IOScreen1 || fail "Right did not page: $(tail -n 3 "$history")"
key right
wait_for 20 top_is IOScreen2 || fail "Right did not page to the inputs: $(tail -n 3 "$history")"
setup_key() { dump && [ "$(text_of IOScreen2 Button5)" = "Sensor setup" ]; }
# The page opens on the board's name; Up wraps to its last row, the analog
# input, which offers its setup.
key up
wait_for 20 setup_key || fail "Up reached no analog input on the inputs page: $(text_of IOScreen2 Button5)"
key fn5
wait_for 20 top_is AnalogInputSetup || fail "F5 did not open the analog input setup: $(tail -n 3 "$history")"
key fn4
wait_for 20 top_is $SCREEN || fail "F4 did not open the trigger setup: $(tail -n 3 "$history")"
wait_for 20 shows 6 "None|||" || fail "the trigger rows: $ROWS"
expect "the heading" "$(text_of $SCREEN Heading)" "Analog triggers"
expect "the headings" "$(row 2)" "Trigger|Threshold|Action|Output"
expect "trigger 0" "$(row 3)" "Below|8 $UNIT|Stop Delivery|I/O Board - D-Out3"
expect "trigger 1: sensor board output 4" "$(row 4)" "Above|30 $UNIT|End Delivery|Sensor Board 1"
expect "trigger 2" "$(row 5)" "Above|60 $UNIT|End Delivery|I/O Board - D-Out2"
for r in 3 4 5 6; do
  [ "$(grep "^$r|" <<<"$ROWS" | cut -d'|' -f6)" != "$GREY" ] || fail "trigger row $r greyed at level 3: $ROWS"
done
grep -q "^3|.*|selected$" <<<"$ROWS" ||
  fail "the first trigger is not selected (the sensor type is read only under the inputs page): $ROWS"
# The input given to the tank inventory behind the screen's back; the
# screen shows it once the focus comes back (an editor opened and left).
refocus() {
  command edit 38
  wait_for 20 eval '[ -n "$(highlighted)" ]' || fail "no editor over the trigger setup: $(tail -n 3 "$history")"
  step up
  key fn5
  wait_for 20 top_is $SCREEN || fail "the editor did not close: $(tail -n 3 "$history")"
}
command set 307 11
refocus
wait_for 20 shows 3 "Below|8 $VOLUME|Stop Delivery|I/O Board - D-Out3" ||
  fail "the tank inventory's threshold is not in the volume unit: $ROWS"
command set 307 8
refocus
wait_for 20 shows 3 "Below|8 $UNIT|Stop Delivery|I/O Board - D-Out3" || fail "the water sensor's unit again: $ROWS"

echo "== 2. Ok on row 5: the editors of trigger 2"
key down
key down
wait_for 20 eval 'ROWS=$(rows) && grep -q "^5|.*|selected$" <<<"$ROWS"' || fail "Down twice did not reach row 5: $ROWS"
mark=$(wc -l <"$history")
key ok
# Activation: Above, Below, None.
wait_for 20 editor 1 || fail "Ok on row 5 opened no list: $(tail -n 3 "$history")"
choose Below
wait_for 20 editor 2 || fail "Below did not open the threshold: $(tail -n 3 "$history")"
top_is FieldEditScreen || fail "the threshold's editor is not a text editor: $(tail -n 3 "$history")"
key 53
key ok
# Action: End Delivery, None, Signal, Stop Delivery.
wait_for 20 editor 3 || fail "the threshold did not open the action: $(tail -n 3 "$history")"
choose "Stop Delivery"
# Output board: None, I/O Board, Sensor Board 1.
wait_for 20 editor 4 || fail "Stop did not open the output board: $(tail -n 3 "$history")"
choose "I/O Board"
# Output: D-Out1 ... D-Out6.
wait_for 20 editor 5 || fail "the I/O board did not open the outputs: $(tail -n +"$mark" "$history" | tr '\n' ' ')"
choose D-Out3
wait_for 20 top_is $SCREEN || fail "the chain did not end on the trigger setup: $(tail -n 3 "$history")"
expect "editors opened by Ok on row 5" "$(editors_after "$mark")" 5
wait_for 20 shows 5 "Below|5 $UNIT|Stop Delivery|I/O Board - D-Out3" || fail "trigger 2 after the editors: $ROWS"
expect "trigger 0 after the editors" "$(row 3)" "Below|8 $UNIT|Stop Delivery|I/O Board - D-Out3"
expect "trigger 1 after the editors" "$(row 4)" "Above|30 $UNIT|End Delivery|Sensor Board 1"
expect "trigger 3 after the editors" "$(row 6)" "None|||"

echo "== 3. The seal closed"
board status 0 >/dev/null
wait_for 30 bit_clear registerState $CALIBRATION || fail "the seal did not close: $(hex_word registerState)"
greyed() { ROWS=$(rows) && [ "$(grep "^5|" <<<"$ROWS" | cut -d'|' -f6)" = "$GREY" ]; }
wait_for 20 greyed || fail "the trigger rows do not grey with the seal closed: $ROWS"
mark=$(wc -l <"$history")
key ok
key fn1
wait_for 20 top_is DetailedPumpAndPrint || fail "Home did not go to the ready screen: $(tail -n 3 "$history")"
expect "editors opened by Ok with the seal closed" "$(editors_after "$mark")" 0
wait_for 20 stack_is "$ready top" || fail "screens left over the ready screen: $(on_stack)"

echo "== 4. The trigger in a delivery"
key fn5
wait_for 30 delivery_open || fail "F5 started no delivery: state $(hex_word registerState), $(tr "\n" " " <"$history")"
n=$(last_n)
board adc 6 >/dev/null
wait_for 30 paused || fail "the loop current below 8 did not pause: state $(hex_word registerState)"
wait_for 20 eval '[ -n "$(blinks_since "$n" | awk "\$2 == 2")" ]' || fail "output 3 does not blink: $(blinks_since "$n")"
wait_for 20 eval '[ -n "$(outputs_since "$n" | awk "int(\$3 / 4) % 2 == 1")" ]' || fail "output 3 is not on: $(outputs_since "$n")"
grep -q "Delivery paused due to .* trigger" "$MESSAGES" || fail "no pause line in the message log"
stop_register

echo "== 5. The records"
expect "trigger 2's output board and output" "$(fields get 392 310 2) / $(fields get 314 310 2)" \
  "0 I/O Board / 0 D-Out3"
expect "trigger 1's output board and output" "$(fields get 392 310 1) / $(fields get 314 310 1)" \
  "0 Sondrix-1 / 0 D-Out5"
echo "kd7000_trigger_setups: ok"
