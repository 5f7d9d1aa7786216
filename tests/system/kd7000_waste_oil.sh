#!/usr/bin/env bash
# The waste-oil setup in the real register (the probe build, kd7000_probe),
# against the board simulator and a host computer on COM1, the keys only as
# keypad frames, the seal open. Judged from outside: the probe's tree dumps
# and log, the record image on the RAM disk and the host's starts. One
# register run, from records in which the recovery service is on and its
# interlock on no board.
# 1. The user's road: the main menu's setup menu, its I/O row, F5 on the
#    ports page (the services page), the recovery service's row, F5: the
#    setup, with no board on row 0 and the threshold in litres on row 1.
# 2. Ok on row 0: the board's list (no sensor board: none and the I/O board
#    only); the I/O board goes on at once to its inputs; the input chosen:
#    row 0 names both, and the record image holds board 1 and the input's
#    number on the board (D-In3: 2).
# 3. F3 closes the setup; a write by the host meanwhile (input 5, D-In6)
#    shows when it is opened again.
# 4. With the interlock input open on the board, the host's start is refused
#    with the start-error screen (120); with it closed, the start opens a
#    delivery.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

SETUP=WasteOilSetup
SERVICES=ServicesScreen0

# offered ROWS: the open list's rows, each followed by "|".
offered() { dump && [ "$(choices | sed 's/ \[selected\]$//' | tr '\n' '|')" = "$1" ]; }
row0_is() { dump && [ "$(row_of $SETUP 0)" = "$1" ]; }
keep() { [ -z "${QV_TEST_KEEP:-}" ] || convert -size 800x480 -depth 8 "bgra:$ROOT/dev/fb0" "$QV_TEST_KEEP/kd7000_waste_oil_$1.png"; }

# The records: litres, no ticket, the recovery service on, its interlock on
# no board.
meter_records
expect "the recovery service" "$(fields service 15 0)" 0
expect "litres, no ticket, no interlock" "$(fields set 38 Litres 37 No 440 None)" 0
fields seal
board_start
board flow 0 >/dev/null
# The seal open; the interlock input (D-In3: the I/O board's input bit 2)
# closed.
board status 0x800 >/dev/null
board inputs 0x4 >/dev/null
run_register
echo "-- started ($SECONDS s)"
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode with the seal open: $(hex_word registerState)"
wait_for 20 top_is MenuScreen || fail "the open seal did not open the main menu: $(tail -n 3 "$history")"

echo "== 1. ($SECONDS s) The user's road to the setup"
open_io_ring
key fn5
wait_for 20 page_is $SERVICES || fail "F5 on the ports page did not open the services page: $(on_stack)"
up_to $SERVICES 15
wait_for 20 eval 'dump && [ -n "$(view $SERVICES Button5)" ]' || fail "no F5 on the recovery service's row: $(rows_of $SERVICES)"
key fn5
wait_for 20 top_is $SETUP || fail "F5 on row 15 did not open the waste-oil setup: $(tail -n 3 "$history")"
dump
expect "the setup's place" "$(on_stack | tail -n 1)" "-1 $SETUP top"
expect "the heading" "$(text_of $SETUP Heading)" "Waste oil setup"
expect "row 0" "$(row_of $SETUP 0)" "Waste oil interlock:=None"
expect "row 1" "$(row_of $SETUP 1)" "Waste oil threshold:=0.0 L"
expect "rows 2-15" "$(rows_of $SETUP | cut -d'|' -f3-16)" "=|=|=|=|=|=|=|=|=|=|=|=|=|="

echo "== 2. ($SECONDS s) The interlock chosen"
up_to $SETUP 0
key ok
wait_for 20 list_open || fail "Ok on row 0 opened no list: $(tail -n 3 "$history")"
wait_for 20 offered "None|I/O Board|" || fail "the boards offered: $(choices | tr '\n' '|')"
choose "I/O Board"
# The board's list closes and the inputs' list opens at once.
wait_for 20 eval 'list_open && [ "$(choices | sed -n 1p | sed "s/ \[selected\]$//")" = D-In1 ]' ||
  fail "the I/O board did not go on to its inputs: $(choices | tr '\n' '|')"
# (the list shows four rows at a time)
wait_for 20 offered "D-In1|D-In2|D-In3|D-In4|" || fail "the inputs offered: $(choices | tr '\n' '|')"
choose D-In3
wait_for 20 top_is $SETUP || fail "the inputs' list did not close: $(tail -n 3 "$history")"
wait_for 20 row0_is "Waste oil interlock:=I/O Board - D-In3" || fail "row 0: $(row_of $SETUP 0)"
keep interlock
expect "the register's interlock board" "$(host_get 440)" 01
# The register holds the input's number on its board: D-In3 is input 2.
expect "the register's interlock input" "$(host_get 441)" 02

echo "== 3. ($SECONDS s) Read again at the next opening"
key fn3
wait_for 20 page_is $SERVICES || fail "F3 did not return to the services page: $(on_stack)"
expect "the board after F3" "$(host_get 440)" 01
expect "the host writes input 5" "$(host_set 441 05)" 00
key fn5
wait_for 20 top_is $SETUP || fail "F5 did not open the setup again: $(tail -n 3 "$history")"
wait_for 20 row0_is "Waste oil interlock:=I/O Board - D-In6" || fail "row 0 after the host's write: $(row_of $SETUP 0)"
expect "the host puts D-In3 back" "$(host_set 441 02)" 00

echo "== 4. ($SECONDS s) Starts with the interlock open and closed"
k=$(start_errors)
board_sets inputs 0
expect "the host's start, the interlock open" "$(host_command 0)" 00
begun() { [ "$(start_errors)" -gt "$k" ]; }
wait_for 30 begun || fail "no start-error screen: $(tail -n 3 "$history")"
expect "the start's result" "$(start_error $((k + 1)))" 120
bit_clear registerState $ACTIVE || fail "a delivery opened with the interlock open: $(hex_word registerState)"
go_home
board_sets inputs 0x4
expect "the host's start, the interlock closed" "$(host_command 0)" 00
wait_for 30 bit_set registerState $ACTIVE || fail "no delivery with the interlock closed: $(hex_word registerState)"
expect "start-error screens" "$(start_errors)" $((k + 1))
expect "the host's end" "$(host_command 2)" 00
wait_for 30 bit_clear registerState $ACTIVE || fail "the host did not end the delivery: $(hex_word registerState)"

stop_register
# What the register saved: the record image in flash.
expect "the saved interlock board and input" "$(fields byte 440) / $(fields byte 441)" "0 1 / 0 2"
echo "kd7000_waste_oil: ok ($SECONDS s)"
