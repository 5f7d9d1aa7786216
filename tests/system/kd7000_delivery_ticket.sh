#!/usr/bin/env bash
# A delivery of the real register leaves its ticket: against the board
# simulator with its flow valves and a MariaDB server, a delivery is made to
# flow through the record image (a delivery open and a prompted start, which
# the screens' stand-in takes up as the screens would), the flow stops, the
# no-flow time ends the delivery and the end bookkeeping stores its ticket.
# Checked from outside: the delivery's row of DLTicket read with the mariadb
# client, and the print buffer in both copies of the record image (the RAM
# disk's and flash), which must hold the row's lines.
#
# Then the register is killed (kill -9) and started again with no save of its
# RAM disk: it starts from flash, which here holds the records of before the
# delivery (sale 4241), as when the delivery's end did not reach flash. The
# start-up finds sale 4242 already stored, says in the message log that the
# records were behind, and the next delivery takes 4243 beside 4242's row.
#
# The server is the test run's shared one (QV_TEST_MARIADB_ROOT) or, when the
# test runs alone, a private one started here.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"

db_link
trap 'host_kill; stop_private; cleanup' EXIT
sql -e "DROP DATABASE IF EXISTS KD7000; DROP USER IF EXISTS 'QVRdb'@'localhost';"

board_valves() { echo $(($(board values | sed 's/^ok //' | jq -r .digitalOut) & 0x30000)); }
flowing() { [ "$(board_valves)" != 0 ] && bit_set registerState 0x2 && ! bit_set registerState 0x8; }
delivered() { [ "$(image grossQty)" -ge 50 ] 2>/dev/null; }
closed() { bit_clear registerState 0x2; }
stored() { [ "$(sql -e "SELECT COUNT(*) FROM KD7000.DLTicket" 2>/dev/null)" = 1 ]; }

ACTIVE=0x2
START_PROMPTS=0x100000

# A meter of 10 pulses a litre, sale 4242, a header line, a no-flow time of 2
# s, no ticket required, the seal shut as the board reports it; COM0 without
# a service, the host's end of COM1 (kd7000_host_lib.sh), the board's port
# patient. The records of sale 4241 with no delivery open are kept aside, for
# the restart that finds flash behind.
fields clear
fields poke kFactor 10
fields poke decimals 1
fields poke status 0
fields poke port0Service 0
board_port_patient
[ "$(fields set 22 4241)" = 0 ] || fail "the sale number was refused"
[ "$(fields set 30 'BULK PLANT 9')" = 0 ] || fail "the header line was refused"
[ "$(fields set 25 2)" = 0 ] || fail "the no-flow time was refused"
[ "$(fields set 37 No)" = 0 ] || fail "no ticket required was refused"
fields seal
mkdir -p "$ROOT/behind"
cp "$ROOT"/var/ramdisk-backup/QVRKxCal.* "$ROOT/behind/"
fields poke saleNumber 4242
fields poke registerState $((ACTIVE | START_PROMPTS))
# The register ends a delivery whose power was off for more than 15 s, as its
# start-up judges by the clock, and on a busy machine the start-up alone may
# take that long: the stamp of the last pass lies ahead, so the power was off
# for no time at all and the delivery goes on.
fields poke lastTime $(($(date +%s) + 3600))
board_start --valves
board flow 200 >/dev/null

kd_start -c
wait_for 20 started || fail "the main loop did not start"
wait_for 20 flowing || fail "the delivery does not flow: state $(image registerState), valves $(board_valves)"
wait_for 30 delivered || fail "nothing was delivered: $(image grossQty)"
board flow 0 >/dev/null
wait_for 30 closed || fail "the delivery did not end: state $(image registerState)"
wait_for 30 stored || fail "no ticket row: $(sql -e 'SELECT saleNumber FROM KD7000.DLTicket' 2>&1)"
kd_stop TERM 10
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"

row=$(sql -e "SELECT saleNumber, lineNum, date <> '', time <> '' FROM KD7000.DLTicket")
[ "$row" = $'4242\t82\t1\t1' ] || fail "the ticket's row: $row"
columns=$(for n in $(seq 1 82); do printf 'HEX(CONVERT(lineText%d USING latin1)),' "$n"; done)
sql -e "SELECT ${columns%,} FROM KD7000.DLTicket" >"$ROOT/row.hex"
python3 - "$ROOT/row.hex" "$ram" "$ROOT/var/ramdisk-backup/QVRKxCal.bin" <<'EOF' || fail "the print buffer does not hold the row"
import sys
lines = [bytes.fromhex(h) for h in open(sys.argv[1]).read().rstrip("\n").split("\t")]
assert lines[0] == b"BULK PLANT 9\r\n", lines[0]
assert any(l.startswith(b"GROSS DELIVERY") for l in lines), lines
assert any(l.startswith(b"SALE NUMBER") and l.rstrip().endswith(b"4242") for l in lines), lines
for path in sys.argv[2:]:
    image = open(path, "rb").read()
    assert image[88596] == 2, (path, image[88596])
    number = image[88597:88635].split(b"\0")[0]
    assert number == b"TICKET NUMBER            %10ld\r\n", (path, number)
    slots = [image[88635 + i * 38:88635 + (i + 1) * 38].split(b"\0")[0] for i in range(82)]
    assert slots == lines, (path, slots, lines)
EOF

echo "== a restart that skipped the supervisor's save"
kd_start -c
wait_for 20 started || fail "the main loop did not start again"
kd_stop KILL 10
rm -f "$ROOT"/mnt/ramdisk/QVRKxCal.* "$ROOT"/var/ramdisk-backup/QVRKxCal.*
cp "$ROOT"/behind/QVRKxCal.* "$ROOT/var/ramdisk-backup/"
board flow 200 >/dev/null
run_register
grep -q "The records were behind the stored sales: their sale number was 4241, sale 4242 is already stored" \
  "$MESSAGES" || fail "no message-log line about the records behind the stored sales"
expect "the sale number after the start" "$(host_get 22)" "$(be32 4242)"
expect "the host's start" "$(host_command 0)" 00
wait_for 20 flowing || fail "the next delivery does not flow: state $(image registerState), valves $(board_valves)"
expect "the next delivery's sale number" "$(host_get 22)" "$(be32 4243)"
wait_for 30 delivered || fail "nothing was delivered in the next delivery: $(image grossQty)"
board flow 0 >/dev/null
wait_for 30 closed || fail "the next delivery did not end: state $(image registerState)"
two_stored() { [ "$(sql -e "SELECT COUNT(DISTINCT saleNumber) FROM KD7000.DLTicket" 2>/dev/null)" = 2 ]; }
wait_for 30 two_stored || fail "no second ticket: $(sql -e 'SELECT DISTINCT saleNumber FROM KD7000.DLTicket' 2>&1)"
stop_register
expect "the stored sales" "$(sql -e "SELECT DISTINCT saleNumber FROM KD7000.DLTicket ORDER BY saleNumber" | tr '\n' ' ')" \
  "4242 4243 "
expect "the first ticket's row" \
  "$(sql -e "SELECT COUNT(*) FROM KD7000.DLTicket WHERE saleNumber = 4242 AND lineText1 LIKE 'BULK PLANT 9%'")" 1
echo ok
