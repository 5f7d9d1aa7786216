#!/usr/bin/env bash
# The services pages (105 and the page after it) and the register network
# setup (76) in the real register (the probe build, kd7000_probe), against
# the board simulator, the keys only as keypad frames, the seal opened on the
# simulator (level 3). Judged from outside: the probe's tree dumps, log and
# PNG, the records read through the fields tool and in the RAM disk's image,
# the board's request log, and the frames on a register network line
# (qvp_relay.py) that joins this register's COM2 to a second register's, a
# slave at node 17 in a sandbox root of its own with its own MariaDB server.
# One run of each register, from records in which the tank inventory is on
# with all 48 inventory triggers set, the register network on and COM2 given
# to it, the role slave.
# 1. The setup menu's I/O row, then F5 of the ports page: services page 1;
#    rows 2-15 show the records' names and activations.
# 2. Ok on Tank Inventory: switching it off asks; No keeps it; Yes clears it:
#    the row reads No, its setup key goes, the title bar's tank icon goes
#    (the PNG), the records hold service 11 off and every inventory trigger
#    cleared. Switched on again the row reads Yes and the setup key comes
#    back, the selection where it was.
# 3. Right and Left turn to the second page (service 16) and back, both ways.
# 4. The network setup from row 7 as a slave: rows 0, 7 and 8 only; made a
#    master of 2 slaves with slave 2 at node 17 and ticket printing on.
# 5. Close of page 1 applies nothing (no delivery parameters to the board,
#    nobody polled); the seal closed, Home of page 1 applies the port
#    assignments: the board gets its delivery parameters and the second
#    register at node 17 is polled and answers; slave 1 (node 2) is asked,
#    node 18 never.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

RELAY=$QV_SOURCE_DIR/sim/link/qvp_relay.py
SLAVE=$(mktemp -d /tmp/qvslave.XXXXXX)
sandbox_root "$SLAVE"
WIRE=$ROOT/network_wire.jsonl
SLAVE_NODE=17
CALIBRATION=0x80000000
PAGE=ServicesScreen0
NET=QVRKxNetworkSetup

SLAVE_PID=
SLAVE_BS_PID=
RELAY_PID=
DB_JOB=
pair_cleanup() {
  if [ -n "$SLAVE_PID" ]; then kill -KILL "$SLAVE_PID" 2>/dev/null || true; wait "$SLAVE_PID" 2>/dev/null || true; fi
  if [ -n "$SLAVE_BS_PID" ]; then kill "$SLAVE_BS_PID" 2>/dev/null || true; wait "$SLAVE_BS_PID" 2>/dev/null || true; fi
  if [ -n "$RELAY_PID" ]; then kill "$RELAY_PID" 2>/dev/null || true; wait "$RELAY_PID" 2>/dev/null || true; fi
  if [ -n "$DB_JOB" ]; then wait "$DB_JOB" 2>/dev/null || true; fi
  "$QV_SOURCE_DIR/scripts/mariadb" stop "$SLAVE" >/dev/null 2>&1 || true
  rm -rf "$SLAVE"
  cleanup
}
trap pair_cleanup EXIT

# on ROOT COMMAND...: a helper of kd7000_lib.sh run for the register in ROOT.
on() {
  local root=$1
  shift
  ROOT=$root CONSOLE=$root/console.txt TRACE=$root/var/log/kd7000_stubs.log "$@"
}
slave_fields() { (cd "$SLAVE" && QV_ROOT=$SLAVE "$tool" "$@"); }

shown() { [ -n "$(view "$1" "$2")" ]; }
# A service row: the name on the left, the activation on the right. rows
# SCREEN: the rows of the last dump's screen as "NAME=ACTIVATION|", the
# selected one marked "*"; selected SCREEN: its number.
rows() { rows_of "$1" LeftLabelText RightValueText; }
service_row() { rows "$1" | awk -F'|' -v n=$(($2 + 1)) '{ row = $n; sub(/^\*/, "", row); print row }'; }
selected() { rows "$1" | awk -F'|' '{ for (i = 1; i <= NF; i++) if (substr($i, 1, 1) == "*") print i - 1 }'; }
moved() { dump && MOVED_TO=$(selected "$1") && [ "$MOVED_TO" != "$2" ]; }
# down_to SCREEN ROW: Down until the page's selected row is ROW (each key's
# row as the dump that saw it move shows it).
down_to() {
  local i at
  dump
  at=$(selected "$1")
  for ((i = 0; i < 17; i++)); do
    [ "$at" = "$2" ] && return 0
    acted down "on row $at of $1" moved "$1" "$at"
    at=$MOVED_TO
  done
  fail "Down did not reach row $2 of $1: $(rows "$1")"
}
# number ROW VALUE: Ok on a row of the network setup, VALUE typed into the
# number editor, Ok.
number() {
  down_to $NET "$1"
  key ok
  wait_for 20 top_is FieldEditScreen || fail "Ok on row $1 opened no editor: $(tail -n 3 "$history")"
  type_digits "$2"
  key ok
  wait_for 20 page_is $NET || fail "the editor of row $1 did not close: $(tail -n 3 "$history")"
}

# seen ARGS...: the running register's records (live_get).
seen() { live_get "$@"; }
# A service in the records: "NAME=ACTIVATION".
record_of() { echo "$(seen 32737 32733 "$1" | cut -d' ' -f2-)=$(seen 32736 32733 "$1" | cut -d' ' -f2-)"; }
# The inventory triggers of the twelve tanks in the RAM disk's image that
# hold anything (threshold, action, activation, output, board): tank records
# of 2728 bytes, the twelve of them right before the record's time stamp,
# four triggers of 16 bytes from byte 2576 of each.
TANKS=$((${IMAGE_MEMBERS[lastTime]%% *} - 12 * 2728))
triggers_set() {
  python3 - "$ram" "$TANKS" <<'PY'
import struct, sys, time
for _ in range(50):
    try:
        data = open(sys.argv[1], 'rb').read()
        break
    except FileNotFoundError:
        time.sleep(0.02)
base = int(sys.argv[2])
print(sum(1 for tank in range(12) for k in range(4)
          if any(struct.unpack_from('<dBBBB', data, base + 2728 * tank + 2576 + 16 * k))))
PY
}
# The title bar's tank icon: the colour at the middle of its place in a PNG
# of the screen as shown (the probe's), RRGGBB.
TANK_GREEN=2E9E44
# The PNG has a name of its own: a counter would not count in the command
# substitution that calls it, and a PNG of an earlier call would be read.
tank_pixel() {
  local png=/tmp/services_$(date +%s%N).png
  probe png "$png"
  wait_for 10 test -e "$ROOT$png" || fail "the probe wrote no PNG: $(tail -n 3 "$history")"
  convert "$ROOT$png" -format "%[hex:p{$TANK_X,$TANK_Y}]" info: | cut -c1-6
}

# The network line: the frames to and from a node.
wire() { jsonl "$1" "$WIRE"; }
asked_nodes() { wire 'select(.dir == "a>b") | .to' | sort -nu | tr '\n' ' '; }
answers_of() { wire "select(.dir == \"b>a\" and .from == $1) | .data" | wc -l; }
# The delivery parameters the board was sent (a port reset ends with them).
parameters_sent() { requests 'select(.request == "set_delivery_params") | .n' | wc -l; }
polls_since() { requests "select(.n > $1 and .request == \"get_delivery_values\") | .n" | wc -l; }
last_n() { requests '.n' | tail -n 1; }

# The records. Both registers: COM2 given to the register network, the I/O
# board's port waiting generously for the simulator (a failed request counts
# as an open seal), the seal closed. This one: the tank inventory and the
# register network on, the 48 inventory triggers set. The slave: node 17,
# printing over the network.
for root in "$ROOT" "$SLAVE"; do
  (cd "$root" && QV_ROOT=$root "$tool" clear)
  (cd "$root" && QV_ROOT=$root "$tool" poke port2Service 7)
  [ "$(cd "$root" && QV_ROOT=$root "$tool" set 32726 COM4 32730 5000)" = 0 ] || fail "the I/O board's port did not take 5000 ms"
done
expect "the tank inventory on" "$(fields service 11 0)" 0
expect "the register network on" "$(fields service 7 0)" 0
triggers=()
for tank in $(seq 0 11); do
  for k in 1 2 3 4; do triggers+=(371 "$tank" 394 "$k" 396 "$tank$k.5" 395 Below); done
done
expect "the inventory triggers" "$(fields set "${triggers[@]}")" 0
expect "the triggers in the image" "$(triggers_set)" 48
expect "service 11 in the records" "$(fields get 32737 32733 11) $(fields get 32736 32733 11)" "0 Tank Inventory 0 Yes"
fields seal
expect "the slave's node and printing" "$(slave_fields set 102 $SLAVE_NODE 32705 Slave 32671 Yes)" 0
slave_fields seal
rm -f "$ROOT"/mnt/ramdisk/QVRKxCal.* "$SLAVE"/mnt/ramdisk/QVRKxCal.*

# The slave's database server comes up while this register is driven.
"$QV_SOURCE_DIR/scripts/mariadb" start "$SLAVE" >/dev/null &
DB_JOB=$!
QV_ROOT=$ROOT python3 "$RELAY" "$ROOT/dev/ttyUSB2" "$SLAVE/dev/ttyUSB2" "$WIRE" &
RELAY_PID=$!
linked() { [ -L "$ROOT/dev/ttyUSB2" ] && [ -L "$SLAVE/dev/ttyUSB2" ]; }
wait_for 10 linked || fail "the relay did not link its ports"

board status 0x800 >/dev/null
kd_start -c
wait_for 30 started || fail "the main loop did not start"
echo "-- started ($SECONDS s)"
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode with the seal open: $(image registerState)"
wait_for 20 top_is MenuScreen || fail "the open seal did not open the main menu: $(tail -n 3 "$history")"

echo "== 1. ($SECONDS s) The services page from the ports page"
open_io_ring
key fn5
wait_for 20 page_is $PAGE || fail "F5 of the ports page did not open the services: $(on_stack)"
expect "the screens on top" "$(on_stack | tail -n 2 | tr '\n' '|')" "67 IOScreen0|105 $PAGE top|"
expect "the heading" "$(text_of $PAGE Heading)" "Services 1/2"
expect "the column titles" "$(service_row $PAGE 0)" "Service=Activated"
expect "row 1" "$(service_row $PAGE 1)" "="
for service in $(seq 2 15); do
  expect "row $service" "$(service_row $PAGE "$service")" "$(record_of "$service")"
done
expect "rows 2-15" "$(rows $PAGE | cut -d'|' -f3-16 | tr -d '*')" \
  "Printer=Yes|QVP=Yes|dP Gauge=No|Density=No|FTP=Yes|QVR.Kx Network=Yes|Water Sensor=No|Smart Pump=No|Mass Meter=No|Tank Inventory=Yes|CAN Communication=No|LPG Pressure Relief=No|Pump Control=No|Recovery/Non-Metered=No"

echo "== 2. ($SECONDS s) Tank Inventory off and on"
shown $PAGE TankGaugeImage || fail "no tank icon with the tank inventory on"
read -r TANK_X TANK_Y < <(view $PAGE TankGaugeImage |
  sed -nE 's/.*\(([0-9]+),([0-9]+),([0-9]+),([0-9]+)\).*/\1 \2 \3 \4/p' | awk '{ print int(($1 + $3) / 2), int(($2 + $4) / 2) }')
expect "the tank icon in the PNG" "$(tank_pixel)" $TANK_GREEN
down_to $PAGE 11
wait_for 10 eval 'dump && shown $PAGE Button5' || fail "no setup key on Tank Inventory, on"
expect "F5" "$(text_of $PAGE Button5)" "Tank Setup"
# switch_off ANSWER: Ok, No in the list, then the question answered (F1 No,
# F5 Yes).
switch_off() {
  key ok
  choose No
  wait_for 20 top_is "ConfirmationScreen 49" || fail "switching off did not ask: $(tail -n 3 "$history")"
  key "$1"
  wait_for 20 page_is $PAGE || fail "the question did not close: $(tail -n 3 "$history")"
}
switch_off fn1
expect "row 11 after No" "$(service_row $PAGE 11)" "Tank Inventory=Yes"
expect "the selection after No" "$(selected $PAGE)" 11
expect "service 11 after No" "$(record_of 11)" "Tank Inventory=Yes"
expect "the triggers after No" "$(triggers_set)" 48
shown $PAGE Button5 || fail "the setup key went after No"
switch_off fn5
wait_for 10 eval 'dump && [ "$(service_row $PAGE 11)" = "Tank Inventory=No" ]' ||
  fail "row 11 after Yes: $(service_row $PAGE 11)"
expect "the selection after Yes" "$(selected $PAGE)" 11
# The register writes its records to the RAM disk after the change.
wait_for 20 eval '[ "$(record_of 11)" = "Tank Inventory=No" ]' || fail "service 11 after Yes: $(record_of 11)"
wait_for 20 eval '[ "$(triggers_set)" = 0 ]' || fail "the triggers set after Yes: $(triggers_set)"
shown $PAGE Button5 && fail "the setup key stayed with the service off"
wait_for 10 eval 'dump && ! shown $PAGE TankGaugeImage' || fail "the tank icon stayed"
[ "$(tank_pixel)" != $TANK_GREEN ] || fail "the tank icon is still in the PNG"
key ok
choose Yes
wait_for 20 page_is $PAGE || fail "the list did not close: $(tail -n 3 "$history")"
top_is "ConfirmationScreen 49" && fail "switching on asked"
expect "row 11 switched on" "$(service_row $PAGE 11)" "Tank Inventory=Yes"
wait_for 10 eval 'dump && shown $PAGE Button5' || fail "no setup key once switched on"
expect "F5 switched on" "$(text_of $PAGE Button5)" "Tank Setup"
expect "the selection switched on" "$(selected $PAGE)" 11
wait_for 20 eval '[ "$(record_of 11)" = "Tank Inventory=Yes" ]' || fail "service 11 switched on: $(record_of 11)"

echo "== 3. ($SECONDS s) The second page, both ways"
for turn in right left; do
  key $turn
  wait_for 20 page_is ServicesScreen1 || fail "$turn did not turn to page 2: $(on_stack)"
  expect "page 2 on top" "$(on_stack | tail -n 2 | tr '\n' '|')" "67 IOScreen0|-1 ServicesScreen1 top|"
  expect "page 2's heading" "$(text_of ServicesScreen1 Heading)" "Services 2/2"
  expect "page 2's service 16" "$(service_row ServicesScreen1 2)" "$(record_of 16)"
  expect "service 16" "$(service_row ServicesScreen1 2)" "Line Flushing=No"
  key $turn
  wait_for 20 page_is $PAGE || fail "$turn did not turn back to page 1: $(on_stack)"
done

echo "== 4. ($SECONDS s) The register network setup"
# The slave's register starts, its database up by now.
wait "$DB_JOB" || fail "the slave's database server did not start"
DB_JOB=
(QV_ROOT=$SLAVE exec "$BOARD_SIM" --device /dev/ttymxc3 7>&-) >>"$SLAVE/board_sim.out" 2>&1 &
SLAVE_BS_PID=$!
MASTER_PID=$KD_PID
on "$SLAVE" kd_start -c
SLAVE_PID=$KD_PID
KD_PID=$MASTER_PID
down_to $PAGE 7
wait_for 10 eval 'dump && shown $PAGE Button5' || fail "no setup key on the register network"
key fn5
wait_for 20 page_is $NET || fail "F5 on row 7 did not open the network setup: $(on_stack)"
expect "the slave's rows" "$(rows_of $NET)" \
  "*Network role:=Slave|=|=|=|=|=|=|Features supported=|Network ticket printing:=No|=|=|=|=|=|=|=|"
key ok
choose Master
wait_for 20 page_is $NET || fail "the role's list did not close: $(tail -n 3 "$history")"
number 2 2
number 4 2
number 5 $SLAVE_NODE
down_to $NET 8
key ok
choose Yes
wait_for 20 page_is $NET || fail "the printing's list did not close: $(tail -n 3 "$history")"
expect "the master's rows" "$(rows_of $NET | cut -d'|' -f1,3,5,6,9,10)" \
  "Network role:=Master|Network slaves:=2|Network slave device index:=2|Network slave node:=17|*Network ticket printing:=Yes|Network pass-through:=No"
expect "the role" "$(seen 32705)" "0 Master"
expect "the slaves" "$(seen 32706)" "0 2"
expect "slave 2's node" "$(seen 32707 32708 2)" "0 $SLAVE_NODE"
expect "slave 1's node" "$(seen 32707 32708 1)" "0 2"
key fn3
wait_for 20 page_is $PAGE || fail "F3 did not close the network setup: $(on_stack)"

echo "== 5. ($SECONDS s) Close applies nothing, Home the port assignments"
sent=$(parameters_sent)
n=$(last_n)
key fn3
wait_for 20 page_is IOScreen0 || fail "F3 did not return to the ports page: $(on_stack)"
wait_for 30 eval '[ "$(polls_since "$n")" -ge 3 ]' || fail "the board is not polled"
expect "the delivery parameters after Close" "$(parameters_sent)" "$sent"
expect "the nodes asked after Close" "$(asked_nodes)" ""
key fn5
wait_for 20 page_is $PAGE || fail "F5 of the ports page did not open the services again: $(on_stack)"
board status 0 >/dev/null
wait_for 30 bit_clear registerState $CALIBRATION || fail "the seal did not close: $(image registerState)"
wait_for 20 eval 'page_is $PAGE && shown $PAGE Button1' || fail "no Home with the seal closed: $(on_stack)"
n=$(last_n)
wait_for 30 eval '[ "$(polls_since "$n")" -ge 3 ]' || fail "the board is not polled"
sent=$(parameters_sent)
expect "the nodes asked before Home" "$(asked_nodes)" ""
key fn1
wait_for 20 top_is DetailedPumpAndPrint || fail "Home did not return to the ready screen: $(tail -n 3 "$history")"
wait_for 30 eval '[ "$(parameters_sent)" -gt "$sent" ]' || fail "Home sent the board no delivery parameters"
wait_for 60 eval '[ "$(answers_of $SLAVE_NODE)" -ge 2 ]' ||
  fail "the register at node $SLAVE_NODE was not polled: nodes asked $(asked_nodes), $(tail -n 3 "$WIRE")"
expect "frames with a bad CRC" "$(wire 'select(.crc | not)' | wc -l)" 0
wait_for 30 eval '[ "$(asked_nodes)" = "2 $SLAVE_NODE " ]' || fail "the nodes asked: $(asked_nodes)"
expect "frames to node 18" "$(wire 'select(.to == 18) | .n' | wc -l)" 0

kd_stop TERM 10
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
echo "kd7000_services_pages: ok"
