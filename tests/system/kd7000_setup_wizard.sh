#!/usr/bin/env bash
# The start-of-delivery setup wizard (48) of the real register (the probe
# build, kd7000_probe) on the road a driver takes, against the board
# simulator with its flow valves, the printer simulator and a MariaDB server,
# a host computer on COM1 reading the fields; the keys only as keypad frames.
# Judged from outside: the probe's tree dumps and log, the host's reads, the
# board's request log, the message log and the printer's wire. The records:
# the setup fields of the active profile the product (0) and the gross
# preset (5); products 1 (current) and 3 calibrated; the setup required
# before a start (436 Yes), no start prompt, no customer number (108 None):
# 1. F1 opens the wizard with the product list open by itself; the product
#    is still 1;
# 2. Down and Ok choose product 3: the register takes it (the message log's
#    line, the calibration of product 3 sent to the board);
# 3. the preset's overlay: its heading carries the unit; "150" and F5 store
#    150.0 and, once the wizard has closed, start the delivery (the preset
#    before the start command, both valves open);
# 4. the delivery runs to its preset and its ticket.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

db_link
trap 'host_kill; stop_private; cleanup' EXIT
sql -e "DROP DATABASE IF EXISTS KD7000; DROP USER IF EXISTS 'QVRdb'@'localhost';"

READY="53 DetailedPumpAndPrint"
changes() { sed -n "s/.*\[PRMTR\], *$1, \(.*\), \(.*\)$/\1 -> \2/p" "$MESSAGES" 2>/dev/null; }
commands_after() { commands_since "$1" | cut -d' ' -f2 | tr '\n' ' '; }
requests_after() { requests "select(.n > $1) | .request"; }
# The product list (the drop-down's list over the wizard): open once it has
# slid to its full height, a row of 50 px for each product; the product of
# its selected row.
list_height() { sed -nE 's/^ +Widgets::DDItemList "List" \([0-9-]+,([0-9-]+),[0-9-]+,([0-9-]+)\).*/\2 - \1/p' "$tree" | sed -n 1p; }
list_open() {
  dump
  local rows height
  rows=$(grep -cE '^ +Widgets::DDItem \(' "$tree")
  height=$(list_height)
  [ "$rows" -gt 0 ] && [ -n "$height" ] && [ $((height)) = $((rows * 50)) ]
}
selected_product() { awk '/Widgets::DDItem \(.*\[selected\]/ { s = 1 } s && /"Text1"/ { sub(/.* text="/, ""); sub(/".*/, ""); print; exit }' "$tree"; }

# A meter of 10 pulses a litre, litres, both valves at high flow (valve
# logic 1) until 10.0 L before a preset; products 1 and 3 calibrated (product
# 0, the cleared records' calibrated one, no more); a ticket printer
# (ESC/POS) on COM2, a ticket required; the operator's lines in the message
# log (log 10).
# (The tool names a product by its option text, its number from 1; without a
# board its choice ends with the board's refusal of the calibration, after
# the records have taken it.)
meter_records
fields poke valveLogicType 1
fields poke s1Close 100
fields poke kFactor 0
for product in 4 2; do
  fields set 0 $product >/dev/null || true
  expect "product $product chosen" "$(fields get 0)" "0 $product"
  fields poke kFactor 10
done
expect "litres, the printer, the setup required, the operator's log" \
  "$(fields set 38 Litres 56 "Epson NewFontA" 37 Yes 436 Yes 108 None 32761 10 32765 Yes)" 0
fields poke status 0
fields seal
board_start --valves
board flow 0 >/dev/null
board lowflow 0 >/dev/null
run_register
wait_for 20 top_is DetailedPumpAndPrint || fail "the ready screen is not on top: $(cat "$history" 2>/dev/null)"
# The setup fields, in the one profile that takes changes (15, Custom), set
# as the customisation page does, with the seal open.
board status 0x800 >/dev/null
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode: state $(hex_word registerState)"
probe set 32746 15 32749 0 32750 0 32749 1 32750 5
taken() { [ ! -e "$ROOT/var/run/gui_probe.cmd" ]; }
wait_for 10 taken || fail "the probe did not take the setup fields"
dump
expect "the probe's refusals" "$(grep '^error: ' "$history")" ""
board status 0 >/dev/null
wait_for 30 bit_clear registerState $CALIBRATION || fail "calibration mode stays after the seal closed"
go_home
wait_for 20 stack_is "$READY top" || fail "the ready screen is not alone: $(on_stack)"
# The board reports the product it started with; product 1 is chosen.
expect "product 1 chosen by the host" "$(host_set 0 01)" 00

echo "== 1. F1 opens the wizard with the product list"
key fn1
# The product list opens over it at once, often within the pass that opened
# the wizard, so the wizard is looked for on the stack: it may never have
# been the top screen the probe saw.
on_stack_has() { dump && on_stack | grep -Eq "^[0-9]+ $1( top)?$"; }
wait_for 20 on_stack_has DeliverySetupScreen || fail "F1 did not open the wizard: $(on_stack)"
wait_for 20 list_open || fail "the product list did not open: $(grep -c DDItem "$tree") rows"
expect "the product before a choice" "$(host_get 0)" 01

echo "== 2. Product 3 chosen"
n=$(last_n)
key down
wait_for 20 eval 'dump; [ "$(selected_product)" = 4 ]' || fail "Down did not select product 3 (shown 4): '$(selected_product)'"
key ok
wait_for 20 eval '[ "$(host_get 0)" = 03 ]' || fail "the product is not 3: $(host_get 0)"
wait_for 20 grep -qF "User has selected product #4" "$MESSAGES" || fail "no message of the product's choice"
params() { requests_after "$n" | holds -x set_delivery_params; }
wait_for 60 params || fail "product 3's calibration was not sent to the board: $(requests_after "$n" | sort | uniq -c)"
kfactor=$(requests "select(.n > $n and .request == \"set_delivery_params\" and .block == 0) | .members.kFactor" | sed -n 1p)
expect "the calibration sent" "$kfactor" 10

echo "== 3. The preset: 150 and F5"
heading() { dump && [ "$(text_of DeliverySetupScreen FieldLabel)" = "Set Gross preset (L):" ]; }
wait_for 20 heading || fail "the preset's heading: '$(text_of DeliverySetupScreen FieldLabel)'"
n=$(last_n)
key 49
key 53
key 48
key fn5
wait_for 20 eval '[ "$(changes GrossPreset)" = "0.0 -> 150.0" ]' || fail "the preset was not stored 150.0: $(changes GrossPreset)"
delivery_open() { bit_set registerState $ACTIVE && [ "$(board_valves)" = $((S1 | S2)) ]; }
wait_for 30 delivery_open || fail "F5 started no delivery: state $(hex_word registerState), valves $(board_valves)"
wait_for 20 eval 'dump && ! on_stack | holds DeliverySetupScreen' || fail "the wizard stays: $(on_stack)"
# The preset went to the board (in tenths) before the start command.
preset_n=$(requests "select(.n > $n and .request == \"set_delivery_params\" and .members.grossPresetTarget == 1500) | .n" | sed -n 1p)
start_n=$(requests "select(.n > $n and .request == \"command\" and .command == 0) | .n" | sed -n 1p)
[ -n "$preset_n" ] && [ -n "$start_n" ] && [ "$preset_n" -lt "$start_n" ] ||
  fail "no preset of 150.0 before the start command: preset at '$preset_n', start at '$start_n'"
expect "the board's commands at the start" "$(commands_after "$n")" "0 "
# The wizard closed, uncovering the ready screen, and then the delivery's
# screens came.
after_wizard=$(sed -n '/^DeliverySetupScreen$/h; /^DeliverySetupScreen$/!H; ${x;p}' "$history" | sed 1d | tr '\n' ' ')
case "$after_wizard" in
"DetailedPumpAndPrint "*FullDelivery*) ;;
*) fail "the top screens after the wizard: $after_wizard" ;;
esac

echo "== 4. To the preset and the ticket"
board pulses 1500 >/dev/null
shut() { [ "$(board_valves)" = 0 ]; }
wait_for 30 shut || fail "the valves stay open at the preset: $(board_valves)"
stored() { [ "$(sql -e "SELECT COUNT(*) FROM KD7000.DLTicket" 2>/dev/null)" = 1 ]; }
wait_for 60 stored || fail "no ticket row: $(sql -e 'SELECT saleNumber FROM KD7000.DLTicket' 2>&1)"
printed() { printer_events 1 | holds -E '^line "GROSS DELIVERY +150\.0 LITRES'; }
wait_for 60 printed || fail "no ticket of 150.0 on the printer: $(printer_events 1 | grep -F GROSS)"
stop_register
echo "kd7000_setup_wizard: ok"
