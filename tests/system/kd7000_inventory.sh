#!/usr/bin/env bash
# The inventory setup (74) and the tank transfer (108) in the real register
# (the probe build, kd7000_probe), against the board simulator and a host
# computer on COM1, the keys only as keypad frames, the seal open. Judged
# from outside: the probe's tree dumps and log, the inventories read by the
# host and in the RAM disk's record image. One register run, from records in
# which the tank inventory is on with two tanks entered by hand, each of
# 1000 litres, holding 200 and 300 litres.
# 1. The user's road: the main menu's Inventory row (the tank level screen),
#    F1 Manage tank: the setup of tank 0, adding (row 5) and the transfer
#    (row 6) offered.
# 2. Ok on row 6: the transfer with tank 0 as source; tank 1 chosen as
#    destination, 100 moved by F5: confirmation 47; after OK the rows show
#    100 and 400, the quantity row is empty; the host and the records say
#    100 and 400.
# 3. 150 asked with 100 in the source: 100 moved, confirmation 48; the rows,
#    the host and the records say 0 and 500: the sum stays 500.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

LEVELS=TankLevelScreen
SETUP=InventorySetupScreen
TRANSFER=TankTransferScreen

# A tank's inventory as the host reads it: tank TANK selected through field
# 371, then field 377 (litres, 0 decimals, 32 bits as the wire carries them,
# after the result byte and the machine status). Anything else is printed as
# it came ("set: ..." or "get: ...", the link's code first), and the caller's
# wait asks again: the tank level screen's gauges below the pages select
# their tanks as they poll them (another tank may be selected between the
# two requests), and on a busy machine the link sometimes fails a request
# (209: the final answer of a queued request fetched, no longer queued).
# host_inventories_are "A B": tanks 0 and 1 read A and B (tank 0 read last,
# the one the pages manage).
host_inventory() {
  local a
  a=$(host req "410173$(printf %02x "$1")")
  case $a in "0 00"*) ;; *) echo "set: $a" && return ;; esac
  a=$(host req 400179)
  case $a in "0 00"??????????) echo $((16#${a: -8})) ;; *) echo "get: $a" ;; esac
}
host_inventories() { local one; one=$(host_inventory 1); echo "$(host_inventory 0) $one"; }
host_inventories_are() { [ "$(host_inventories)" = "$1" ]; }
# recorded TANK: a tank's inventory in the running register's records
# (live_get).
recorded() { live_get 377 371 "$1" | cut -d' ' -f2-; }
records_are() { [ "$(recorded 0) $(recorded 1)" = "$1" ]; }
# go_to SCREEN ROW: Down or Up, whichever is nearer, until the page's
# selected row is ROW.
go_to() {
  local i at direction
  for ((i = 0; i < 17; i++)); do
    dump
    at=$(selected_row "$1")
    [ "$at" = "$2" ] && return 0
    if [ "$at" -lt "$2" ]; then direction=down; else direction=up; fi
    acted $direction "on row $at of $1" moved "$1" "$at"
  done
  fail "row $2 of $1 not reached: $(rows_of "$1")"
}
# The transfer's rows 0-4, each followed by "|".
transfer_rows() { rows_of $TRANSFER | cut -d'|' -f1-5 | tr -d '*'; }
transfer_shows() { page_is $TRANSFER && [ "$(transfer_rows)" = "$1" ]; }
# number ROW DIGITS: Ok on a row of the transfer, the digits typed into its
# number editor, Ok.
number() {
  go_to $TRANSFER "$1"
  key ok
  wait_for 20 top_is FieldEditScreen || fail "Ok on row $1 opened no editor: $(tail -n 3 "$history")"
  type_digits "$2"
  key ok
  wait_for 20 page_is $TRANSFER || fail "the editor of row $1 did not close: $(tail -n 3 "$history")"
}
# transfer_by_f5 MESSAGE: F5, the confirmation MESSAGE above the transfer,
# closed by its OK key (F5).
transfer_by_f5() {
  key fn5
  wait_for 20 top_is "ConfirmationScreen $1" || fail "F5 did not end with message $1: $(tail -n 3 "$history")"
  dump
  expect "the message's place" "$(on_stack | tail -n 2 | tr '\n' '|')" "108 $TRANSFER|6 ConfirmationScreen top|"
  key fn5
  wait_for 20 page_is $TRANSFER || fail "OK did not return to the transfer: $(tail -n 3 "$history")"
}
keep() { [ -z "${QV_TEST_KEEP:-}" ] || convert -size 800x480 -depth 8 "bgra:$ROOT/dev/fb0" "$QV_TEST_KEEP/kd7000_inventory_$1.png"; }

# The records: litres, no ticket; the tank inventory on, two tanks entered
# by hand of 1000 litres, holding 200 and 300.
meter_records
expect "the tank inventory" "$(fields service 11 0)" 0
expect "the tanks, no ticket" \
  "$(fields set 38 Litres 37 No 307 11 370 2 \
    371 0 372 TANK1 373 1000 375 "Manual Input" 377 200 \
    371 1 372 TANK2 373 1000 375 "Manual Input" 377 300 371 0)" 0
fields seal
board_start
board flow 0 >/dev/null
board status 0x800 >/dev/null
run_register
echo "-- started ($SECONDS s)"
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode with the seal open: $(hex_word registerState)"
wait_for 20 top_is MenuScreen || fail "the open seal did not open the main menu: $(tail -n 3 "$history")"
expect "the records before" "$(recorded 0) $(recorded 1)" "200 300"

echo "== 1. ($SECONDS s) The main menu's Inventory row, then Manage tank"
acted ok "on Inventory did not open the tank level screen" top_is $LEVELS
wait_for 10 eval 'page_is $LEVELS && [ "$(text_of $LEVELS Button1)" = "Manage tank" ]' ||
  fail "no Manage tank under the first gauge: $(view $LEVELS Button1)"
key fn1
wait_for 20 page_is $SETUP || fail "F1 Manage tank did not open the inventory setup: $(on_stack)"
expect "the screens on top" "$(on_stack | tail -n 2 | tr '\n' '|')" "107 $LEVELS|74 $SETUP top|"
expect "the heading" "$(text_of $SETUP Heading)" "Inventory setup"
row_of $SETUP 2 | holds -E '=200 L$' || fail "row 2, tank 0's inventory: $(row_of $SETUP 2)"
expect "row 5" "$(row_of $SETUP 5)" "Add to inventory level="
expect "row 6" "$(row_of $SETUP 6)" "Tank to tank transfer="
row_of $SETUP 10 | holds -E '=1000 L$' || fail "row 10, tank 0's capacity: $(row_of $SETUP 10)"

echo "== 2. ($SECONDS s) Ok on row 6: 100 moved from tank 0 to tank 1"
go_to $SETUP 6
key ok
wait_for 20 page_is $TRANSFER || fail "Ok on row 6 did not open the transfer: $(on_stack)"
expect "the screens on top" "$(on_stack | tail -n 3 | tr '\n' '|')" "107 $LEVELS|74 $SETUP|108 $TRANSFER top|"
expect "the source" "$(row_of $TRANSFER 0 | cut -d= -f2)" TANK1
row_of $TRANSFER 1 | holds -E '=200 L$' || fail "row 1, the source's inventory: $(row_of $TRANSFER 1)"
go_to $TRANSFER 2
key ok
wait_for 20 list_open || fail "Ok on row 2 opened no list: $(tail -n 3 "$history")"
choose TANK2
wait_for 20 eval 'page_is $TRANSFER && [ "$(row_of $TRANSFER 2 | cut -d= -f2)" = TANK2 ]' ||
  fail "the destination: $(row_of $TRANSFER 2)"
row_of $TRANSFER 3 | holds -E '=300 L$' || fail "row 3, the destination's inventory: $(row_of $TRANSFER 3)"
number 4 100
row_of $TRANSFER 4 | holds -E '=100( L)?$' || fail "row 4, the quantity: $(row_of $TRANSFER 4)"
transfer_by_f5 47
wait_for 10 eval 'dump && row_of $TRANSFER 1 | holds -E "=100 L$" && row_of $TRANSFER 3 | holds -E "=400 L$"' ||
  fail "the rows after the transfer: $(transfer_rows)"
expect "the source and destination after the transfer" "$(row_of $TRANSFER 0 | cut -d= -f2) $(row_of $TRANSFER 2 | cut -d= -f2)" "TANK1 TANK2"
row_of $TRANSFER 4 | holds -E '=( L)?$' || fail "the quantity is not empty after the move: $(row_of $TRANSFER 4)"
keep moved
wait_for 20 records_are "100 400" || fail "the records after 100: $(recorded 0) $(recorded 1)"
wait_for 20 host_inventories_are "100 400" || fail "the host's inventories after 100: $(host_inventories)"

echo "== 3. ($SECONDS s) 150 asked, 100 in the source: 100 moved, message 48"
number 4 150
row_of $TRANSFER 4 | holds -E '=150( L)?$' || fail "row 4, the quantity: $(row_of $TRANSFER 4)"
transfer_by_f5 48
wait_for 10 eval 'dump && row_of $TRANSFER 1 | holds -E "=0 L$" && row_of $TRANSFER 3 | holds -E "=500 L$"' ||
  fail "the rows after the clamped transfer: $(transfer_rows)"
row_of $TRANSFER 4 | holds -E '=( L)?$' || fail "the quantity is not empty after the move: $(row_of $TRANSFER 4)"
keep clamped
wait_for 20 records_are "0 500" || fail "the records after 150: $(recorded 0) $(recorded 1)"
wait_for 20 host_inventories_are "0 500" || fail "the host's inventories after 150: $(host_inventories)"

stop_register
echo "kd7000_inventory: ok ($SECONDS s)"
