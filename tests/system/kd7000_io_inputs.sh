#!/usr/bin/env bash
# The inputs pages of the I/O ring (69, 73) of the real register (the probe
# build, kd7000_probe), against the board simulator with its sensor board
# and a host computer on COM1, the keys only as keypad frames, the seal open
# (level 3). Judged from outside: the probe's tree dumps and log, the host's
# reads, the board's inputs and the records the register leaves when it
# stops. One register run, from records with one sensor board whose six
# analog inputs are named:
# 1. the setup menu's fifth row opens the ring; Right twice is page 3 of 7,
#    whose rows show each input's function; Ok on input 3 (row 6) opens the
#    list editor, whose Remote Start the row shows once it closes; on the
#    analog input's row (13) F5 opens the I/O board's analog input setup;
# 2. Left three times from page 3 is page 7 of 7, whose rows 6-11 show the
#    six names; Ok on row 8 edits input 2's name, which row 8 shows after the
#    editor; F5 there opens the sensor board's setup for input 2 (the
#    register's selection 329 read by the host); F3 leaves the ring, which
#    applies the inputs;
# 3. a falling edge of input bit 2 on the simulator starts a delivery;
# 4. stopped, the records hold the new name for input 2 only and Remote
#    Start for input 3 only.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

NEW_NAME=20240
shown() { [ -n "$(view "$1" "$2")" ]; }

meter_records
# The texts of field 329 name the inputs from 1.
sensor_names=()
for p in 0 1 2 3 4 5; do sensor_names+=(329 $((p + 1)) 340 "Level$p"); done
expect "one sensor board with named inputs, no printer and no ticket" \
  "$(fields set 32704 1 "${sensor_names[@]}" 32726 COM2 32727 "Not Used" 37 No 73 UnLocked)" 0
fields seal
board_start --sensor
run_register
board status 0x800 >/dev/null
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode: state $(hex_word registerState)"
wait_for 20 top_is MenuScreen || fail "the main menu is not on top with the seal open: $(tail -n 3 "$history")"

echo "== 1. Page 3 of 7: input 3 to Remote Start, F5"
key up
key ok
wait_for 20 top_is SetupScreen || fail "the main menu's last row did not open the setup menu: $(tail -n 3 "$history")"
for ((i = 0; i < 4; i++)); do key down; done
key ok
wait_for 20 page_is IOScreen0 || fail "the setup menu's fifth row did not open the ring: $(on_stack)"
key right
wait_for 20 page_is IOScreen1 || fail "Right did not turn to page 2: $(on_stack)"
key right
wait_for 20 page_is IOScreen2 || fail "Right did not turn to page 3: $(on_stack)"
expect "the heading" "$(text_of IOScreen2 Heading)" "I/O setup 3 of 7"
expect "input 1" "$(row_of IOScreen2 4)" "D-In1 ChA:=Pulser Channel A"
before=$(row_of IOScreen2 6)
down_to IOScreen2 6
key ok
# The list editor on top, or its open list over it.
editor_open() { top_is FieldListScreen || top_is EventCatcher; }
wait_for 20 editor_open || fail "Ok on input 3 opened no list editor: $(tail -n 3 "$history")"
choose "Remote Start"
wait_for 20 page_is IOScreen2 || fail "the list editor did not close: $(on_stack)"
shows_start() { dump && [ "$(row_of IOScreen2 6)" = "D-In3 ChC:=Remote Start" ]; }
wait_for 20 shows_start || fail "row 6 after the editor: '$(row_of IOScreen2 6)', before '$before'"
expect "input 1 after the editor" "$(row_of IOScreen2 4)" "D-In1 ChA:=Pulser Channel A"
down_to IOScreen2 13
expect "the analog input's row" "$(row_of IOScreen2 13)" "Analog input 1:="
shown IOScreen2 Button5 || fail "F5 is not offered on the analog input's row"
key fn5
wait_for 20 top_is AnalogInputSetup || fail "F5 did not open the analog input setup: $(tail -n 3 "$history")"
key fn3
wait_for 20 page_is IOScreen2 || fail "the analog input setup did not close: $(on_stack)"

echo "== 2. Page 7 of 7: input 2 renamed, F5"
key left
wait_for 20 page_is IOScreen1 || fail "Left did not turn to page 2: $(on_stack)"
key left
wait_for 20 page_is IOScreen0 || fail "Left did not turn to page 1: $(on_stack)"
key left
wait_for 20 page_is IOScreen6 || fail "Left on page 1 did not turn to page 7: $(on_stack)"
expect "the heading" "$(text_of IOScreen6 Heading)" "I/O setup 7 of 7"
for p in 0 1 2 3 4 5; do
  expect "row $((6 + p))" "$(row_of IOScreen6 $((6 + p)))" "Analog input $((p + 2)):=Level$p"
done
down_to IOScreen6 8
key ok
wait_for 20 top_is FieldEditScreen || fail "Ok on row 8 opened no editor: $(tail -n 3 "$history")"
expect "the input the editor writes" "$(host_get 329)" 02
for ((i = 0; i < 6; i++)); do key backspace; done
type_digits $NEW_NAME
key ok
wait_for 20 page_is IOScreen6 || fail "the name editor did not close: $(on_stack)"
renamed() { dump && [ "$(row_of IOScreen6 8)" = "Analog input 4:=$NEW_NAME" ]; }
wait_for 20 renamed || fail "row 8 after the editor: $(rows_of IOScreen6)"
for p in 0 1 3 4 5; do
  expect "row $((6 + p)) after the editor" "$(row_of IOScreen6 $((6 + p)))" "Analog input $((p + 2)):=Level$p"
done
down_to IOScreen6 9
key up
back_on_8() { dump && [ "$(selected_row IOScreen6)" = 8 ]; }
wait_for 20 back_on_8 || fail "Up did not return to row 8: $(rows_of IOScreen6)"
shown IOScreen6 Button5 || fail "F5 is not offered on an analog input's row"
key fn5
wait_for 20 top_is SDXAnalogInputSetup || fail "F5 did not open the sensor board's setup: $(tail -n 3 "$history")"
expect "the input the setup shows" "$(host_get 329)" 02
dump
grep -qF "text=\"$NEW_NAME\"" "$tree" || fail "the sensor board's setup does not show input 2's name"
key fn3
wait_for 20 page_is IOScreen6 || fail "the sensor board's setup did not close: $(on_stack)"
key fn3
wait_for 20 top_is SetupScreen || fail "F3 did not leave the ring: $(tail -n 3 "$history")"

echo "== 3. A falling edge of input bit 2 starts a delivery"
board_sets inputs 0x4
bit_clear registerState $ACTIVE || fail "a delivery opened on the rising edge"
board_sets inputs 0
wait_for 30 bit_set registerState $ACTIVE || fail "the remote start opened no delivery: $(hex_word registerState)"
grep -q "Remote Start request received" "$MESSAGES" || fail "the meter log has no remote start"
expect "end" "$(host_command 2)" 00
wait_for 30 bit_clear registerState $ACTIVE || fail "the delivery did not end: $(hex_word registerState)"

echo "== 4. The records"
stop_register
for p in 0 1 2 3 4 5; do
  name=Level$p
  [ $p = 2 ] && name=$NEW_NAME
  expect "input $p's name" "$(fields get 340 329 $p)" "0 $name"
done
for i in 0 1 2 3 4 5; do
  function=$(fields get 32740 32739 $i)
  if [ $i = 2 ]; then
    expect "input 3's function" "$function" "0 Remote Start"
  else
    [ "$function" != "0 Remote Start" ] || fail "input $((i + 1)) is a remote start too"
  fi
done
echo "kd7000_io_inputs: ok"
