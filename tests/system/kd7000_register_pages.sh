#!/usr/bin/env bash
# The register pages (87-91) of the real register (the probe build,
# kd7000_probe), against the board simulator and a host computer on COM1,
# the keys only as keypad frames. Judged from outside: the probe's tree
# dumps and log, the host's reads and writes, and the records the register
# leaves when it stops. One register run, with the delivery prompts named
# (the first start prompt empty) and the seal closed:
# 1. the setup menu's first row opens page 1 above it; Right five times
#    turns the pages 88, 89, 90, 91 and back to 87, Left five times the
#    reverse, each turn closing the page it leaves; F3 returns to the setup
#    menu;
# 2. at level 1 (the seal closed): page 1 has no row to stop on (Down stays
#    on row 0); page 2 opens on the no-flow timer, past the sale and ticket
#    numbers (class 3), and Up from it wraps to the preset type, past the
#    class-3 rows at the end; on page 4 the only stop is the low-power row;
#    page 5 shows the prompts' names and Ok there opens nothing;
# 3. the seal open (level 3): page 2's Down from row 0 stops on the ticket
#    number; Ok on page 1's monetary decimals asks confirmation 51 and No
#    leaves the decimals (read by the host); Ok on page 2's split-screen row
#    opens the list editor, whose second choice stores field 97; Ok on page
#    5's first start prompt writes the prompt index 0 (read by the host) and
#    opens the name editor, whose typed name the host reads back and the row
#    shows;
# 4. stopped, the register's records hold the split-screen field 97.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

CLASSES=([87]=RegisterScreen0 [88]=RegisterScreen1 [89]=RegisterScreen2 [90]=RegisterScreen3 [91]=RegisterScreen4)
hex_of() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }
# chosen N: a fresh dump shows the open list's three rows with row N (from
# 0) selected.
chosen() {
  dump && [ "$(choices | wc -l)" = 3 ] && [ "$(choices | grep -n ' \[selected\]$' | cut -d: -f1)" = $(($1 + 1)) ]
}
# The setup menu below the pages: the ready screen, the main menu, the setup
# menu.
BELOW=
# page_on_top N: a fresh dump shows page N (87-91) alone above the setup menu.
page_on_top() { stack_is "$BELOW
$1 ${CLASSES[$1]} top"; }
# open_setup_menu: from the ready screen (or, in calibration mode, from the
# main menu that opens over it) to the setup menu, its last row.
open_setup_menu() {
  open_main_menu
  key up
  key ok
  wait_for 20 top_is SetupScreen || fail "the main menu's last row did not open the setup menu: $(tail -n 3 "$history")"
  dump
  BELOW="$(on_stack | sed 's/ top$//')"
}

# A meter of 10 pulses a litre, litres, no printer, no ticket; no wireless
# port in use; the prompts named but the first (the configuration's texts
# count the prompt index from 1); the seal closed.
meter_records
expect "litres, no printer, no wireless port" \
  "$(fields set 38 Litres 32726 COM2 32727 "Not Used" 32726 WF1 32727 "Not Used" 37 No)" 0
expect "the prompts' names" \
  "$(fields set 418 1 419 "" 418 2 419 Hours 418 3 419 Order 418 1 421 Seal 418 4 421 Returned 418 1)" 0
fields seal
board_start --valves
board flow 0 >/dev/null
board lowflow 0 >/dev/null
run_register
wait_for 20 top_is DetailedPumpAndPrint || fail "the ready screen is not on top: $(cat "$history" 2>/dev/null)"

echo "== 1. The ring"
open_setup_menu
key ok
wait_for 20 page_on_top 87 || fail "the setup menu's first row did not open 87: $(on_stack)"
grep -qF 'text="Register 1 of 5"' "$tree" || fail "no heading of page 1"
for number in 88 89 90 91 87; do
  key right
  wait_for 20 page_on_top $number || fail "Right did not turn to $number: $(on_stack)"
done
for number in 91 90 89 88 87; do
  key left
  wait_for 20 page_on_top $number || fail "Left did not turn to $number: $(on_stack)"
done
key fn3
wait_for 20 stack_is "$BELOW top" || fail "F3 did not return to the setup menu: $(on_stack)"

echo "== 2. Level 1"
key ok
wait_for 20 page_on_top 87 || fail "the first row did not open 87: $(on_stack)"
key down
dump
expect "page 1's selection after Down at level 1" "$(selected_row RegisterScreen0)" 0
key right
wait_for 20 page_on_top 88 || fail "Right did not turn to 88: $(on_stack)"
on_timer() { dump && [ "$(selected_row RegisterScreen1)" = 3 ]; }
wait_for 20 on_timer || fail "page 2's first editable row is not the no-flow timer: $(rows_of RegisterScreen1)"
key up
on_type() { dump && [ "$(selected_row RegisterScreen1)" = 11 ]; }
wait_for 20 on_type || fail "Up on page 2 did not pass over the class-3 rows: $(rows_of RegisterScreen1)"
key right
key right
wait_for 20 page_on_top 90 || fail "Right twice did not turn to 90: $(on_stack)"
on_low_power() { dump && [ "$(selected_row RegisterScreen3)" = 8 ]; }
wait_for 20 on_low_power || fail "the low-power row is not the one selected: $(rows_of RegisterScreen3)"
key right
wait_for 20 page_on_top 91 || fail "Right did not turn to 91: $(on_stack)"
rows=$(rows_of RegisterScreen4)
case "$rows" in
  *"|2:=Hours|3:=Order|"*"|1:=Seal|"*"|4:=Returned|"*) ;;
  *) fail "page 5 does not show the prompts' names: $rows" ;;
esac
key down
key ok
dump
page_on_top 91 || fail "Ok at level 1 opened something on page 5: $(on_stack)"

echo "== 3. Level 3"
go_home
board status 0x800 >/dev/null
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode: state $(hex_word registerState)"
wait_for 20 top_is MenuScreen || fail "the main menu is not on top in calibration mode: $(tail -n 3 "$history")"
open_setup_menu
key ok
wait_for 20 page_on_top 87 || fail "the first row did not open 87: $(on_stack)"
decimals=$(host_get 266)
down_to RegisterScreen0 10
key ok
wait_for 20 top_is "ConfirmationScreen 51" || fail "Ok on the monetary decimals did not ask 51: $(tail -n 3 "$history")"
key fn1
wait_for 20 page_on_top 87 || fail "No did not return to page 1: $(on_stack)"
expect "the monetary decimals after No" "$(host_get 266)" "$decimals"
key right
wait_for 20 page_on_top 88 || fail "Right did not turn to 88: $(on_stack)"
key down
on_ticket() { dump && [ "$(selected_row RegisterScreen1)" = 1 ]; }
wait_for 20 on_ticket || fail "Down on page 2 did not stop on the ticket number: $(rows_of RegisterScreen1)"
key up
key up
on_split() { dump && [ "$(selected_row RegisterScreen1)" = 15 ]; }
wait_for 20 on_split || fail "Up did not wrap to the split-screen row: $(rows_of RegisterScreen1)"
key ok
wait_for 20 top_is FieldListScreen || wait_for 20 top_is EventCatcher ||
  fail "Ok on the split-screen row opened no list editor: $(tail -n 3 "$history")"
wait_for 20 chosen 0 || fail "the list offers no three choices, the first selected: $(choices | tr '\n' '|')"
expect "the first choice" "$(choices | sed -n 1p)" "None [selected]"
# The open list takes keys only a moment after it opens: Down waits for it.
acted down "did not select the list's second choice ($(choices | tr '\n' '|'))" chosen 1
key ok
wait_for 20 page_on_top 88 || fail "the list editor did not close: $(on_stack)"
key left
wait_for 20 page_on_top 87 || fail "Left did not turn to 87: $(on_stack)"
key left
wait_for 20 page_on_top 91 || fail "Left on page 1 did not open 91: $(on_stack)"
down_to RegisterScreen4 2
key ok
wait_for 20 top_is IndexFieldEditScreen || fail "Ok on the first start prompt opened no editor: $(tail -n 3 "$history")"
expect "the prompt index" "$(host_get 418)" 00
type_digits 42
key ok
wait_for 20 page_on_top 91 || fail "the name editor did not close: $(on_stack)"
expect "the index to the first start prompt" "$(host_set 418 00)" 00
name=$(host_get 419)
[ "${name:0:6}" = "$(hex_of 42)00" ] || fail "the first start prompt's name is not the typed one: $name"
named() { dump && case "$(rows_of RegisterScreen4)" in *"|*1:=42|"*) ;; *) false ;; esac; }
wait_for 20 named || fail "the first start prompt's row does not show its new name: $(rows_of RegisterScreen4)"

echo "== 4. The records"
stop_register
expect "the split-screen field" "$(fields get 32676)" "0 97"
echo "kd7000_register_pages: ok"
