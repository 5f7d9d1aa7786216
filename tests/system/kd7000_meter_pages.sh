#!/usr/bin/env bash
# The meter pages (83, 84, 85 and the fourth without a number) of the real
# register (the probe build, kd7000_probe), against the board simulator and
# a host computer on COM1, the keys only as keypad frames. Judged from
# outside: the probe's tree dumps and log and the host's reads. One register
# run, the seal open (the legally relevant rows may be edited), a two-stage
# valve (valve logic type 284 = 2):
# 1. the setup menu's second row opens page 1, "Meter 1 of 4";
# 2. Right turns the pages 84, 85, the fourth (screen number -1) and back to
#    83, each turn closing the page it leaves, every heading "of 4" and page
#    3 with its start and delivery rows; Left from page 1 opens the fourth;
# 3. page 1's temperature row shows the temperature unit and follows the
#    board simulator's temperature;
# 4. Ok on page 1's decimal digits asks confirmation 50 first, and No
#    leaves field 39 as it was (read by the host);
# 5. on page 3 the valve logic type edited from 2 to 0 in its editor: the
#    host reads 0, rows 10-15 are blank and the heading is "Meter 3 of 3" at
#    once, Right opens page 1 ("Meter 1 of 3") and Left from there page 3;
#    with the type 0 the pages turn 83, 84, 85, 83.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

READY="53 DetailedPumpAndPrint"
SETUP="$READY
82 MenuScreen
106 SetupScreen"
# page_on_top N: a fresh dump shows the setup menu with page N (83-85, or
# -1 for the fourth) alone on top of it.
page_on_top() {
  local class=MeterScreen3
  [ "$1" = -1 ] || class=MeterScreen$(($1 - 83))
  stack_is "$SETUP
$1 $class top"
}
heading() { text_of "$1" Heading; }
# shown TEXT: a view of the last dump shows exactly this text.
shown() { grep -qF "text=\"$1\"" "$tree"; }
# row_value LABEL: the value shown in the row whose label is LABEL, in the
# last dump.
row_value() {
  awk -v label="text=\"$1\"" '
    /Widgets::LRListItem / { found = 0; next }
    index($0, label) { found = 1; next }
    found && /"ValueText"/ { match($0, /text="[^"]*"/); print substr($0, RSTART + 6, RLENGTH - 7); exit }' "$tree"
}
# rows: the open list's rows in the last dump, a line each, top first: the
# row's caption, with " [selected]" after the selected one.
rows() {
  awk '/Widgets::DDItem /       { mark = /\[selected\]/ ? " [selected]" : ""; row = 1; next }
       row && /Views::Text "Text" / { match($0, /text="[^"]*"/)
                                      print substr($0, RSTART + 6, RLENGTH - 7) mark; row = 0 }' "$tree"
}
# The host's read of a one-byte field, as a number.
field() {
  local v
  v=$(host_get "$1")
  [[ $v =~ ^[0-9a-fA-F]+$ ]] || fail "the host could not read field $1: $v"
  echo $((0x$v))
}

# A meter of 10 pulses a litre, litres, no printer, no ticket; no wireless
# port in use; a two-stage valve; the seal open.
meter_records
expect "litres, no printer, no wireless port" \
  "$(fields set 38 Litres 32726 COM2 32727 "Not Used" 32726 WF1 32727 "Not Used" 37 No)" 0
fields poke valveLogicType 2
board_start --valves
board flow 0 >/dev/null
board lowflow 0 >/dev/null
board status 0x800 >/dev/null
run_register
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode: state $(hex_word registerState)"
wait_for 20 top_is MenuScreen || fail "the main menu is not on top in calibration mode: $(cat "$history" 2>/dev/null)"

echo "== 1. Page 1 from the setup menu"
key up
key ok
wait_for 20 top_is SetupScreen || fail "the main menu's last row did not open the setup menu: $(tail -n 3 "$history")"
key down
key ok
wait_for 20 page_on_top 83 || fail "the setup menu's second row did not open 83: $(on_stack)"
expect "page 1's heading" "$(heading MeterScreen0)" "Meter 1 of 4"

echo "== 2. Four pages"
for number in 84 85 -1 83; do
  key right
  wait_for 20 page_on_top $number || fail "Right did not turn to $number: $(on_stack)"
  case $number in
    84) expect "page 2's heading" "$(heading MeterScreen1)" "Meter 2 of 4" ;;
    85)
      expect "page 3's heading" "$(heading MeterScreen2)" "Meter 3 of 4"
      for label in "Start flow rate:" "Start flow volume:" "Delivery flow rate dead band:"; do
        shown "$label" || fail "page 3 has no row '$label'"
      done
      ;;
    -1) expect "page 4's heading" "$(heading MeterScreen3)" "Meter 4 of 4" ;;
  esac
done
key left
wait_for 20 page_on_top -1 || fail "Left on page 1 did not open the fourth page: $(on_stack)"
key right
wait_for 20 page_on_top 83 || fail "Right on the fourth page did not open 83: $(on_stack)"

echo "== 3. The temperature follows the board"
unit=$(row_value "Temperature probe:")
[[ $unit == *" Deg. F" ]] || fail "the temperature is not shown in its unit: '$unit'"
board temp 68.25 1 >/dev/null
follows() { dump && [ "$(row_value "Temperature probe:")" = "68.25 Deg. F" ]; }
wait_for 30 follows || fail "the temperature row does not follow the board: '$(row_value "Temperature probe:")'"

echo "== 4. The decimal digits ask first"
decimals=$(field 39)
# Up from row 0: the temperature offset, the temperature, the decimals.
for _ in 1 2 3; do key up; done
key ok
wait_for 20 top_is "ConfirmationScreen 50" || fail "Ok on the decimals did not ask 50: $(tail -n 3 "$history")"
key fn1
wait_for 20 page_on_top 83 || fail "No did not return to page 1: $(on_stack)"
expect "the decimals after No" "$(field 39)" "$decimals"

echo "== 5. The valve logic type edited on page 3"
key right
key right
wait_for 20 page_on_top 85 || fail "Right twice did not reach 85: $(on_stack)"
# Row 2, the type: the first row below the board's name that may be edited.
key down
key ok
list_open() { stack_is "$SETUP
85 MeterScreen2
28 FieldListScreen
25 EventCatcher top" && [ -n "$(rows)" ]; }
wait_for 20 list_open || fail "Ok on the type opened no list: $(on_stack)"
# The open list slides open and takes keys only once it stands: Down is
# given again until type 0 is selected. (Its option text calls it a
# two-stage preset valve; the pages' two-stage valve is type 2, whose option
# text is "Digital Valve".)
TYPE0="Two-Stage Preset Valve"
selected() { rows | sed -n 's/ \[selected\]$//p'; }
for _ in 1 2 3 4 5 6 7 8; do
  dump
  at=$(selected)
  [ "$at" = "$TYPE0" ] && break
  key down
  moved() { dump && [ "$(selected)" != "$at" ]; }
  wait_for 5 moved || true
done
[ "$(selected)" = "$TYPE0" ] || fail "Down did not reach type 0: $(rows | tr '\n' ,)"
key ok
wait_for 20 page_on_top 85 || fail "the editor did not close over 85: $(on_stack)"
expect "the type read by the host" "$(field 284)" 0
valve_rows_gone() { dump && [ "$(heading MeterScreen2)" = "Meter 3 of 3" ] && ! shown "Start flow rate:" && ! shown "Delivery flow rate:"; }
wait_for 20 valve_rows_gone || fail "page 3 still shows four pages or its valve rows: '$(heading MeterScreen2)'"
key right
wait_for 20 page_on_top 83 || fail "Right on page 3 did not open 83: $(on_stack)"
expect "page 1's heading" "$(heading MeterScreen0)" "Meter 1 of 3"
key left
wait_for 20 page_on_top 85 || fail "Left on page 1 did not open 85: $(on_stack)"
for number in 83 84 85; do
  key right
  wait_for 20 page_on_top $number || fail "Right did not turn to $number among three pages: $(on_stack)"
  page=$((number - 82))
  expect "page $page's heading" "$(heading MeterScreen$((page - 1)))" "Meter $page of 3"
done
stop_register
echo "kd7000_meter_pages: ok"
