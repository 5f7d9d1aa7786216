#!/usr/bin/env bash
# The tank level screen in the real register (the probe build, kd7000_probe),
# against the board simulator and a host computer on COM1, the keys only as
# keypad frames, the seal open. Judged from outside: the probe's tree dumps
# and log, the board's loop current. One register run, from records in
# which the tank inventory is on, with one tank of 1000 litres whose level
# sensor is the I/O board's analog input (scaled 0-1000 litres over 4-20 mA).
# 1. The main menu's Inventory row opens the screen: one gauge, the heading
#    in capitals, no arrows, F1 and F3 only.
# 2. The board's loop current moves the tank's inventory and the gauge's
#    pointer while the screen is shown: 19 mA, then 8 mA.
# 3. A delivery the host starts closes the screen.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

LEVELS=TankLevelScreen

shown() { [ -n "$(view "$1" "$2")" ]; }
inventory() { text_of $LEVELS CurrentInventory; }
inventory_is() { dump && [ "$(inventory)" = "$1" ]; }
# The pointer's top edge, from its bounds in the dump.
pointer_top() { view $LEVELS PointerImage | sed -nE 's/.*"PointerImage" \(-?[0-9]+,(-?[0-9]+),.*/\1/p'; }
keep() { [ -z "${QV_TEST_KEEP:-}" ] || convert -size 800x480 -depth 8 "bgra:$ROOT/dev/fb0" "$QV_TEST_KEEP/kd7000_tank_level_$1.png"; }
# command WORDS...: one command to the probe, taken before the next one may
# be given.
command() {
  probe "$*"
  wait_for 10 eval '[ ! -e "$ROOT/var/run/gui_probe.cmd" ]' || fail "the probe did not take '$*'"
}

# The records: litres, no ticket; the tank inventory on, the I/O board's
# analog input the level sensor of tank 0, the only tank, of 1000 litres.
meter_records
expect "the tank inventory" "$(fields service 11 0)" 0
expect "the tank, its sensor, no ticket" \
  "$(fields set 38 Litres 37 No 307 11 370 1 371 0 372 Tank1 373 1000 375 "Active Sensor" 400 "I/O Board" 376 ANA1)" 0
fields seal
board_start
board flow 0 >/dev/null
board adc 19 >/dev/null
board status 0x800 >/dev/null
run_register
echo "-- started ($SECONDS s)"
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode with the seal open: $(hex_word registerState)"
wait_for 20 top_is MenuScreen || fail "the open seal did not open the main menu: $(tail -n 3 "$history")"
# The input's scaling: the tank's table is built from it.
command set 319 0 320 1000
! grep "^error: " "$history" || fail "the scaling was refused"

echo "== 1. ($SECONDS s) The main menu's Inventory row"
acted ok "on Inventory did not open the tank level screen" top_is $LEVELS
dump
expect "the screen's place" "$(on_stack | tail -n 1)" "107 $LEVELS top"
expect "the heading" "$(text_of $LEVELS Heading)" "INVENTORY"
expect "the tank's name" "$(text_of $LEVELS Name)" "Tank1"
shown $LEVELS LeftArrow && fail "a left arrow with one tank"
shown $LEVELS RightArrow && fail "a right arrow with one tank"
expect "F1" "$(text_of $LEVELS Button1)" "Manage tank"
expect "F3" "$(text_of $LEVELS Button3)" "Close"
for k in 2 4 5; do shown $LEVELS Button$k && fail "F$k shown with one tank"; done
shown $LEVELS TankLevel2 && fail "a second gauge with one tank"

echo "== 2. ($SECONDS s) The loop current moves the gauge"
# 19 mA of 4-20: 937.5 litres.
wait_for 30 eval 'inventory_is 937.5 || inventory_is 938 || inventory_is 937' || fail "the inventory at 19 mA: $(inventory)"
high=$(pointer_top)
keep 19mA
board_sets adc 8
# 8 mA: 250 litres.
wait_for 30 inventory_is 250 || wait_for 5 inventory_is 250.0 || fail "the inventory at 8 mA: $(inventory)"
low=$(pointer_top)
[ -n "$high" ] && [ -n "$low" ] || fail "no pointer in the dump: $(view $LEVELS PointerImage)"
[ "$low" -gt "$high" ] || fail "the pointer did not fall: $high -> $low"
keep 8mA

echo "== 3. ($SECONDS s) A delivery started by the host closes the screen"
expect "the host's start" "$(host_command 0)" 00
wait_for 30 bit_set registerState $ACTIVE || fail "no delivery: $(hex_word registerState)"
wait_for 20 eval '! (dump && on_stack | holds " $LEVELS")' || fail "the screen stayed open in the delivery: $(on_stack)"
expect "the host's end" "$(host_command 2)" 00
wait_for 30 bit_clear registerState $ACTIVE || fail "the host did not end the delivery: $(hex_word registerState)"

stop_register
echo "kd7000_tank_level: ok ($SECONDS s)"
