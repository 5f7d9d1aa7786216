#!/usr/bin/env bash
# The delivery-details pages (49-52) of the real register (the probe build,
# kd7000_probe), against the board simulator and a host computer on COM1,
# the keys only as keypad frames. Judged from outside: the probe's tree
# dumps and log and the host's reads and writes. One register run, with the
# ticket's first header line set and product type 2:
# 1. the main menu's first row opens page 1, whose product row shows the
#    product and its type;
# 2. Right four times turns the pages 2, 3, 4 and back to 1, each turn
#    closing the page it leaves; Left from page 1 opens page 4; F3 returns to
#    the main menu;
# 3. the seal open: the product type written by the host shows in page 1's
#    product row; page 3 shows the header lines; Up from the first line
#    wraps to line 12, whose Ok writes the header index 11 (read by the host)
#    and opens the line editor; the typed text is header line 12 (read by
#    the host); Ok on line 5 writes the index 4;
# 4. the seal closed, a delivery started by the host closes every page.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

READY="53 DetailedPumpAndPrint"
MENU="$READY
82 MenuScreen"
hex_of() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }
# page_on_top N: a fresh dump shows the main menu with page N (49-52) alone
# on top of it.
page_on_top() {
  local classes=([49]=DeliverySetupScreen0 [50]=DeliverySetupScreen1 [51]=DeliverySetupScreen2
    [52]=DeliverySetupScreen3)
  stack_is "$MENU
$1 ${classes[$1]} top"
}
type_digits() {
  local i
  for ((i = 0; i < ${#1}; i++)); do key "$(printf %d "'${1:i:1}")"; done
}

# A meter of 10 pulses a litre, litres, no printer, no ticket; no wireless
# port in use; the first header line set; the seal closed.
meter_records
expect "litres, no printer, no wireless port, the first header line" \
  "$(fields set 38 Litres 32726 COM2 32727 "Not Used" 32726 WF1 32727 "Not Used" 37 No 30 "FIRST HEADER")" 0
fields seal
board_start --valves
board flow 0 >/dev/null
board lowflow 0 >/dev/null
run_register
wait_for 20 top_is DetailedPumpAndPrint || fail "the ready screen is not on top: $(cat "$history" 2>/dev/null)"

echo "== 1. Page 1 from the main menu"
key fn3
wait_for 20 top_is MenuScreen || fail "F3 did not open the main menu: $(tail -n 3 "$history")"
key ok
wait_for 20 page_on_top 49 || fail "the first row did not open 49: $(on_stack)"
grep -qF 'text="Delivery details 1 of 4"' "$tree" || fail "no heading of page 1"
grep -qF 'text="Product and type:"' "$tree" || fail "no product row: $(grep -c LRListItem "$tree")"

echo "== 2. Turning the pages"
for number in 50 51 52 49; do
  key right
  wait_for 20 page_on_top $number || fail "Right did not turn to $number: $(on_stack)"
done
key left
wait_for 20 page_on_top 52 || fail "Left on page 1 did not open 52: $(on_stack)"
key fn3
wait_for 20 stack_is "$MENU top" || fail "F3 did not return to the main menu: $(on_stack)"

echo "== 3. The header lines with the seal open"
board status 0x800 >/dev/null
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode: state $(hex_word registerState)"
wait_for 20 top_is MenuScreen || fail "the main menu is not on top in calibration mode: $(tail -n 3 "$history")"
expect "the product type set by the host" "$(host_set 94 03)" 00
key ok
wait_for 20 top_is DeliverySetupScreen0 || fail "the first row did not open 49: $(tail -n 3 "$history")"
typed() { dump && grep -qE 'text="[^"]* / Gasoline"' "$tree"; }
wait_for 20 typed || fail "the product row shows no type: $(grep -F ' / ' "$tree" | head -3)"
key right
key right
wait_for 20 top_is DeliverySetupScreen2 || fail "Right twice did not reach page 3: $(tail -n 3 "$history")"
dump
grep -qF 'text="FIRST HEADER"' "$tree" || fail "header line 1 is not shown"
grep -qF 'text="12:"' "$tree" || fail "no label of line 12"
key up
key ok
wait_for 20 top_is IndexFieldEditScreen || fail "Ok on line 12 opened no line editor: $(tail -n 3 "$history")"
expect "the header index" "$(host_get 29)" 0b
type_digits 42
key ok
wait_for 20 top_is DeliverySetupScreen2 || fail "the line editor did not close: $(tail -n 3 "$history")"
expect "the index to line 12" "$(host_set 29 0b)" 00
line=$(host_get 30)
[ "${line:0:6}" = "$(hex_of 42)00" ] || fail "header line 12 is not the typed text: $line"
# Line 5, seven rows up: its index is written too (the rows read the lines
# in turn and leave the index at the last one, 11).
for ((i = 0; i < 7; i++)); do key up; done
key ok
wait_for 20 top_is IndexFieldEditScreen || fail "Ok on line 5 opened no line editor: $(tail -n 3 "$history")"
expect "the header index of line 5" "$(host_get 29)" 04
key fn5
wait_for 20 top_is DeliverySetupScreen2 || fail "Cancel did not close the line editor: $(tail -n 3 "$history")"

echo "== 4. A delivery started by the host closes every page"
board status 0 >/dev/null
wait_for 30 bit_clear registerState $CALIBRATION || fail "calibration mode stays after the seal closed"
go_home
key fn3
wait_for 20 top_is MenuScreen || fail "F3 did not open the main menu: $(tail -n 3 "$history")"
key ok
wait_for 20 page_on_top 49 || fail "the first row did not open 49: $(on_stack)"
key right
wait_for 20 page_on_top 50 || fail "Right did not turn to 50: $(on_stack)"
expect "the delivery's start" "$(host_command 0)" 00
wait_for 30 flowing || fail "the delivery does not flow: state $(hex_word registerState)"
no_pages() { dump && [ "$(on_stack | sed -n 1p)" = "$READY" ] && ! on_stack | grep -q -e DeliverySetupScreen -e MenuScreen; }
wait_for 20 no_pages || fail "the delivery did not close the pages: $(on_stack)"
expect "the end" "$(host_command 2)" 00
closed() { bit_clear registerState $ACTIVE && bit_set registerState $FINISHED; }
wait_for 30 closed || fail "the delivery did not end: state $(hex_word registerState)"
stop_register
echo "kd7000_delivery_details: ok"
