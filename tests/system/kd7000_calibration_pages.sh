#!/usr/bin/env bash
# The calibration pages (38, 40, 41, 42) of the real register (the probe
# build, kd7000_probe), against the board simulator (flow, seal switch) and
# a host computer on COM1, the keys only as keypad frames. Judged from
# outside: the probe's tree dumps and log, the host's reads and writes, the
# audit log, the register-state word and the ticket table. One register run:
# 1. the seal closed: page 1 from the setup menu shows Home and no Run; Down
#    passes over every class-3 row; the host's write of the K-factor (47) is refused with
#    35, and the K-factor, the calibration event counter (42) and the audit
#    log stay as they were;
# 2. the seal open: Run shown, Home gone; the K-factor edited from the
#    keypad (10 => 40) adds one audit line with the old and the new value,
#    advances 42 once and is committed to the record image;
# 3. Run (F5) on page 2: the display test (black, white), then the run
#    flows on the calibration delivery screen (37), End (F5 there) ends it, and a new page 1 comes on top of the setup
#    menu with the prover quantity (row 5) selected, page 2 gone; no ticket
#    stored, the sale number kept; F3 returns to the setup menu;
# 4. on page 4 after that run (99.875 L metered), the prover quantity 100
#    for point 3 (chosen from the point list) with a flow rate of 250
#    stores the point's error 0.125 (host reads of 51-53) and sets the
#    linearisation mode (55) from 0 to 1; one audit line each for the flow
#    rate, the error and the prover quantity; 42 not advanced again in the
#    same calibration-mode period.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

db_link
trap 'host_kill; stop_private; cleanup' EXIT

CLASSES=([38]=CalibrationScreen0 [40]=CalibrationScreen1 [41]=CalibrationScreen2 [42]=CalibrationScreen3)
SALE=7319
# The setup menu below the pages.
BELOW=
page_on_top() { stack_is "$BELOW
$1 ${CLASSES[$1]} top"; }
open_setup_menu() {
  open_main_menu
  key up
  key ok
  wait_for 20 top_is SetupScreen || fail "the main menu's last row did not open the setup menu: $(tail -n 3 "$history")"
  dump
  BELOW="$(on_stack | sed 's/ top$//')"
}
# The host's read of a field that must succeed.
read_ok() {
  local v
  v=$(host_get "$1")
  [[ $v =~ ^[0-9a-fA-F]+$ ]] || fail "the host could not read field $1: $v"
  echo "$v"
}
audit_file=$ROOT/root/Audit_Log/Audit_Log.log
audit_lines() { cat "$audit_file" 2>/dev/null | wc -l; }
tickets() { sql -e "SELECT COUNT(*) FROM KD7000.DLTicket WHERE saleNumber IN ($SALE, $((SALE + 1)))" 2>/dev/null || echo 0; }

# A meter of 10 pulses a litre, litres, no printer; no wireless port in use;
# sale number 7319; the seal closed.
meter_records
expect "litres, no printer, no wireless port, the sale number" \
  "$(fields set 38 Litres 32726 COM2 32727 "Not Used" 32726 WF1 32727 "Not Used" 37 No 22 $SALE)" 0
fields seal
board_start --valves
board flow 0 >/dev/null
board lowflow 0 >/dev/null
run_register
wait_for 20 top_is DetailedPumpAndPrint || fail "the ready screen is not on top: $(cat "$history" 2>/dev/null)"

echo "== 1. The seal closed"
open_setup_menu
key down
key down
key ok
wait_for 20 page_on_top 38 || fail "the setup menu's third row did not open 38: $(on_stack)"
expect "the heading" "$(text_of CalibrationScreen0 Heading)" "Calibration 1 of 4"
expect "Home" "$(text_of CalibrationScreen0 Button1)" "Home"
expect "no Run" "$(text_of CalibrationScreen0 Button5)" ""
k=$(read_ok 47)
events=$(read_ok 42)
lines=$(audit_lines)
# Only the product (class 1) may be edited at level 1: Down passes over
# every class-3 row and comes back to it.
wait_for 20 eval 'dump && [ "$(selected_row CalibrationScreen0)" = 1 ]' || fail "row 1 not selected: $(rows_of CalibrationScreen0)"
key down
wait_for 20 eval 'dump && [ "$(selected_row CalibrationScreen0)" = 1 ]' || fail "Down stopped on a locked row: $(rows_of CalibrationScreen0)"
key right
wait_for 20 page_on_top 40 || fail "Right did not turn to 40: $(on_stack)"
expect "the host's write of the K-factor, sealed" "$(host_set 47 "$k")" 23
expect "the K-factor" "$(read_ok 47)" "$k"
expect "the calibration event counter" "$(read_ok 42)" "$events"
expect "the audit log" "$(audit_lines)" "$lines"
key left
wait_for 20 page_on_top 38 || fail "Left did not turn back to 38: $(on_stack)"

echo "== 2. The seal open: the K-factor from the keypad"
board status 0x800 >/dev/null
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode: state $(hex_word registerState)"
run_shown() { dump && [ "$(text_of CalibrationScreen0 Button5)" = Run ] && [ -z "$(text_of CalibrationScreen0 Button1)" ]; }
wait_for 20 run_shown || fail "Run and Home with the seal open: '$(text_of CalibrationScreen0 Button5)' '$(text_of CalibrationScreen0 Button1)' $(on_stack)"
down_to CalibrationScreen0 4
key ok
wait_for 20 top_is FieldEditScreen || fail "Ok on the K-factor opened no editor: $(tail -n 3 "$history")"
type_digits 40
key ok
wait_for 20 top_is CalibrationScreen0 || { dump; fail "the editor did not close: $(grep -o 'text="[^"]*"' "$tree" | tail -n 30 | tr '\n' ' ')"; }
[ "$(read_ok 47)" != "$k" ] || fail "the K-factor is unchanged"
wait_for 20 eval '[ "$(audit_lines)" = $((lines + 1)) ]' || fail "audit lines: $(audit_lines), expected $((lines + 1))"
# The audit log's line names the field, the old and the new value.
tail -n 1 "$audit_file" | holds ' kFactor, 10\.0*, 40\.0*$' || fail "the audit line: $(tail -n 1 "$audit_file")"
# Committed: the record image on the RAM disk, which a power loss leaves as
# the next start's records, holds the new K-factor.
kfactor_kept() { [ "$(image kFactor)" = 40.0 ]; }
wait_for 20 kfactor_kept || fail "the record image's K-factor: $(image kFactor)"
events_open=$(read_ok 42)
expect "the calibration event counter, once" "$((0x$events_open))" "$((0x$events + 1))"

echo "== 3. A run from page 2"
before_run=$(tickets)
sale=$(read_ok 22)
key right
wait_for 20 page_on_top 40 || fail "Right did not turn to 40: $(on_stack)"
key fn5
wait_for 30 flowing || fail "Run did not start a flowing run: state $(hex_word registerState)"
wait_for 20 stack_is "$BELOW
40 CalibrationScreen1
37 CalibrationDelivery top" || fail "no calibration delivery screen over page 2: $(on_stack)"
board pulses 3995 >/dev/null
metered() { dump && grep -qF 'text="99.875"' "$tree"; }
wait_for 30 metered || fail "the run's figure: $(grep -F CalibDeliveryTotal "$tree")"
key fn5
wait_for 30 bit_clear registerState $ACTIVE || fail "End did not end the run: state $(hex_word registerState)"
wait_for 30 page_on_top 38 || fail "the run did not come back on a new page 1: $(on_stack)"
wait_for 20 eval 'dump && [ "$(selected_row CalibrationScreen0)" = 5 ]' || fail "row 5 not selected: $(rows_of CalibrationScreen0)"
page_on_top 38 || fail "page 2 is still on the stack: $(on_stack)"
road=$(grep -v -e '^flash ' -e '^error: ' "$history" | awk '$0 == "CalibrationScreen1" { road = "" } { road = road $0 " " } END { print road }')
expect "the screens from Run on" "$road" "CalibrationScreen1 BlackScreen WhiteScreen CalibrationDelivery CalibrationScreen0 "
expect "the sale number" "$(read_ok 22)" "$sale"
expect "tickets stored" "$(tickets)" "$before_run"

echo "== 4. The prover quantity for point 3"
key left
wait_for 20 page_on_top 42 || fail "Left on page 1 did not open 42: $(on_stack)"
lines=$(audit_lines)
expect "the linearisation applied by the host" "$(host_set 55 00)" 00
down_to CalibrationScreen3 4
key ok
wait_for 20 top_is FieldEditScreen || fail "Ok on the prover quantity opened no editor: $(tail -n 3 "$history")"
type_digits 100
key ok
listed() { dump && on_stack | holds FieldListScreen && [ -n "$(choices | grep ' \[selected\]$')" ]; }
wait_for 20 listed || fail "no point list after the prover quantity: $(on_stack)"
# Point 3 chosen from the list, Down by Down.
for ((i = 0; i < 16; i++)); do
  now=$(choices | grep ' \[selected\]$')
  [ "$now" = "3 [selected]" ] && break
  key down
  moved() { listed && [ "$(choices | grep ' \[selected\]$')" != "$now" ]; }
  wait_for 10 moved || fail "Down did not move in the point list: $(choices | tr '\n' '|') $(on_stack)"
done
[ "$(choices | grep ' \[selected\]$')" = "3 [selected]" ] || fail "point 3 is not chosen: $(choices | tr '\n' '|')"
key ok
wait_for 20 top_is FieldEditScreen || fail "no flow rate after the point: $(tail -n 3 "$history")"
type_digits 250
key ok
wait_for 20 top_is CalibrationScreen3 || fail "the sequence did not end on page 4: $(tail -n 3 "$history")"
key fn3
wait_for 20 stack_is "$BELOW top" || fail "F3 did not return to the setup menu: $(on_stack)"
expect "the point selected" "$(host_set 51 02)" 00
expect "point 3's flow rate" "$(read_ok 52)" 437a0000
expect "point 3's error" "$(read_ok 53)" 3e000000
expect "the linearisation mode" "$(read_ok 55)" 01
# The flow rate, the error and the prover quantity each leave one line.
expect "audit lines of the sequence" "$(audit_lines)" $((lines + 3))
expect "the error's audit line" "$(grep -c ' LinearizationError, 0\.000, 0\.125$' "$audit_file")" 1
expect "the calibration event counter, once in this period" "$(read_ok 42)" "$events_open"
stop_register
echo "kd7000_calibration_pages: ok"
