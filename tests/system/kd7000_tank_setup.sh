#!/usr/bin/env bash
# The tank setup and the inventory trigger setup (75) in the real register
# (the probe build, kd7000_probe), against the board simulator and a host
# computer on COM1, the keys only as keypad frames, the seal open (level 3).
# Judged from outside: the probe's tree dumps and log, the running register's
# records (its RAM disk's image, read through the fields tool) and the
# board's request log. One register run, from records in which the tank
# inventory is on with two tanks of 1000 litres, both entered by hand.
# 1. The user's road: the setup menu's I/O row, F5 on the ports page (the
#    services page), the tank inventory's row, F5: the tank setup on tank 0.
# 2. Tank 1 chosen in row 2; its input method made the active sensor and its
#    sensor the I/O board's analog input (the board's list goes on to the
#    inputs at once): the records hold tank 1's method, board and input and
#    the input given to the tank inventory (307 = 11); tank 0 keeps its own.
# 3. The board's loop current moves tank 1's inventory, as the host reads it.
# 4. F4: the inventory triggers of tank 1; Ok on row 3 runs the editors of
#    trigger 1: below 500 litres, signal, the I/O board's output 2.
# 5. A delivery the host starts in which tank 1's inventory falls past 500:
#    the board is told to switch output 2 on, once.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

SETUP=TankSetupScreen
TRIGGERS=InventoryTriggerSetup
SERVICES=ServicesScreen0

shown() { [ -n "$(view "$1" "$2")" ]; }
keep() { [ -z "${QV_TEST_KEEP:-}" ] || convert -size 800x480 -depth 8 "bgra:$ROOT/dev/fb0" "$QV_TEST_KEEP/kd7000_tank_setup_$1.png"; }
row_is() { dump && [ "$(row_of "$1" "$2")" = "$3" ]; }
# command WORDS...: one command to the probe, taken before the next one may
# be given.
command() {
  probe "$*"
  wait_for 10 eval '[ ! -e "$ROOT/var/run/gui_probe.cmd" ]' || fail "the probe did not take '$*'"
}
# triggers: the inventory trigger setup's rows (trigger_rows).
triggers() { trigger_rows $TRIGGERS; }
trigger_row() { grep "^$1|" <<<"$TROWS" | cut -d'|' -f2-5; }
trigger_shows() { TROWS=$(triggers) && [ "$(trigger_row "$1")" = "$2" ]; }
# Editors opened after line N of the probe's log; editor K: the K-th of them
# is on top.
editors_after() { tail -n +$(($1 + 1)) "$history" | grep -cE '^(EventCatcher|FieldEditScreen)$' || true; }
editor() { [ "$(editors_after "$mark")" -ge "$1" ] && { top_is EventCatcher || top_is FieldEditScreen; }; }

# seen ARGS...: the running register's records (live_get).
seen() { live_get "$@"; }
# tank T FIELD: a tank field of tank T in the running register's records.
tank() { seen "$2" 371 "$1" | cut -d' ' -f2-; }
# inventory: tank 1's inventory in whole litres, selected and read by the
# host (the flash copy would show a level the sensor moved only once some
# later change is written).
inventory() {
  local v
  [ "$(host_set 371 01)" = 00 ] && v=$(host_get 377) && echo $((16#$v))
}
inventory_is() { [ "$(inventory)" = "$1" ]; }

# The records: litres, no ticket, the tank inventory on, two tanks of 1000
# litres entered by hand, the I/O board's analog input given to nothing.
meter_records
expect "the tank inventory" "$(fields service 11 0)" 0
expect "two tanks, no ticket" \
  "$(fields set 38 Litres 37 No 370 2 371 0 372 North 373 1000 375 "Manual Input" 371 1 372 South 373 1000 375 "Manual Input")" 0
fields seal
board_start
board flow 0 >/dev/null
board adc 19 >/dev/null
board status 0x800 >/dev/null
run_register
echo "-- started ($SECONDS s)"
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode with the seal open: $(hex_word registerState)"
wait_for 20 top_is MenuScreen || fail "the open seal did not open the main menu: $(tail -n 3 "$history")"

echo "== 1. ($SECONDS s) The user's road to the tank setup"
open_io_ring
key fn5
wait_for 20 page_is $SERVICES || fail "F5 on the ports page did not open the services page: $(on_stack)"
up_to $SERVICES 11
wait_for 20 eval 'dump && shown $SERVICES Button5' || fail "no F5 on the tank inventory's row: $(rows_of $SERVICES)"
key fn5
wait_for 20 top_is $SETUP || fail "F5 on row 11 did not open the tank setup: $(tail -n 3 "$history")"
dump
expect "the setup's place" "$(on_stack | tail -n 1)" "-1 $SETUP top"
expect "the tank chosen" "$(row_of $SETUP 2)" "Select Tank:=North"
shown $SETUP Button4 || fail "no F4 with two tanks"
shown $SETUP Button5 && fail "F5 shown on opening"

echo "== 2. ($SECONDS s) Tank 1 read by the I/O board's analog input"
up_to $SETUP 2
key ok
choose South
wait_for 20 row_is $SETUP 2 "Select Tank:=South" || fail "row 2 after choosing South: $(row_of $SETUP 2)"
wait_for 20 eval 'dump && [ "$(row_of $SETUP 4 | cut -d= -f2)" = South ]' || fail "tank 1's rows: $(rows_of $SETUP)"
up_to $SETUP 9
key ok
choose "Active Sensor"
wait_for 20 eval 'page_is $SETUP && [ -n "$(row_of $SETUP 10)" ]' || fail "no level-sensor row: $(rows_of $SETUP)"
up_to $SETUP 10
key ok
choose "I/O Board"
# The board's list closes and the inputs' list opens at once.
wait_for 20 eval 'list_open && [ "$(highlighted)" != "I/O Board" ]' || fail "the I/O board did not go on to its inputs: $(choices | tr '\n' '|')"
choose "$(choices | sed -n 1p | sed 's/ \[selected\]$//')"
wait_for 20 page_is $SETUP || fail "the inputs' list did not close: $(tail -n 3 "$history")"
wait_for 20 eval 'dump && [ "$(row_of $SETUP 10 | cut -d= -f2)" != "" ]' || fail "row 10: $(row_of $SETUP 10)"
keep sensor
expect "tank 1's method, board and input" "$(tank 1 375) / $(tank 1 400) / $(tank 1 376)" "Active Sensor / I/O Board / ANA1"
expect "the input's service" "$(seen 307 | cut -d' ' -f2-)" 11
expect "tank 0's method and board" "$(tank 0 375) / $(tank 0 400)" "Manual Input / None"

echo "== 3. ($SECONDS s) The loop current moves tank 1's inventory"
# The input's scaling: the tank's table is built from it (0-1000 litres over
# 4-20 mA). 19 mA: 937.5 litres; 12 mA: 500.
command set 319 0 320 1000
! grep "^error: " "$history" || fail "the scaling was refused"
wait_for 30 eval 'inventory_is 937 || inventory_is 938' || fail "tank 1 at 19 mA: $(inventory)"
expect "tank 0 untouched" "$(tank 0 377)" "0"

echo "== 4. ($SECONDS s) F4: trigger 1 of tank 1"
key fn4
wait_for 20 top_is $TRIGGERS || fail "F4 did not open the inventory triggers: $(tail -n 3 "$history")"
wait_for 20 trigger_shows 3 "None|||" || fail "trigger 1 before: $TROWS"
for ((i = 0; i < 6; i++)); do
  TROWS=$(triggers)
  grep -q "^3|.*|selected$" <<<"$TROWS" && break
  acted down "on the triggers $TROWS" eval '[ "$(triggers)" != "$TROWS" ]'
done
grep -q "^3|.*|selected$" <<<"$TROWS" || fail "Down did not reach row 3: $TROWS"
mark=$(wc -l <"$history")
key ok
wait_for 20 editor 1 || fail "Ok on row 3 opened no list: $(tail -n 3 "$history")"
choose Below
wait_for 20 editor 2 || fail "Below did not open the threshold: $(tail -n 3 "$history")"
top_is FieldEditScreen || fail "the threshold's editor is not a text editor: $(tail -n 3 "$history")"
type_digits 500
key ok
wait_for 20 editor 3 || fail "the threshold did not open the action: $(tail -n 3 "$history")"
choose Signal
wait_for 20 editor 4 || fail "Signal did not open the output board: $(tail -n 3 "$history")"
choose "I/O Board"
wait_for 20 editor 5 || fail "the I/O board did not open the outputs: $(tail -n +"$mark" "$history" | tr '\n' ' ')"
choose D-Out2
wait_for 20 top_is $TRIGGERS || fail "the chain did not end on the trigger setup: $(tail -n 3 "$history")"
expect "editors opened by Ok on row 3" "$(editors_after "$mark")" 5
wait_for 20 trigger_shows 3 "Below|500 Litre|Signal|I/O Board - D-Out2" || fail "trigger 1 after the editors: $TROWS"
keep triggers
for r in 2 4 5; do expect "trigger $((r - 2)) untouched" "$(trigger_row $r)" "None|||"; done
expect "tank 1's trigger 1 in the records" "$(seen 396 371 1 394 1 | cut -d' ' -f2-) $(seen 399 371 1 394 1 | cut -d' ' -f2-)" \
  "500 D-Out2"
expect "tank 0's trigger 1 in the records" "$(seen 395 371 0 394 1 | cut -d' ' -f2-)" "None"

echo "== 5. ($SECONDS s) Output 2 in a delivery in which tank 1 falls past 500"
key fn3
wait_for 20 top_is $SETUP || fail "F3 did not return to the tank setup: $(tail -n 3 "$history")"
go_home
# Output 2 of the I/O board is bit 1 of its outputs.
on_count() {
  outputs_since "$n" | awk 'BEGIN { was = 0 } { if (int($2 / 2) % 2 == 1) { now = int($3 / 2) % 2; if (now && !was) c++; was = now } } END { print c + 0 }'
}
n=$(last_n)
expect "the host's start" "$(host_command 0)" 00
# Both tanks hold the current product: the start asks which one delivers.
choose South
wait_for 30 bit_set registerState $ACTIVE || fail "no delivery: $(hex_word registerState) $(tail -n 5 "$history" | tr "\n" " ") $(start_errors 2>/dev/null)"
# 8 mA: 250 litres.
board_sets adc 8
wait_for 30 inventory_is 250 || fail "tank 1 at 8 mA: $(inventory)"
wait_for 20 eval '[ "$(on_count)" -ge 1 ]' || fail "output 2 was not switched on: $(outputs_since "$n")"
expect "the host's end" "$(host_command 2)" 00
wait_for 30 bit_clear registerState $ACTIVE || fail "the host did not end the delivery: $(hex_word registerState)"
expect "output 2 switched on in the delivery" "$(on_count)" 1

stop_register
echo "kd7000_tank_setup: ok ($SECONDS s)"

