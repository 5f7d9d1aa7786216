#!/usr/bin/env bash
# A register network of two real registers, each kd7000 in a sandbox root of
# its own with its own MariaDB server, their COM2 ports joined by a relay
# (qvp_relay.py, two pseudo-terminals) that writes down every frame on the
# line. The master (node 250) polls its slave (node 17); a host computer on
# the master's COM1 (host_client) reaches the slave through the master. Judged
# on the wire, in the registers' images, logs and the stand-ins' trace:
#
# - the master opens its link to the slave (the slave's name, the field
#   tables, pump and print) and then polls its network print word (0x70);
# - a ticket the slave asks for is printed by the master line by line on its
#   printer (the printer simulator on the master's COM3), and the slave takes
#   it for printed: its request bit cleared, REG_TICKET_PENDING cleared in its
#   image;
# - the host reads and writes a field of the slave through the master;
# - a slave that stops answering leaves the host without an answer and the
#   master polling on, not hung; it is polled and reached again once it
#   answers.
. "$(dirname "$0")/kd7000_lib.sh"

RELAY=$QV_SOURCE_DIR/sim/link/qvp_relay.py
MASTER=$ROOT
SLAVE=$(mktemp -d /tmp/qvslave.XXXXXX)
sandbox_root "$SLAVE"
WIRE=$ROOT/network_wire.jsonl
SLAVE_NODE=17
MASTER_NODE=250

SLAVE_PID=
SLAVE_BS_PID=
RELAY_PID=
DATABASES=()
network_cleanup() {
  host_kill
  if [ -n "$SLAVE_PID" ]; then
    kill -CONT "$SLAVE_PID" 2>/dev/null || true
    kill -KILL "$SLAVE_PID" 2>/dev/null || true
    wait "$SLAVE_PID" 2>/dev/null || true
  fi
  if [ -n "$SLAVE_BS_PID" ]; then kill "$SLAVE_BS_PID" 2>/dev/null || true; wait "$SLAVE_BS_PID" 2>/dev/null || true; fi
  if [ -n "$KD_PID" ]; then kill -KILL "$KD_PID" 2>/dev/null || true; wait "$KD_PID" 2>/dev/null || true; KD_PID=; fi
  if [ -n "$RELAY_PID" ]; then kill "$RELAY_PID" 2>/dev/null || true; wait "$RELAY_PID" 2>/dev/null || true; fi
  for root in "${DATABASES[@]}"; do "$QV_SOURCE_DIR/scripts/mariadb" stop "$root" >/dev/null 2>&1 || true; done
  rm -rf "$SLAVE"
  cleanup
}
trap network_cleanup EXIT

# on ROOT COMMAND...: a helper of kd7000_lib.sh run for the register in ROOT.
on() {
  local root=$1
  shift
  ROOT=$root CONSOLE=$root/console.txt TRACE=$root/var/log/kd7000_stubs.log "$@"
}
fields_of() { # ROOT ARGS...: fields_tool in that root
  local root=$1
  shift
  (cd "$root" && QV_ROOT=$root "$tool" "$@")
}
peek() { # ROOT NAME: a member of the record image on that root's RAM disk
  local member=${IMAGE_MEMBERS[$2]-}
  python3 "$check_image" "$1/mnt/ramdisk/QVRKxCal.bin" --peek "${member%% *}" "${member#* }" 2>/dev/null || true
}
# wire FILTER: what a jq filter keeps of the frames on the line, one a line.
wire() { jsonl "$1" "$WIRE"; }
to_slave() { wire "select(.dir == \"a>b\" and .to == $SLAVE_NODE) | .data"; }
from_slave() { wire "select(.dir == \"b>a\" and .from == $SLAVE_NODE) | .data"; }
hex_of() { printf '%s' "$1" | od -An -v -tx1 | tr -d ' \n'; }


# The images. Both: cleared, the seal closed, COM2 given to the network,
# ticket printing over the network. The master: node 250, one slave at node
# 17, host requests relayed, its printer on COM3 (COM0, the printer's port by
# default, is where the host's end of its wire lies). The slave: node 17, no
# printer of its own, a
# blank line before its tickets and two after, and its last delivery ticket
# (three lines, the middle one of 37 characters) in the image, still owed.
# A failed request to the I/O board counts as an open seal, and an open seal
# prints a calibration ticket: the I/O board's port (COM4) waits generously for
# the board simulator, which two busy cores can keep off the processor for
# longer than the 200 ms a real board needs.
for root in "$MASTER" "$SLAVE"; do
  fields_of "$root" clear
  fields_of "$root" seal >/dev/null
  fields_of "$root" poke port2Service 7
  [ "$(fields_of "$root" set 32726 COM4 32730 5000)" = 0 ] || fail "the I/O board's port did not take 5000 ms"
done
fields_of "$MASTER" set 32705 Master >/dev/null
fields_of "$MASTER" set 32706 1 >/dev/null
fields_of "$MASTER" set 32707 $SLAVE_NODE >/dev/null
fields_of "$MASTER" set 32725 Yes >/dev/null
fields_of "$MASTER" set 32671 Yes >/dev/null
fields_of "$MASTER" set 32726 COM0 32727 "Not Used" 32726 COM3 32727 Printer >/dev/null
fields_of "$SLAVE" set 102 $SLAVE_NODE >/dev/null
fields_of "$SLAVE" set 32705 Slave >/dev/null
fields_of "$SLAVE" set 32671 Yes >/dev/null
fields_of "$SLAVE" set 280 1 >/dev/null
fields_of "$SLAVE" set 281 2 >/dev/null
fields_of "$SLAVE" poke port0Service 0
fields_of "$SLAVE" poke registerState 0x4000
expect "the master's role" "$(fields_of "$MASTER" get 32705)" "0 Master"
expect "the master's slave" "$(fields_of "$MASTER" get 32707)" "0 $SLAVE_NODE"
place_ticket "$SLAVE/var/ramdisk-backup/QVRKxCal.bin" FIRST "$(printf 'L%.0s' {1..37})" LAST
rm -f "$MASTER"/mnt/ramdisk/QVRKxCal.* "$SLAVE"/mnt/ramdisk/QVRKxCal.*

# A database server for each register.
for root in "$MASTER" "$SLAVE"; do
  DATABASES+=("$root")
  "$QV_SOURCE_DIR/scripts/mariadb" start "$root" >/dev/null
done

# The line between the two COM2 ports, the slave's board, the host.
QV_ROOT=$ROOT python3 "$RELAY" "$MASTER/dev/ttyUSB2" "$SLAVE/dev/ttyUSB2" "$WIRE" &
RELAY_PID=$!
linked() { [ -L "$MASTER/dev/ttyUSB2" ] && [ -L "$SLAVE/dev/ttyUSB2" ]; }
wait_for 10 linked || fail "the relay did not link its ports"
(QV_ROOT=$SLAVE exec "$BOARD_SIM" --device /dev/ttymxc3 7>&-) >>"$SLAVE/board_sim.out" 2>&1 &
SLAVE_BS_PID=$!
printer_start /dev/ttyUSB3
host_start

on "$SLAVE" kd_start -c
SLAVE_PID=$KD_PID
KD_PID=
wait_for 30 on "$SLAVE" started || fail "the slave's main loop did not start"
kd_start -c
wait_for 30 started || fail "the master's main loop did not start"
expect "the host opens the master" "$(host open)" 0

echo "== the master opens its link to the slave and polls it"
polled() { [ "$(from_slave | grep -c '^00........$' || true)" -ge 2 ]; }
wait_for 30 polled || fail "no status word came back from the slave: $(tail -5 "$WIRE")"
expect "frames with a bad CRC" "$(wire 'select(.crc | not)' | wc -l)" 0
expect "the master's first request" "$(to_slave | head -1)" 00
expect "the slave's name" "$(from_slave | head -1)" "0002$(hex_of QVRKxNet:017)00"
# A slave slow to answer at its start may see the open made again from its
# first request: a repeated product-information request counts once.
opened=$(to_slave | grep -vE '^7a' | uniq | sed -n 1,3p | tr '\n' ' ')
expect "after the tables, pump and print, then the status word" "$opened" "00 29 7000 "
tables=$(to_slave | grep -vx 00 | sed -n 1p)
expect "the field tables follow the name" "${tables:0:2}" 7a

echo "== a ticket of the slave printed by the master"
# The slave's word gets the delivery ticket's request bit as its ticket
# printing would set it: through the master, as any master may write it.
expect "the request bit written" "$(host ask $SLAVE_NODE 7100$(printf '%08x' 1))" "0 00"
# On the master's printer, apart from its status queries: the blank line
# before, the three lines as the slave keeps them (without line ends) and the
# two blank lines after, each line sent alone in pass-through.
printed_lines() { printer_events 2 | grep -v '^query' | tr '\n' '|'; }
all_printed() { [ "$(printed_lines)" = 'feed|line "FIRST'"$(printf 'L%.0s' {1..37})"'LAST\r\n"|feed|' ]; }
wait_for 60 all_printed || fail "the master printed '$(printed_lines)'"
owed() { [ $(($(peek "$SLAVE" registerState) & 0x4000)) != 0 ]; }
wait_for 30 eval '! owed' || fail "REG_TICKET_PENDING still set on the slave: $(peek "$SLAVE" registerState)"
expect "the ticket's layout asked for" "$(to_slave | grep -c '^72$' || true)" 1
from_slave | holds -E '^00..0102$' || fail "no layout with one blank line before and two after"
expect "the ticket's lines asked for" "$(to_slave | grep -E '^7[34]' | tr '\n' ' ')" "7300 74 74 74 "
expect "its lines" "$(from_slave | grep -E "^0025|^0005|^0004|^7d$" | tr '\n' ' ')" \
  "0005$(hex_of FIRST) 0025$(hex_of LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL) 0004$(hex_of LAST) 7d "
# The printed bit, with the master's printer status: no fault, and the last
# line's job (0x08) may still be on its way to the paper.
told=$(to_slave | grep -E '^71' | tail -1)
expect "the printed bit sent back" "${told:0:2} ${told:4}" "71 00000101"
case "${told:2:2}" in 00 | 08) ;; *) fail "the master's printer status sent back: ${told:2:2}" ;; esac
after_print() { from_slave | holds -x 0000000100; }
wait_for 30 after_print || fail "the slave's word after the print: $(from_slave | tail -3)"

echo "== the host reaches the slave's fields through the master"
read_field() { host ask "$1" 40000b; }
answer=$(read_field $SLAVE_NODE)
expect "the slave's empty text" "${answer:0:4} ${answer:6}" "0 00 00"
answer=$(host ask $SLAVE_NODE 41000b$(hex_of NET17)00)
expect "a write to the slave" "${answer:0:4}" "0 00"
answer=$(read_field $SLAVE_NODE)
expect "read back from the slave" "${answer:6}" "$(hex_of NET17)00"
answer=$(read_field $MASTER_NODE)
expect "the master's own field untouched" "${answer:6}" "00"

echo "== a slave that stops answering"
kill -STOP "$SLAVE_PID"
asked=$(to_slave | grep -c '^70' || true)
words=$(from_slave | grep -c '^00........$' || true)
answer=$(read_field $SLAVE_NODE)
# The relay finds nobody and the master sends no answer: the host, told
# "queued" while the master waited, learns at its check that nothing comes
# (209), or hears nothing at all (210).
case "$answer" in
  209 | 210) ;;
  *) fail "a stopped slave reported as '$answer'" ;;
esac
expect "the master's own requests" "$(host ask $MASTER_NODE 01)" "0 00"
# polled_on N: the master has asked the silent slave N more times.
polled_on() { [ "$(to_slave | grep -c '^70' || true)" -ge $((asked + $1)) ]; }
wait_for 60 polled_on 2 || fail "the master stopped polling a silent slave"
# A frame the slave sent just before it stopped may reach the relay's log
# late on a busy machine, but not after the relay has passed on requests the
# master sent long after: the slave's frames are counted now, and two more
# requests later they are as many.
answered=$(from_slave | wc -l)
wait_for 60 polled_on 4 || fail "the master stopped polling a silent slave"
expect "answers of the stopped slave" "$(from_slave | wc -l)" "$answered"
wait_for 30 started || fail "the master's main loop stalled"
kill -CONT "$SLAVE_PID"
answered_again() { [ "$(from_slave | grep -c '^00........$' || true)" -gt "$words" ]; }
wait_for 60 answered_again || fail "the slave was not polled again"
# The slave answers what waited on its line while it stood still first, each
# frame with its own sequence bits, and the master takes none of those
# answers for the answer to the host's read. A read that meets no answer in
# time while the slave catches up (209, 210) is made again; any other answer
# counts.
reached() {
  answer=$(read_field $SLAVE_NODE)
  case "$answer" in 209* | 210*) return 1 ;; esac
}
wait_for 60 reached || true
expect "the slave reached again" "${answer:0:4} ${answer:6}" "0 00 $(hex_of NET17)00"

echo "== both registers stop"
kd_stop TERM 10
[ "$KD_STATUS" = 0 ] || fail "the master's exit status $KD_STATUS"
KD_PID=$SLAVE_PID on "$SLAVE" kd_stop TERM 10
SLAVE_PID=
[ "$KD_STATUS" = 0 ] || fail "the slave's exit status $KD_STATUS"
expect "the slave's field kept" "$(fields_of "$SLAVE" get 11)" "0 NET17"
expect "the master's field" "$(fields_of "$MASTER" get 11)" "0 "
echo ok
