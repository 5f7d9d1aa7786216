#!/usr/bin/env bash
# Keys as a driver gives them, and a flood of them, on the real register (the
# probe build, kd7000_probe) against the board simulator with its flow
# valves; keys only as keypad frames from the keypad simulator. Judged from
# outside: the probe's tree dumps, log and key state, the records and the
# board's requests.
# 1. A driver's pace: every key pressed once, when the register shows that
#    it takes keys, and each must act: the main menu opened and closed, its
#    rows walked both ways, the delivery details turned page by page and
#    their rows walked, the product code typed and Ok pressed right after its
#    last digit, the gross preset typed, corrected and committed
#    several times, a delivery started, stopped and resumed, and ended. At
#    least 200 keys, and every press and release reached the screens.
# 2. A flood: 2,000 strokes on the keypad line at once, over the main menu.
#    Whatever the keypad's ring could not hold is dropped in whole strokes:
#    afterwards no key is held and the next single key acts.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

READY="53 DetailedPumpAndPrint top"
MENU="53 DetailedPumpAndPrint
82 MenuScreen top"
DETAILED=DetailedPumpAndPrintDelivery
FULL=FullDelivery
BOTH="53 DetailedPumpAndPrint
54 DetailedPumpAndPrintDelivery
66 FullDelivery top"
PAGES=(DeliverySetupScreen0 DeliverySetupScreen1 DeliverySetupScreen2 DeliverySetupScreen3)

# Every key of this test is counted (the flood's strokes go to the keypad
# simulator directly).
PRESSED=0
eval "uncounted_$(declare -f key)"
key() {
  PRESSED=$((PRESSED + 1))
  uncounted_key "$@"
}
# step KEY WHAT COMMAND...: KEY, pressed once, makes COMMAND true.
step() { acted "$@"; }
# The key state's counts: "EVENTS HELD QUEUED".
key_counts() {
  local words=()
  { read -r -a words <"$ROOT/var/run/gui_probe.keys"; } 2>/dev/null || true
  echo "${words[1]:-} ${words[3]:-} ${words[5]:-}"
}

# The main menu's selected row (from 1) in a fresh dump.
menu_row() {
  local rows i
  dump >/dev/null && IFS='|' read -r -a rows <<<"$(menu_rows)"
  for ((i = 0; i < ${#rows[@]}; i++)); do [[ ${rows[i]} != \** ]] || echo $((i + 1)); done
}
menu_moved() { [ "$(menu_row)" != "$1" ]; }
# The delivery details page on top (0-3), from a fresh dump.
details_page() {
  local i top=
  dump
  read_stack
  [ ${#STACK[@]} = 0 ] || top=${STACK[-1]}
  for i in 0 1 2 3; do [ "$top" = "$((49 + i)) ${PAGES[$i]} top" ] && echo $i; done
}
on_details() { [ "$(details_page)" = "$1" ]; }
# The editor's value as it shows it, from a fresh dump.
editor_value() { dump >/dev/null && text_of FieldEditScreen Text | sed 's/\\n$//'; }
value_is() { [ "$(editor_value)" = "$1" ]; }
shows() { dump && [ "$(text_of "$1" "$2")" = "$3" ]; }
changes() { sed -n "s/.*\[PRMTR\], *$1, \(.*\), \(.*\)$/\1 -> \2/p" "$MESSAGES" 2>/dev/null; }

# A meter of 10 pulses a litre, litres, the slow-down 10.0 L before a preset
# with both valves at high flow (valve logic 1), no printer and no ticket,
# the seal closed. The active profile's one setup field is the gross preset.
# The delivery screens open detailed first, the large digits on top.
meter_records
fields poke s1Close 100
fields poke valveLogicType 1
expect "litres, no printer, no ticket" "$(fields set 38 Litres 32726 COM2 32727 "Not Used" 37 No)" 0
expect "the delivery screens' order" "$(fields get 32661)" "0 Full Screen"
fields poke status 0
fields seal
board_start --valves
board flow 0 >/dev/null
board lowflow 0 >/dev/null
kd_start -c
wait_for 30 started || fail "the main loop did not start"
wait_for 20 stack_is "$READY" || fail "the ready screen is not alone: $(on_stack)"
wait_for 20 test -e "$ROOT/var/run/gui_probe.keys" || fail "the probe wrote no key state"
read -r EVENTS0 _ <<<"$(key_counts)"
# The start-up's own prompt took the keys pressed so far, not the screens.
PRESSED=0

echo "== 1. ($SECONDS s) The main menu opened and closed, its rows walked"
for ((round = 0; round < 16; round++)); do
  step fn3 "did not open the main menu" stack_is "$MENU"
  step fn1 "did not close the main menu" stack_is "$READY"
done
step fn3 "did not open the main menu" stack_is "$MENU"
ROWS=$(dump && menu_rows | tr '|' '\n' | grep -c .)
[ "$ROWS" -ge 3 ] || fail "the main menu has $ROWS rows"
for direction in down up; do
  for ((i = 0; i < 2 * ROWS; i++)); do
    at=$(menu_row)
    step $direction "on row $at of the main menu" menu_moved "$at"
  done
done
expect "the row after walking both ways" "$(menu_row)" 1

echo "== 2. ($SECONDS s) The delivery details, page by page and row by row"
for ((round = 0; round < 5; round++)); do
  [ "$(menu_row)" = 1 ] || fail "the main menu's first row is not selected: $(menu_rows)"
  step ok "on the main menu's first row did not open the delivery details" on_details 0
  for page in 1 2 3 0; do
    step right "did not turn to page $page" on_details $page
  done
  for page in 3 2 1 0; do
    step left "did not turn to page $page" on_details $page
  done
  for direction in down down down up up up; do
    at=$(selected_row DeliverySetupScreen0)
    step $direction "on row $at of the first page" moved DeliverySetupScreen0 "$at"
  done
  step fn3 "did not return to the main menu" stack_is "$MENU"
done
# The product code, a text typed key by key: Ok right after the last digit,
# while that digit still waits for its second, commits it with the rest.
[ "$(menu_row)" = 1 ] || fail "the main menu's first row is not selected: $(menu_rows)"
step ok "on the main menu's first row did not open the delivery details" on_details 0
down_to DeliverySetupScreen0 1
step ok "on the product code opened no editor" top_is FieldEditScreen
step 52 "typed no 4" value_is 4
step 50 "typed no 2" value_is 42
step ok "right after a digit did not commit the product code" eval 'on_details 0 && [ "$(row_of DeliverySetupScreen0 1 | cut -d= -f2)" = 42 ]'
step fn3 "did not return to the main menu" stack_is "$MENU"
step fn1 "did not close the main menu" stack_is "$READY"

echo "== 3. ($SECONDS s) The gross preset typed, corrected and committed"
for preset in 120 245 380 95 610 72 4500 33 100; do
  dump
  expect "F1's label" "$(text_of DetailedPumpAndPrint Button1)" "Gross preset"
  step fn1 "opened no editor" top_is FieldEditScreen
  # A wrong first digit, taken back, then the preset.
  step 57 "typed no digit" value_is 9
  step backspace "took no digit back" value_is ""
  typed=
  for ((i = 0; i < ${#preset}; i++)); do
    typed+=${preset:i:1}
    step "$(printf %d "'${preset:i:1}")" "typed no ${preset:i:1}" value_is "$typed"
  done
  step ok "did not commit $preset" stack_is "$READY"
  wait_for 20 eval 'changes GrossPreset | tail -n 1 | holds " -> $preset.0$"' ||
    fail "the gross preset was not stored $preset.0: $(changes GrossPreset | tr '\n' ,)"
done

echo "== 4. ($SECONDS s) A delivery started, stopped, resumed and ended"
delivery_open() { bit_set registerState $ACTIVE && [ "$(board_valves)" = $((S1 | S2)) ]; }
step fn5 "started no delivery" eval 'delivery_open && stack_is "$BOTH"'
board pulses 300 >/dev/null
wait_for 20 shows $FULL DeliveryTotal 30.0 || fail "the large figure does not follow the flow: '$(text_of $FULL DeliveryTotal)'"
step fn1 "did not uncover the detailed screen" stack_is "53 DetailedPumpAndPrint
54 DetailedPumpAndPrintDelivery top"
paused() { bit_set registerState $PAUSED && shows $DETAILED StatusText "Delivery stopped"; }
resumed() { flowing && shows $DETAILED StatusText "Delivery active"; }
for ((round = 0; round < 10; round++)); do
  step fn3 "did not stop the delivery" paused
  step fn4 "did not resume the delivery" resumed
  board pulses 10 >/dev/null
done
step fn5 "did not end the delivery" eval 'bit_clear registerState $ACTIVE && stack_is "$READY"'
expect "the delivery's meter lines" \
  "$(meter_lines | grep -E '^Delivery (is beginning|is ending|has ended)\.$' | tr '\n' '|')" \
  "Delivery is beginning.|Delivery is ending.|Delivery has ended.|"

echo "== 5. ($SECONDS s) Every key reached the screens, once"
[ "$PRESSED" -ge 200 ] || fail "only $PRESSED keys pressed"
read -r events held _ <<<"$(key_counts)"
expect "the key events the screens took (a press and a release a key)" "$((events - EVENTS0))" $((2 * PRESSED))
expect "keys held" "$held" 0
echo "-- $PRESSED keys, each taken and acted upon"

echo "== 6. ($SECONDS s) A flood of 2,000 strokes, then one key"
step fn3 "did not open the main menu" stack_is "$MENU"
read -r before _ <<<"$(key_counts)"
written=$(grep -c '^ok$' "$ROOT/keypad.out" || true)
for ((i = 0; i < 2000; i++)); do echo "key down"; done >&7
# The flood is over once the keypad simulator has written its last stroke,
# the screens have taken at least the first 31 strokes (what the keypad's
# ring holds while nobody takes any) and the keypad driver holds no event
# they have not taken.
flood_written() { [ "$(grep -c '^ok$' "$ROOT/keypad.out")" -ge $((written + 2000)) ]; }
wait_for 60 flood_written || fail "the keypad simulator did not write the flood"
settled() {
  local events queued
  read -r events _ queued <<<"$(key_counts)"
  [ "$events" -ge $((before + 62)) ] && [ "$queued" = 0 ]
}
wait_for 60 settled || fail "the screens still take keys of the flood: $(keys_state)"
read -r after held _ <<<"$(key_counts)"
expect "keys held after the flood" "$held" 0
[ $(((after - before) % 2)) = 0 ] || fail "a stroke of the flood came in halves: $((after - before)) events"
echo "-- $(((after - before) / 2)) of 2000 strokes taken"
wait_for 20 stack_is "$MENU" || fail "the flood of Down keys moved off the main menu: $(on_stack)"
step fn1 "after the flood did not close the main menu" stack_is "$READY"

kd_stop TERM 20
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
echo "kd7000_keys: ok"
