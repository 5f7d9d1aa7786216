#!/usr/bin/env bash
# The calibration steps of the temperature probe (98, 99) and the 4-20 mA
# loop (103, 104) in the real register (the probe build, kd7000_probe),
# against the board simulator (the I/O board, revision L, and a sensor board
# on the line), the keys only as keypad frames. Judged from outside: the
# simulator's log of the writes, the record image, the probe's tree dumps,
# log and PNGs. One register run, the seal open, the factory key given:
# 1. the probe: the factory page's row 9 opens step 1 with the board's value;
#    Ok sends 75 = 100.0 (not the value shown), notice 3, whose OK opens step
#    2; Ok sends 76 = 128.6, the board's calibration points are read back
#    and the factory I/O-board record in the image holds the new point,
#    notice 4, back on the factory page;
# 2. the loop without a counted sensor board: row 10 opens 103 with 309 live;
#    Ok sends 308 = 4, notice 28, OK, Ok sends 308 = 20, notice 30; again,
#    F5 on the 20 mA step ends with the 4 mA point sent only;
# 3. the loop with the sensor board counted: row 10 opens the list of
#    inputs; input 3 opens 104 and selects port 2 (329 = 2) on the sensor
#    board; Ok sends 329 = 2 and 331 = 4, notice 29, OK opens the 20 mA step
#    naming the input, Ok sends 331 = 20, notice 31;
# 4. the I/O board falls silent under step 1: after the link's time-out
#    notice 5 over the step, which stays; the board back, the seal closes and
#    the step closes with it.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

CALIBRATION=0x80000000
# The day's factory key as the register builds it from the date and the
# calibration number (field 50), read while the register is stopped.
todays_key() {
  local cal packed
  cal=$(fields get 50 | cut -d' ' -f2)
  packed=$(((16#$(date +%y) << 16) | (16#$(date +%m) << 8) | 16#$(date +%d)))
  echo $((((packed * 2654435761) & 0xFFFFFFFF) ^ ((cal * 40503 + 0x5A17) & 0xFFFFFFFF)))
}
# The writes the boards took, "FIELD=VALUE@NODE" a line, after request N.
writes_after() {
  requests "select(.n > $1 and .request == \"set_field\" and (.reply | startswith(\"00\"))) | \"\(.field)=\(.value)@\(.to)\""
}
last_n() { requests '.n' | tail -n 1; }
# selected_row SCREEN: the selected row of the last dump's list on SCREEN.
selected_row() {
  awk -v screen="$1" '
    /^  [^ ]/ { inside = $1 ~ ("(^|::)" screen "$"); row = -1; next }
    inside && /Widgets::LRListItem/ { row++; if ($0 ~ /\[[a-z ]*selected/) { print row; exit } }' "$tree"
}
# row_on_factory_page N: Down until row N of the factory page is selected,
# each press seen to move the selection before the next.
row_on_factory_page() {
  local i now
  dump
  for ((i = 0; i < 16; i++)); do
    now=$(selected_row SecurityScreen1)
    [ "$now" = "$1" ] && return 0
    key down
    moved() { dump && [ "$(selected_row SecurityScreen1)" != "$now" ]; }
    wait_for 10 moved || fail "Down did not move on the factory page: selected $now"
  done
  fail "Down did not reach row $1 of the factory page: selected $(selected_row SecurityScreen1)"
}
# choices: the open list's rows in the last dump, " [selected]" after the
# highlighted one.
choices() {
  awk '/Widgets::DDItem /       { mark = /\[selected\]/ ? " [selected]" : ""; row = 1; next }
       row && /Views::Text "Text" / { match($0, /text="[^"]*"/)
                                      print substr($0, RSTART + 6, RLENGTH - 7) mark; row = 0 }' "$tree"
}
# pixel PNG X Y: a pixel of a PNG as RRGGBB.
pixel() { convert "$1" -format '%[hex:p{'"$2,$3"'}]' info: | cut -c1-6; }
png_of() {
  rm -f "$ROOT/$1.png"
  probe png "/$1.png"
  wait_for 10 test -s "$ROOT/$1.png" || fail "the probe wrote no $1.png"
}
# The factory I/O-board record's second calibration point in the RAM disk's
# image (empty while the record is unsound): the reference and its count
# (the record's slot begins at 44508; its header and size take 16 bytes, the
# first point 8, the reference 8 and the first count 4).
FACTORY_RTD2=44532
FACTORY_ADC2=44544
peek() { python3 "$check_image" "$ram" --peek "$1" "$2" 2>/dev/null || true; }

# Cleared records (the sensor board's node 249 kept for when one is
# counted), the boards on the line, the seal open.
fields clear
fields poke sdxNode0 249
KEY=$(todays_key)
board_start --sensor
board status 0x800 >/dev/null
board set 75 8012.5 >/dev/null
board adc 4.02 >/dev/null
board adc 19.97 2 node=249 >/dev/null
rm -f "$ROOT"/mnt/ramdisk/QVRKxCal.*
kd_start -c
wait_for 20 started || fail "the main loop did not start"
wait_for 20 bit_set registerState $CALIBRATION || fail "no calibration mode: $(image registerState)"

echo "== The factory key"
probe edit 74
wait_for 20 top_is FieldEditScreen || fail "the factory key's editor did not open: $(tail -n 3 "$history")"
type_digits "$KEY"
key ok
wait_for 20 top_is SecurityScreen1 || fail "the day's key did not open the factory page: $(tail -n 3 "$history")"

echo "== 1. The probe"
row_on_factory_page 9
key ok
wait_for 20 top_is SecurityScreen2 || fail "row 9 did not open step 1: $(tail -n 3 "$history")"
reading() { dump && text_of SecurityScreen2 Reading | holds '^8012\.5'; }
wait_for 20 reading || fail "step 1 does not show the board's value: '$(text_of SecurityScreen2 Reading)'"
expect "step 1's instruction" "$(text_of SecurityScreen2 Instruction)" \
  "Connect the 100.0 ohm reference resistor to the probe input, then press Ok."
png_of step1
expect "step 1's ground" "$(pixel "$ROOT/step1.png" 400 300)" CDC8B1
from=$(last_n)
key ok
wait_for 20 top_is "ConfirmationScreen 3" || fail "Ok on step 1 gave no notice 3: $(tail -n 3 "$history")"
expect "step 1's write" "$(writes_after "$from")" "75=100@250"
dump
on_stack | holds SecurityScreen2 && fail "step 1 stayed under its success notice: $(on_stack)"
key ok
wait_for 20 top_is SecurityScreen3 || fail "OK on notice 3 did not open step 2: $(tail -n 3 "$history")"
from=$(last_n)
key ok
wait_for 20 top_is "ConfirmationScreen 4" || fail "Ok on step 2 gave no notice 4: $(tail -n 3 "$history")"
expect "step 2's write" "$(writes_after "$from" | sed 's/=128\.6[0-9]*@/=128.6@/')" "76=128.6@250"
read_back=$(requests "select(.n > $from and .request == \"get_calibration\") | .calibration.RTDresist2" | sed -n 1p)
[[ $read_back == 128.6* ]] || fail "no calibration points read back after 76: '$read_back'"
kept() { [ "$(peek $FACTORY_ADC2 I)" = 1286 ]; }
wait_for 30 kept || fail "the factory record holds count $(peek $FACTORY_ADC2 I), reference $(peek $FACTORY_RTD2 d)"
[[ $(peek $FACTORY_RTD2 d) == 128.6* ]] || fail "the factory record's reference is $(peek $FACTORY_RTD2 d)"
key ok
wait_for 20 top_is SecurityScreen1 || fail "OK on notice 4 did not return to the factory page: $(tail -n 3 "$history")"

echo "== 2. The I/O board's loop"
row_on_factory_page 10
from=$(last_n)
key ok
wait_for 20 top_is SecurityScreen7 || fail "row 10 did not open 103: $(tail -n 3 "$history")"
live() { dump && [ "$(text_of SecurityScreen7 Reading)" = "$1" ]; }
wait_for 20 live "4.02 mA" || fail "103 shows '$(text_of SecurityScreen7 Reading)', not the board's 4.02 mA"
board adc 4.5 >/dev/null
wait_for 20 live "4.50 mA" || fail "103 does not follow the board: '$(text_of SecurityScreen7 Reading)'"
key ok
wait_for 20 top_is "ConfirmationScreen 28" || fail "Ok on the 4 mA step gave no notice 28: $(tail -n 3 "$history")"
key ok
wait_for 20 top_is SecurityScreen7 || fail "OK on notice 28 did not open the 20 mA step: $(tail -n 3 "$history")"
key ok
wait_for 20 top_is "ConfirmationScreen 30" || fail "Ok on the 20 mA step gave no notice 30: $(tail -n 3 "$history")"
expect "the I/O board's points" "$(writes_after "$from" | tr '\n' ' ')" "308=4@250 308=20@250 "
key ok
wait_for 20 top_is SecurityScreen1 || fail "OK on notice 30 did not return to the factory page: $(tail -n 3 "$history")"
from=$(last_n)
key ok
wait_for 20 top_is SecurityScreen7 || fail "row 10 did not open 103 again: $(tail -n 3 "$history")"
key ok
wait_for 20 top_is "ConfirmationScreen 28" || fail "no notice 28 the second time: $(tail -n 3 "$history")"
key ok
wait_for 20 top_is SecurityScreen7 || fail "no 20 mA step the second time: $(tail -n 3 "$history")"
key fn5
wait_for 20 top_is SecurityScreen1 || fail "F5 on the 20 mA step did not end the calibration: $(tail -n 3 "$history")"
expect "F5 on the 20 mA step" "$(writes_after "$from" | tr '\n' ' ')" "308=4@250 "

echo "== 3. The sensor board's loop"
probe set 32704 1
counted() { dump && ! grep -q '^error: ' "$history" && on_stack | tail -n 1 | holds 'SecurityScreen1 top'; }
wait_for 20 counted || fail "the sensor board was not counted: $(tail -n 3 "$history") $(on_stack)"
from=$(last_n)
key ok
# The list takes keys once its catcher is on top of the editor and its rows
# are enabled (they are disabled while it slides shut, and the editor may
# shut and open it again as it starts): a key pressed before is lost.
listed() {
  dump && on_stack | holds FieldListScreen && on_stack | tail -n 1 | holds " EventCatcher top$" &&
    ! grep -q 'Widgets::DDItem .*disabled' "$tree" && [ -n "$(choices | grep ' \[selected\]$')" ]
}
wait_for 20 listed || fail "row 10 did not open the list of inputs: $(on_stack)"
# The list starts on the I/O board's input (0); input 3 is three rows down.
[ "$(choices | grep -n ' \[selected\]$' | cut -d: -f1)" = 1 ] || fail "the list does not start on input 0: $(choices | tr '\n' '|')"
for ((i = 0; i < 3; i++)); do
  now=$(choices | grep ' \[selected\]$')
  key down
  moved() { listed && [ "$(choices | grep ' \[selected\]$')" != "$now" ]; }
  wait_for 10 moved || fail "Down did not move in the list of inputs: $(choices | tr '\n' '|')"
done
input3=$(choices | grep ' \[selected\]$' | sed 's/ \[selected\]$//')
key ok
wait_for 20 top_is SecurityScreen8 || fail "input 3 did not open 104: $(tail -n 3 "$history")"
sensor_live() { dump && [ "$(text_of SecurityScreen8 Reading)" = "19.97 mA" ]; }
wait_for 20 sensor_live || fail "104 shows '$(text_of SecurityScreen8 Reading)', not port 2's 19.97 mA"
expect "the input's label" "$(text_of SecurityScreen8 ReadingLabel)" "$input3 loop current:"
key ok
wait_for 20 top_is "ConfirmationScreen 29" || fail "Ok on the sensor board's 4 mA step gave no notice 29: $(tail -n 3 "$history")"
key ok
wait_for 20 top_is SecurityScreen8 || fail "OK on notice 29 did not open the 20 mA step: $(tail -n 3 "$history")"
dump
grep -qF "$input3" <<<"$(text_of SecurityScreen8 Instruction)" ||
  fail "the 20 mA step does not name the input: '$(text_of SecurityScreen8 Instruction)'"
png_of sensor20
expect "the 20 mA step's ground" "$(pixel "$ROOT/sensor20.png" 400 300)" CDC8B1
key ok
wait_for 20 top_is "ConfirmationScreen 31" || fail "Ok on the sensor board's 20 mA step gave no notice 31: $(tail -n 3 "$history")"
sensor_writes=$(writes_after "$from" | grep '@249$' | tr '\n' ' ')
[[ $sensor_writes == "329=2@249 "*"329=2@249 331=4@249 "*"329=2@249 331=20@249 " ]] ||
  fail "the sensor board's writes: $sensor_writes"
expect "no I/O-board point" "$(writes_after "$from" | grep -c '^308=' || true)" 0
key ok
wait_for 20 top_is SecurityScreen1 || fail "OK on notice 31 did not return to the factory page: $(tail -n 3 "$history")"

echo "== 4. A silent board, then the seal"
row_on_factory_page 9
key ok
wait_for 20 top_is SecurityScreen2 || fail "row 9 did not open step 1 again: $(tail -n 3 "$history")"
from=$(last_n)
board fault silent -1 code=0x21 >/dev/null
key ok
wait_for 60 top_is "ConfirmationScreen 5" || fail "the silent board gave no notice 5: $(tail -n 3 "$history")"
asked=$(requests "select(.n > $from and .request == \"set_field\") | .answer" | sort -u)
expect "the board's answers to the writes" "$asked" silent
dump
on_stack | tail -n 2 | head -n 1 | holds SecurityScreen2 || fail "step 1 is not under notice 5: $(on_stack)"
key ok
wait_for 20 top_is SecurityScreen2 || fail "OK on notice 5 did not return to step 1: $(tail -n 3 "$history")"
board clear >/dev/null
board status 0 >/dev/null
wait_for 30 bit_clear registerState $CALIBRATION || fail "the seal did not close: $(image registerState)"
closed() { dump && ! on_stack | holds SecurityScreen2; }
wait_for 20 closed || fail "step 1 stayed with the seal closed: $(on_stack)"
kd_stop TERM 10
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
echo "kd7000_step_pages: ok"
