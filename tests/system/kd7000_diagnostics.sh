#!/usr/bin/env bash
# The diagnostics pages (55-64) of the real register (the probe build,
# kd7000_probe), against the board simulator with its flow valves, a ticket
# printer on the printer simulator and a host computer on COM1, the keys only
# as keypad frames. Judged from outside: the probe's tree dumps, log and PNGs
# (the indicator squares read at their centres), the words of the record
# image and the host's reads, the board simulator's values and the printer
# simulator's decoded capture. One register run, with no sensor board, the
# valve logic not digital and the CAN service off (a ring of six pages), an
# I/O board of revision J whose supply voltage reads 13.7 V:
# 1. the main menu's Diagnostics row opens 55, "Diagnostics 1/6"; Right
#    walks 56, 57, 58, 59, 62 and back to 55, each with its heading, Left the
#    same pages backwards; the valve logic made digital by the host while 59
#    is shown: its heading keeps "5/6" and its Right opens 61 ("6/7");
# 2. the board information's rows come from the board (its revision, supply
#    voltage and counts) and the records; F4 prints the diagnostics ticket,
#    whose bytes on the printer's wire are the golden ones; F5 opens the
#    about screen;
# 3. the register state's squares are the bits of the register-state and
#    feature words at that moment: idle, the seal open (the lock opens and
#    Home goes), a delivery flowing, a pulser error;
# 4. the inputs' squares follow the board's input word (0, bit 17, bit 16),
#    the outputs' the board's output word during a delivery (the solenoids
#    open, paused, resumed), the board errors' the board's status (the seal
#    alone red);
# 5. from the menus, a delivery started by the host returns home; from the
#    active-delivery screen's diagnostics key (no maintenance key) the pages
#    stay over the delivery without Main Menu and Print, the delivery goes on,
#    and Home returns to the delivery screen.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

GOLDEN=$QV_SOURCE_DIR/tests/delivery/printing/scenarios/diagnostics_ticket.wire
READY="53 DetailedPumpAndPrint"
MENU="$READY
82 MenuScreen"
declare -A CLASS=([55]=DiagScreen0 [56]=DiagScreen1 [57]=DiagScreen2 [58]=DiagScreen3 [59]=DiagScreen4
  [60]=DiagScreen5 [61]=DiagScreen6 [62]=DiagScreen7 [63]=DiagScreen8 [64]=DiagScreen9)
WHITE=FFFFFF
YELLOW=FFFF00
RED=FF0000
SEAL_OPEN=0x800
PULSER_FAULT=0x2

shown() { [ -n "$(view "$1" "$2")" ]; }
keep() { [ -z "${QV_TEST_KEEP:-}" ] || cp "$1" "$QV_TEST_KEEP/kd7000_diagnostics_$2.png"; }
# The screen on top of the last dump: "NUMBER CLASS"; on_page N: in a fresh
# dump, diagnostics page N is on top.
top_page() {
  read_stack
  local top=${STACK[-1]:-}
  echo "${top% top}"
}
on_page() { dump && [ "$(top_page)" = "$1 ${CLASS[$1]}" ]; }
# keys SCREEN: the soft keys shown on a screen in the last dump, "F1 F2 ...".
keys() {
  local b out=''
  for b in 1 2 3 4 5; do shown "$1" Button$b && out+="F$b "; done
  echo "${out% }"
}
heading_is() { dump && [ "$(text_of "${CLASS[$1]}" Heading)" = "$2" ]; }
# turn KEY N HEADING: Left or Right, then page N on top with that heading.
# ticket_printed_since LINE: after that line of the probe's log, a ticket's
# progress dialog came on top and has gone again (every change of the seal
# prints the calibration ticket under it, over whatever page is shown).
ticket_printed_since() { tail -n +"$(($1 + 1))" "$history" | holds '^PrintInProgress' && ! top_is PrintInProgress; }
# turn KEY PAGE HEADING: KEY, pressed once, turns to PAGE with HEADING. It
# is pressed once a diagnostics page is on top again: a screen that a page
# opens by itself (the calibration ticket's printing once the seal opened)
# would take the key.
on_a_page() {
  dump || return 1
  local top
  top=$(top_page)
  [ -n "${CLASS[${top%% *}]:-}" ]
}
turn() {
  local from
  wait_for 30 on_a_page || fail "no diagnostics page on top: $(on_stack)"
  from=$(top_page)
  acted "$1" "on ${from% *} did not open $2" on_page "$2"
  wait_for 10 heading_is "$2" "$3" ||
    fail "the heading of $2: '$(text_of "${CLASS[$2]}" Heading)', expected '$3'"
}

# ---- The PNGs: the squares' colours at their centres ----
# png: the screen as shown, in a fresh PNG of a name of its own (a counter
# would not count in the command substitution that calls it); prints its
# path.
png() {
  local name=/var/run/diagnostics_${EPOCHREALTIME//[.,]/}.png
  probe png "$name"
  wait_for 10 test -s "$ROOT$name" || fail "the probe wrote no PNG: $(tail -n 3 "$history")"
  echo "$ROOT$name"
}
# pixels PNG X,Y...: the colours (RRGGBB) at these points, space separated.
pixels() {
  local file=$1 format='' p
  shift
  for p in "$@"; do format+="%[hex:u.p{$p}] "; done
  convert "$file" -format "$format" info: | tr ' ' '\n' | cut -c1-6 | tr '\n' ' ' | sed 's/ *$//'
}
# The squares' centres (30 x 30 squares; the corners as the pages lay them
# out), in the order of their bits.
# Register state: four columns of eight, the first a pixel higher.
state_points() {
  local x=(153 343 566 769) c k
  for c in 0 1 2 3; do
    for k in 0 1 2 3 4 5 6 7; do echo "$((x[c] + 15)),$((137 - (c == 0) + 29 * k + 15))"; done
  done
}
# Inputs and outputs: bit b in column b/8, row b%8.
grid_points() {
  local x=(132 351 571 769) b
  for b in $(seq 0 31); do echo "$((x[b / 8] + 15)),$((136 + 29 * (b % 8) + 15))"; done
}
# Board errors: bits 0-7 on the left, 8-11 on the right.
error_points() {
  local b
  for b in $(seq 0 11); do echo "$((b < 8 ? 213 : 432)),$((136 + 29 * (b % 8) + 15))"; done
}
# The colours the squares should have: register state from the state and
# feature words (squares 18-23 show feature bits 0-5, 24-28 are the red
# errors); a grid from its word (yellow); the errors from the status (red).
state_colours() {
  local state=$(($1)) feature=$(($2)) i bit set
  for i in $(seq 0 31); do
    if [ "$i" -ge 18 ] && [ "$i" -le 23 ]; then bit=$(((feature >> (i - 18)) & 1)); else bit=$(((state >> i) & 1)); fi
    set=$YELLOW
    [ "$i" -ge 24 ] && [ "$i" -le 28 ] && set=$RED
    [ "$bit" = 1 ] && printf '%s ' $set || printf '%s ' $WHITE
  done | sed 's/ *$//'
}
grid_colours() {
  local word=$(($1)) count=$2 set=$3 i
  for ((i = 0; i < count; i++)); do
    [ $(((word >> i) & 1)) = 1 ] && printf '%s ' "$set" || printf '%s ' $WHITE
  done | sed 's/ *$//'
}
# Register state: the squares of a fresh PNG against the words read just
# before and just after it (equal both times). SQUARES and WANTED keep the
# last look's.
register_state_shown() {
  local s1 f1 s2 f2 file points
  s1=$(image registerState)
  f1=$(image featureState)
  file=$(png)
  s2=$(image registerState)
  f2=$(image featureState)
  mapfile -t points < <(state_points)
  SQUARES=$(pixels "$file" "${points[@]}")
  WANTED="$(state_colours "${s1:-0}" "${f1:-0}") (state $(printf 0x%08X "${s1:-0}"), features ${f1:-?})"
  [ -n "$s1" ] && [ "$s1" = "$s2" ] && [ "$f1" = "$f2" ] && [ "$SQUARES" = "$(state_colours "$s1" "$f1")" ] &&
    LAST_PNG=$file
}
# grid_shown WORD: the inputs' or outputs' 32 squares of a fresh PNG are
# WORD's bits.
grid_shown() {
  local file points
  file=$(png)
  mapfile -t points < <(grid_points)
  SQUARES=$(pixels "$file" "${points[@]}")
  WANTED=$(grid_colours "$1" 32 $YELLOW)
  [ "$SQUARES" = "$WANTED" ] && LAST_PNG=$file
}
# outputs_shown: the outputs' squares against the board's output word read
# just before and just after the PNG.
outputs_shown() {
  local o1 o2 file points
  o1=$(board_value digitalOut)
  file=$(png)
  o2=$(board_value digitalOut)
  mapfile -t points < <(grid_points)
  SQUARES=$(pixels "$file" "${points[@]}")
  WANTED="$(grid_colours "$o1" 32 $YELLOW) (output word $o1)"
  [ "$o1" = "$o2" ] && [ "$SQUARES" = "$(grid_colours "$o1" 32 $YELLOW)" ] && LAST_PNG=$file
}
errors_shown() {
  local file points
  file=$(png)
  mapfile -t points < <(error_points)
  SQUARES=$(pixels "$file" "${points[@]}")
  WANTED=$(grid_colours "$1" 12 $RED)
  [ "$SQUARES" = "$WANTED" ] && LAST_PNG=$file
}

# ---- The printer ----
# The capture decoded for the records' printer type, without the printer's
# idle queries (their number follows the timing).
ticket() { printer_events "$PRINTER_TYPE" | grep -v '^query ' || true; }
# ticket_is FILE: the ticket so far, in $ROOT/ticket.events, is FILE's.
ticket_is() { ticket >"$ROOT/ticket.events" && cmp -s "$ROOT/ticket.events" "$1"; }
# ticket_whole: the ticket so far is the same over two looks a second
# apart and ends in its last line (for QV_UPDATE_GOLDEN=1, which writes the
# golden file from this run: check it by eye).
ticket_whole() {
  ticket >"$ROOT/ticket.1"
  sleep 1
  ticket >"$ROOT/ticket.events"
  cmp -s "$ROOT/ticket.1" "$ROOT/ticket.events" && grep -q 'NODE ADDRESS' "$ROOT/ticket.events"
}

# A meter of 10 pulses a litre (a tenth of a litre a pulse), litres, no
# delivery ticket; the printer on COM2 (meter_records), the I/O board named;
# the seal closed. The board: flow valves, revision J (74), a supply of
# 13.7 V.
meter_records
expect "litres, no ticket, the board's name" "$(fields set 38 Litres 37 No 258 "TRUCK 7")" 0
# The printer's type: the decoder's number is the option's place in field
# 56's list.
PRINTERS=("Epson NewFontB" "Epson NewFontA" "Epson OldFontA" "Epson OldFontB" "Okidata ML184T" Blaster Zebra DataMax)
printer_name=$(fields get 56 | cut -d' ' -f2-)
PRINTER_TYPE=
for i in "${!PRINTERS[@]}"; do [ "${PRINTERS[i]}" = "$printer_name" ] && PRINTER_TYPE=$i; done
[ -n "$PRINTER_TYPE" ] || fail "the printer type '$printer_name' has no decoder"
fields seal
board_start --valves
board flow 0 >/dev/null
board lowflow 0 >/dev/null
expect "the board's revision J" "$(board set 356 74)" ok
expect "the board's supply voltage" "$(board set 68 13.7)" ok
run_register
echo "-- started ($SECONDS s)"
wait_for 20 top_is DetailedPumpAndPrint || fail "the ready screen is not on top: $(cat "$history" 2>/dev/null)"

echo "== 1. ($SECONDS s) The ring from the main menu; 2. the board information"
key fn3
wait_for 20 top_is MenuScreen || fail "F3 did not open the main menu: $(tail -n 3 "$history")"
open_diagnostics
expect "the stack" "$(on_stack)" "$MENU
55 DiagScreen0 top"
expect "the first heading" "$(text_of DiagScreen0 Heading)" "Diagnostics 1/6"
expect "the keys from the menu" "$(keys DiagScreen0)" "F1 F3 F4 F5"
expect "F4 and F5" "$(text_of DiagScreen0 Button4)|$(text_of DiagScreen0 Button5)" "Print|About"
# The rows: the board's revision and supply voltage, its counts, the
# records' calibration bookkeeping.
rows_are() { dump && [ "$(rows_of DiagScreen0 | tr -d '*')" = "$1" ]; }
ROWS="I/O board name:=TRUCK 7|I/O board revision:=J|Gross count:=0.0 L|Net count:=0.0 L|Temperature:=15.0 Deg. F|\
Flow Rate:=0.0 L/min|Pulser reversals:=0|Calibration number:=1|Last calibrated:=01/01/00 00:00:00|\
Calibration event:=0|Configuration event:=1|Supply voltage:=13.7 V|Prover quantity:=0.000 L|Density state:=Not present|\
Raw density:=0.000 lb/gal|Raw density temperature:=32.00 Deg. F|"
wait_for 20 rows_are "$ROWS" || fail "the board information's rows: $(rows_of DiagScreen0)"

echo "-- ($SECONDS s) the about screen and the ticket"
# F5: the about screen over the page; F3 closes it.
key fn5
wait_for 20 top_is AboutScreen || fail "F5 did not open the about screen: $(tail -n 3 "$history")"
key fn3
wait_for 20 on_page 55 || fail "the about screen did not close over 55: $(on_stack)"

# F4: the diagnostics ticket on the printer's wire, the board on line.
n=$(last_n)
shown_before=$(wc -l <"$history")
key fn4
if [ "${QV_UPDATE_GOLDEN:-}" = 1 ]; then
  wait_for 60 ticket_whole || fail "F4 printed no whole ticket: $(tail -n 3 "$ROOT/ticket.events")"
  cp "$ROOT/ticket.events" "$GOLDEN"
fi
wait_for 60 ticket_is "$GOLDEN" || fail "the diagnostics ticket: $(diff "$GOLDEN" "$ROOT/ticket.events" | head -n 30)"
expect "the board's commands for the ticket" "$(commands_since "$n" | cut -d' ' -f2 | tr '\n' ' ')" ""
# The register runs without a network port of its own here, so it has no
# serial number: the ticket leaves that line out and is reported sent, with
# no printer error over the page. The print-in-progress screen closes when
# the printer's job is done, which can come after the ticket's last byte.
wait_for 20 on_page 55 || fail "the ticket left 55: $(on_stack)"
tail -n +$((shown_before + 1)) "$history" | grep '^ErrorScreen ' && fail "a whole ticket answered with an error"

echo "-- ($SECONDS s) the walk to the right"
# The walk to the right; on the way the panels at rest.
turn right 56 "Diagnostics 2/6"
wait_for 20 register_state_shown || fail "idle: the register state's squares $SQUARES, expected $WANTED"
keep "$LAST_PNG" state_idle
turn right 57 "Diagnostics 3/6"
for word in 0 0x20000 0x10000 0; do
  board inputs $word >/dev/null
  wait_for 20 grid_shown $word || fail "the inputs' squares for $word: $SQUARES, expected $WANTED"
  keep "$LAST_PNG" "inputs_$word"
done
turn right 58 "Diagnostics 4/6"
wait_for 20 outputs_shown || fail "idle: the outputs' squares $SQUARES, expected $WANTED"
turn right 59 "Diagnostics 5/6"
wait_for 20 errors_shown 0 || fail "no error: the board errors' squares $SQUARES, expected $WANTED"
mark=$(wc -l <"$history")
board status $SEAL_OPEN >/dev/null
wait_for 20 errors_shown $SEAL_OPEN || fail "the seal open: the board errors' squares $SQUARES, expected $WANTED"
keep "$LAST_PNG" errors_seal
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode with the seal open: $(hex_word registerState)"
wait_for 60 ticket_printed_since "$mark" || fail "the seal's opening printed no calibration ticket: $(tail -n 3 "$history")"

echo "-- ($SECONDS s) the valve logic changed"
# The valve logic made digital by the host while 59 is shown: the heading
# keeps its count, Right opens the valve test.
VALVE=$(host_get 284)
expect "the digital valve logic" "$(host_set 284 02)" 00
expect "the valve logic read back" "$(host_get 284)" 02
dump
expect "59's heading after the change" "$(text_of DiagScreen4 Heading)" "Diagnostics 5/6"
turn right 61 "Diagnostics 6/7"
turn left 59 "Diagnostics 5/7"
expect "the valve logic back" "$(host_set 284 "$VALVE")" 00
turn right 62 "Diagnostics 6/6"
turn right 55 "Diagnostics 1/6"
expect "the stack after the walk" "$(on_stack)" "$MENU
55 DiagScreen0 top"
echo "-- ($SECONDS s) the walk to the left"
# And back to the left; the register state with the seal open.
turn left 62 "Diagnostics 6/6"
turn left 59 "Diagnostics 5/6"
turn left 58 "Diagnostics 4/6"
turn left 57 "Diagnostics 3/6"
turn left 56 "Diagnostics 2/6"
wait_for 20 register_state_shown || fail "the seal open: the register state's squares $SQUARES, expected $WANTED"
keep "$LAST_PNG" state_seal
dump
expect "the lock with the seal open" "$(view DiagScreen1 SecurityImage | sed -nE 's/.* bitmap=([^ ]*).*/\1/p')" \
  QVRResourcesUnLock
expect "the keys with the seal open" "$(keys DiagScreen1)" "F3"
turn left 55 "Diagnostics 1/6"
mark=$(wc -l <"$history")
board status 0 >/dev/null
wait_for 30 bit_clear registerState $CALIBRATION || fail "the seal did not close: $(hex_word registerState)"
# The seal closed prints the calibration ticket, under its progress dialog.
wait_for 60 ticket_printed_since "$mark" || fail "the seal's closing printed no calibration ticket: $(tail -n 3 "$history")"
wait_for 60 stack_is "$MENU
55 DiagScreen0 top" || fail "the stack at the end of the walk: $(on_stack)"
wait_for 20 eval 'dump && [ "$(keys DiagScreen0)" = "F1 F3 F4 F5" ]' || fail "the keys with the seal closed: $(keys DiagScreen0)"
# Home from the menus: the ready screen alone.
key fn1
wait_for 20 stack_is "$READY top" || fail "F1 did not go home: $(on_stack)"

echo "== 5. ($SECONDS s) Over the active delivery"
# From the menus, a delivery started by the host returns home.
key fn3
wait_for 20 top_is MenuScreen || fail "F3 did not open the main menu: $(tail -n 3 "$history")"
open_diagnostics
turn right 56 "Diagnostics 2/6"
board flow 20 >/dev/null
expect "the delivery's start" "$(host_command 0)" 00
wait_for 30 flowing || fail "the delivery does not flow: state $(hex_word registerState)"
no_pages() { dump && [ "$(on_stack | sed -n 1p)" = "$READY" ] && ! on_stack | holds -E 'MenuScreen|DiagScreen'; }
wait_for 20 no_pages || fail "the delivery did not return home: $(on_stack)"
# The detailed delivery screen on top; its diagnostics key (F2), with no
# maintenance key.
wait_for 20 eval 'dump && on_stack | holds "^54 DetailedPumpAndPrintDelivery"' || fail "no delivery screen: $(on_stack)"
if on_stack | holds FullDelivery; then
  key fn1
  wait_for 20 stack_is "$READY
54 DetailedPumpAndPrintDelivery top" || fail "F1 did not uncover the detailed screen: $(on_stack)"
fi
maintenance=$(host_get 305)
expect "the maintenance key (a text of zeros)" "${maintenance//0/}" ""
OVER="$READY
54 DetailedPumpAndPrintDelivery"
key fn2
wait_for 20 on_page 55 || fail "the diagnostics key did not open 55: $(on_stack)"
expect "the stack over the delivery" "$(on_stack)" "$OVER
55 DiagScreen0 top"
wait_for 10 eval 'dump && [ "$(keys DiagScreen0)" = "F1 F5" ]' || fail "the keys over the delivery: $(keys DiagScreen0)"
# The delivery goes on: its quantity grows under the page and the page's
# counts follow.
board pulses 100 >/dev/null
wait_for 20 eval 'dump && [ "$(row_of DiagScreen0 2)" != "Gross count:=0.0 L" ]' || fail "the gross count stays: $(row_of DiagScreen0 2)"
flowing || fail "the delivery stopped under the page: state $(hex_word registerState)"
turn right 56 "Diagnostics 2/6"
wait_for 20 register_state_shown || fail "flowing: the register state's squares $SQUARES, expected $WANTED"
keep "$LAST_PNG" state_delivery
bit_set registerState $ACTIVE || fail "the delivery is not active: $(hex_word registerState)"
turn right 57 "Diagnostics 3/6"
turn right 58 "Diagnostics 4/6"
expect "the keys of 58 over the delivery" "$(keys DiagScreen3)" "F1"
echo "-- ($SECONDS s) the outputs during the delivery"
# The solenoids follow the board's output word: open, paused, resumed.
wait_for 20 outputs_shown || fail "flowing: the outputs' squares $SQUARES, expected $WANTED"
[ "$(board_valves)" != 0 ] || fail "no solenoid is open: $(board_value digitalOut)"
keep "$LAST_PNG" outputs_open
expect "the pause" "$(host_command 1)" 00
wait_for 30 eval '[ "$(board_valves)" = 0 ]' || fail "the pause left the valves open: $(board_valves)"
wait_for 20 outputs_shown || fail "paused: the outputs' squares $SQUARES, expected $WANTED"
expect "the resume" "$(host_command 0)" 00
wait_for 30 flowing || fail "the delivery did not resume: state $(hex_word registerState)"
wait_for 20 outputs_shown || fail "resumed: the outputs' squares $SQUARES, expected $WANTED"
# Home returns to the delivery screen; the delivery runs on.
key fn1
wait_for 20 stack_is "$OVER top" || fail "F1 did not return to the delivery screen: $(on_stack)"
flowing || fail "the delivery stopped: state $(hex_word registerState)"
echo "-- ($SECONDS s) a pulser fault"
# A pulser fault under the register state: its square red, the delivery
# ended by it.
key fn2
wait_for 20 on_page 55 || fail "the diagnostics key did not open 55 again: $(on_stack)"
turn right 56 "Diagnostics 2/6"
board status $PULSER_FAULT >/dev/null
wait_for 30 bit_set registerState 0x4000000 || fail "the pulser fault ended nothing: $(hex_word registerState)"
wait_for 20 register_state_shown || fail "a pulser fault: the register state's squares $SQUARES, expected $WANTED"
keep "$LAST_PNG" state_pulser
board status 0 >/dev/null
wait_for 30 bit_clear registerState $ACTIVE || fail "the delivery did not end: state $(hex_word registerState)"
go_home
stop_register
echo "kd7000_diagnostics: ok ($SECONDS s)"
