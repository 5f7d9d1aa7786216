#!/usr/bin/env bash
# The home-screen (46) and delivery-setup (43) customisation pages of the
# real register (the probe build, kd7000_probe), against the board simulator,
# the keys only as keypad frames. Judged from outside: the probe's tree dumps
# and log, the frame buffer, the register's message log (each change of a
# profile's slot, in order) and, once the register has stopped, the slots in
# its records. One register run, in the Custom profile (15, the one whose
# slots may change), with a level sensor on the I/O board's analog port and
# the board reporting revision H (older than J: no analog port) before the
# register's first load:
# 1. with the seal open, home slot 7 is made to hold the analog port's value
#    (321); the setup menu's sixth row opens 46, which finds that field no
#    longer offered and empties the slot;
# 2. seven Downs reach the right half of line 1, whose Ok opens the list
#    editor of its slot; the first field of the list chosen there (the
#    product number) lands in slot 6 and its name shows on the line;
# 3. Right opens 43; Up from the profile row reaches the right half of line
#    12, whose Ok opens its slot's editor; the gross preset chosen there lands
#    in slot 23;
# 4. the seal closed and the ready screen on top: its F1 key carries the
#    gross preset's name (the one delivery-setup field), and its home area
#    shows the product number's short name in slot 6, drawn in the frame
#    buffer where nothing was drawn before;
# 5. the records after an orderly stop: slot 6 holds the product number,
#    slots 0 and 7 nothing, delivery-setup slot 23 the gross preset.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

READY="53 DetailedPumpAndPrint"
MENU="$READY
82 MenuScreen"
SETUP="$MENU
106 SetupScreen"
# The host link carries the register's fields only (0-444), not the
# profile's: the slots' writes are followed in the message log, where the
# register notes each change of a slot ("old -> new", in order), and read
# from the records once the register has stopped (the slot's number given to
# the index field, then the slot's field).
changes() { sed -n "s/.*\[PRMTR\], *$1, \(.*\), \(.*\)$/\1 -> \2/p" "$MESSAGES" 2>/dev/null | tr '\n' ' '; }
slot() { fields get "$3" "$1" "$2"; }
# The open list's selected row in a fresh dump; the list has slid open when
# two dumps show it alike.
list_line() { grep -E '^ +[^ ]*DDItemList ' "$tree" | sed -n 1p; }
list_open() { dump && [ -n "$(list_line)" ] && [ "$(list_line)" = "$(dump && list_line)" ]; }
selected_row() {
  awk '/Widgets::DDItem / { row = /\[selected\]/; next }
       row && /Views::Text "Text" / { match($0, /text="[^"]*"/); print substr($0, RSTART + 6, RLENGTH - 7); exit }' "$tree"
}
# choose ROW DOWNS: in the open list editor, DOWNS presses of Down (each one
# seen to move the selection) that end on the row ROW, then Ok.
choose() {
  local i before
  wait_for 20 list_open || fail "the slot's list did not open: $(grep -c DDItem "$tree") rows"
  before=$(selected_row)
  for ((i = 0; i < $2; i++)); do
    key down
    moved() { dump && [ "$(selected_row)" != "$before" ]; }
    wait_for 20 moved || fail "Down did not move the list's selection from '$before'"
    before=$(selected_row)
  done
  [ "$before" = "$1" ] || fail "Down $2 times selected '$before', not '$1'"
  key ok
}
# text_in SCREEN NAME: the text of a view in a fresh dump.
text_in() { dump && text_of "$1" "$2"; }
# The frame buffer as shown, as a PNG; ink PNG BOX COLOUR: how many of the
# PNG's pixels in the box "x1,y1,x2,y2" have the colour RRGGBB.
screen_png() { convert -size 800x480 -depth 8 "bgra:$ROOT/dev/fb0" "$1"; }
ink() {
  local x1 y1 x2 y2
  IFS=, read -r x1 y1 x2 y2 <<<"$2"
  convert "$1" -crop "$((x2 - x1))x$((y2 - y1))+$x1+$y1" +repage txt:- | grep -ci " #$3" || true
}
# The box and the colour of a view's line of the dump.
box_of() { sed -nE 's/.*\(([0-9]+,[0-9]+,[0-9]+,[0-9]+)\).*/\1/p' <<<"$1"; }
colour_of() { sed -nE 's/.* color=#([0-9A-F]{6}).*/\1/p' <<<"$1"; }

# A meter of 10 pulses a litre, litres; the Custom profile; a level sensor
# (the tank inventory service) on the I/O board's analog port; the seal
# closed.
meter_records
expect "litres, the Custom profile, a level sensor on the analog port" "$(fields set 38 Litres 32746 Custom 307 11)" 0
fields seal
board_start --valves
board flow 0 >/dev/null
board lowflow 0 >/dev/null
# The board's hardware revision 'H' (72), before the register's first load.
expect "the board's revision" "$(board set 356 72)" ok
run_register
wait_for 20 top_is DetailedPumpAndPrint || fail "the ready screen is not on top: $(cat "$history" 2>/dev/null)"
# The ready screen before any slot is set, with its frame buffer: the home
# area shows nothing in slot 6 (its label is Label7).
wait_for 20 stack_is "$READY top" || fail "the ready screen is not alone: $(on_stack)"
before_png=$ROOT/home_before.png
screen_png "$before_png"

echo "== 1. The seal open: slot 7 holds the analog port's value; 46 empties it"
board status 0x800 >/dev/null
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode: state $(hex_word registerState)"
wait_for 20 top_is MenuScreen || fail "the main menu is not on top in calibration mode: $(tail -n 3 "$history")"
probe set 32747 7 32748 321
wait_for 20 eval '[ -n "$(changes ProfileHomeField)" ]' || fail "slot 7 was not set: $(grep '^error: ' "$history")"
expect "the slot set" "$(changes ProfileHomeField)" "65535 -> 321 "
key up
key ok
wait_for 20 top_is SetupScreen || fail "the main menu's last row did not open the setup menu: $(tail -n 3 "$history")"
for ((i = 0; i < 5; i++)); do key down; done
key ok
wait_for 20 stack_is "$SETUP
46 CustomHomeScreen top" || fail "the setup menu's sixth row did not open 46: $(on_stack)"
expect "the heading" "$(text_of CustomHomeScreen Heading)" "Customize home screen"
wait_for 20 eval '[ "$(changes ProfileHomeField)" = "65535 -> 321 321 -> 65535 " ]' ||
  fail "the page did not empty slot 7: $(changes ProfileHomeField)"

echo "== 2. The right half of line 1: slot 6"
for ((i = 0; i < 7; i++)); do key down; done
key ok
wait_for 20 top_is FieldListScreen || wait_for 20 top_is EventCatcher ||
  fail "Ok on the right half of line 1 opened no list editor: $(tail -n 3 "$history")"
choose "Product number" 1
wait_for 20 top_is CustomHomeScreen || fail "the list editor did not close: $(tail -n 3 "$history")"
wait_for 20 eval '[ "$(changes ProfileHomeField)" = "65535 -> 321 321 -> 65535 65535 -> 0 " ]' ||
  fail "the choice was not written: $(changes ProfileHomeField)"
# The rows in the dump top first: the profile, two blank rows, the column
# head, then line 1.
line1() { grep -F '"RightFieldName"' "$tree" | sed -n 5p; }
named() { dump && line1 | holds -F 'text="Product number"'; }
wait_for 20 named || fail "line 1 does not name the field: $(line1)"

echo "== 3. Right: 43; the right half of line 12: slot 23"
key right
wait_for 20 stack_is "$SETUP
43 CustomDeliveryScreen top" || fail "Right did not open 43: $(on_stack)"
key up
key ok
wait_for 20 top_is FieldListScreen || wait_for 20 top_is EventCatcher ||
  fail "Ok on the right half of line 12 opened no list editor: $(tail -n 3 "$history")"
choose "Gross preset" 6
wait_for 20 top_is CustomDeliveryScreen || fail "the list editor did not close: $(tail -n 3 "$history")"
wait_for 20 eval '[ "$(changes ProfileSetupField)" = "65535 -> 5 " ]' ||
  fail "the choice was not written: $(changes ProfileSetupField)"

echo "== 4. The ready screen: F1 and the home area"
board status 0 >/dev/null
wait_for 30 bit_clear registerState $CALIBRATION || fail "calibration mode stays after the seal closed"
go_home
wait_for 20 stack_is "$READY top" || fail "the ready screen is not alone: $(on_stack)"
wait_for 20 eval '[ "$(text_in DetailedPumpAndPrint Button1)" = "Gross preset" ]' ||
  fail "F1 does not name the setup field: '$(text_of DetailedPumpAndPrint Button1)'"
shown() { dump && view DetailedPumpAndPrint Label7 | holds 'text="PROD"'; }
wait_for 20 shown || fail "the home area does not show slot 6's field: $(view DetailedPumpAndPrint Label7)"
# Slot 6's label in the frame buffer: its box holds pixels of the label's
# colour now, and held none before.
label=$(view DetailedPumpAndPrint Label7)
box=$(box_of "$label")
colour=$(colour_of "$label")
[ -n "$box" ] && [ -n "$colour" ] || fail "no box or colour of the label: $label"
after_png=$ROOT/home_after.png
inked() { screen_png "$after_png" && [ "$(ink "$after_png" "$box" "$colour")" -gt 0 ]; }
wait_for 20 inked || fail "slot 6's label is not drawn in ($box) in #$colour"
expect "the label's pixels before the slot was set" "$(ink "$before_png" "$box" "$colour")" 0
stop_register

echo "== 5. The slots in the records"
expect "slot 6" "$(slot 32747 6 32748)" "0 0"
expect "slot 0, the other half of line 1" "$(slot 32747 0 32748)" "0 65535"
expect "slot 7" "$(slot 32747 7 32748)" "0 65535"
expect "setup slot 23" "$(slot 32749 23 32750)" "0 5"
echo "kd7000_custom_pages: ok"
