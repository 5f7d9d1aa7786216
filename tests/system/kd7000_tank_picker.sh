#!/usr/bin/env bash
# The delivery-tank picker of the real register (the probe build,
# kd7000_probe) on the start a driver makes from the ready screen, against
# the board simulator with its flow valves, its keys only as keypad frames
# from the keypad simulator, and a host computer on COM1 that reads the
# fields. Judged from outside: the probe's tree dumps and log, the frame
# buffer, the host's reads of the fields, the record image and the board's
# valves.
# The tank inventory service is activated; tank 0 "A" holds product 1 and
# tanks 1 and 2, both named "B", hold the current product 0; the delivery
# tank (382) is 1. The start key (F5) then opens the delivery-tank picker,
# whose list shows "B" and "B" (the tanks of the current product, tank 0
# left out) and writes nothing yet. Down and Ok pick the second row: the
# delivery tank becomes 2 (the tank behind the row, although both rows read
# the same), the host's tank selection (371) stays where the host put it,
# the picker closes and the delivery starts (the register's state active,
# both valves open, the delivery screens over the ready screen).
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

# text NAME: the text of the first view of that name in the last dump.
text() { grep -m1 -E "^ *[A-Za-z:]+ \"$1\" " "$tree" | sed -nE 's/.* text="([^"]*)".*/\1/p'; }
# rows: the open list's rows in the last dump, a line each, top first: the
# row's caption, with " [selected]" after the selected one.
rows() {
  awk '/Widgets::DDItem /       { mark = /\[selected\]/ ? " [selected]" : ""; row = 1; next }
       row && /Views::Text "Text" / { match($0, /text="[^"]*"/)
                                      print substr($0, RSTART + 6, RLENGTH - 7) mark; row = 0 }' "$tree"
}
# rows_are LINES: the open list's rows in a fresh dump.
rows_are() { dump && [ "$(rows)" = "$1" ]; }
# The register's clock on the ready screen (its seconds) in a fresh dump: it
# moves only while the GUI's loop runs, so two changes of it are a second of
# the GUI's own time gone by.
clock() { dump && text Value8; }
fb_pixel() { od -An -tx1 -j $((($2 * 800 + $1) * 4)) -N3 "$ROOT/dev/fb0" | awk '{ print toupper($3 $2 $1) }'; }
pixel_is() { [ "$(fb_pixel "$1" "$2")" = "$3" ]; }
keep() { [ -z "${QV_TEST_KEEP:-}" ] || convert -size 800x480 -depth 8 "bgra:$ROOT/dev/fb0" "$QV_TEST_KEEP/kd7000_tank_picker_$1.png"; }
# The host's read of a one-byte field, as a number.
field() {
  local v
  v=$(host_get "$1")
  [[ $v =~ ^[0-9a-fA-F]+$ ]] || fail "the host could not read field $1: $v"
  echo $((0x$v))
}
START_KEY="790 470"

# A meter of 10 pulses a litre, litres, both valves at high flow (valve
# logic 1), no printer and no ticket required, no setup required before a
# start (436 No), and a keypad start allowed while a host talks to the
# register (351): the start key is lit from the first. The tank inventory
# service is activated; three tanks, the list texts of their products
# counting from 1: tank 0 "A" of product 1, tanks 1 and 2 "B" of product 0,
# the current one. The delivery tank is 1. The seal closed.
meter_records
fields poke s1Close 100
fields poke valveLogicType 1
expect "litres, no printer, no ticket, no setup, the host's effect" \
  "$(fields set 38 Litres 32726 COM2 32727 "Not Used" 37 No 436 No 351 "Pump and Print Allowed")" 0
expect "the tank inventory activated" "$(fields service 11 0)" 0
expect "the tanks" "$(fields set 370 3 371 0 372 A 379 2 371 1 372 B 379 1 371 2 372 B 379 1 371 0 382 1)" 0
expect "the tanks' names and products" \
  "$(for t in 0 1 2; do echo "$(fields get 372 371 $t) $(fields get 379 371 $t)"; done | tr '\n' ,)" \
  "0 A 0 2,0 B 0 1,0 B 0 1,"
expect "the current product" "$(fields get 0)" "0 1"
fields seal
board_start --valves
board flow 0 >/dev/null
board lowflow 0 >/dev/null
run_register
wait_for 20 top_is DetailedPumpAndPrint || fail "the ready screen is not on top: $(cat "$history" 2>/dev/null)"
wait_for 20 stack_is "53 DetailedPumpAndPrint top" || fail "the ready screen is not alone: $(on_stack)"
# The host's own tank selection, at 1: neither the register's first nor the
# tank the driver picks.
expect "the host's tank selection" "$(host_set 371 01)" 00
expect "the tank selection" "$(field 371)" 1
expect "the delivery tank before the start" "$(field 382)" 1
# shellcheck disable=SC2086
wait_for 20 pixel_is $START_KEY FFFF00 || fail "the start key is not lit (pixel $(fb_pixel $START_KEY))"
keep ready

echo "== the start opens the picker"
key fn5
picker="53 DetailedPumpAndPrint
28 FieldListScreen
25 EventCatcher top"
wait_for 30 stack_is "$picker" || fail "F5 opened no tank picker: $(on_stack), screens on top: $(tr '\n' ' ' <"$history")"
# The open list slides open and takes keys only a moment after it opens: the
# register's own clock ticks twice before the list is judged.
t0=$(clock)
ticked() { [ "$(clock)" != "$t0" ]; }
wait_for 20 ticked || fail "the register's clock stands at $t0"
t0=$(clock)
wait_for 20 ticked || fail "the register's clock stands at $t0"
expect "the picker" "$(on_stack)" "$picker"
expect "the picker's title" "$(text FieldLabel)" "Select Delivery tank:"
expect "the picker's rows" "$(rows)" "B [selected]
B"
expect "the delivery tank while the picker is open" "$(field 382)" 1
bit_clear registerState $ACTIVE || fail "a delivery started before a tank was picked: state $(hex_word registerState)"
keep picker

echo "== Down and Ok pick the second tank"
key down
wait_for 20 rows_are "B
B [selected]" || fail "Down did not select the second row: $(rows | tr '\n' ,)"
keep chosen
n=$(last_n)
key ok
delivery_open() { bit_set registerState $ACTIVE && [ "$(board_valves)" = $((S1 | S2)) ]; }
wait_for 30 delivery_open ||
  fail "the pick started no delivery: state $(hex_word registerState), valves $(board_valves), screens on top: $(tr '\n' ' ' <"$history")"
expect "the delivery tank" "$(field 382)" 2
expect "the tank selection after the pick" "$(field 371)" 1
expect "the board's commands" "$(commands_since "$n" | cut -d' ' -f2 | tr '\n' ' ')" "0 "
order="53 DetailedPumpAndPrint
54 DetailedPumpAndPrintDelivery
66 FullDelivery top"
wait_for 20 stack_is "$order" || fail "the delivery screens: $(on_stack)"
expect "the screens after the picker" "$(sed -n '/^EventCatcher$/,$p' "$history" | tr '\n' ' ')" \
  "EventCatcher DetailedPumpAndPrint BlackScreen WhiteScreen FullDelivery "
keep delivery
kd_stop TERM 20
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
echo "kd7000_tank_picker: ok"
