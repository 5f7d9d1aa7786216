#!/usr/bin/env bash
# The host link of the real register, judged by a host computer on COM1
# (host_client, the request library as master and raw bytes) and from the
# register's files: the product information, the field tables against the
# catalogue, the security rule with the seal closed, commands reaching
# delivery control (the record image, the stand-ins' trace), the lines of a
# ticket placed in the record image, the host transaction file the test
# wrote, bad input, a host that vanishes and comes back, and a port table
# without the boards' service.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"

export_file=$ROOT/home/user/Export/QVRKxTrn.bin

# The register's records: cleared, a meter of 10 pulses a litre, the seal
# closed; the last delivery ticket
# placed in the record image (state 2, three lines, the middle one of 37
# characters); the host transaction file with two records.
meter_records
fields seal >/dev/null
printer_start /dev/ttyUSB2
place_ticket "$flash" FIRST "$(printf 'L%.0s' {1..37})" LAST
rm -f "$ROOT"/mnt/ramdisk/QVRKxCal.*
# transaction N: the record as stored, and as a host receives it (the numbers
# most significant byte first).
transaction() {
  python3 - "$1" "$2" <<'EOF'
import struct, sys
n, form = int(sys.argv[1]), sys.argv[2]
numbers = ((n % 1000) / 4, n, n * 0.125, n * 10, n * 10 - 3, n * 100, n * 100 + 10, n % 977, (n * 7) & 0xFFFF)
rest = struct.pack('<6B18s18s', n % 3, n % 4, n % 4, n % 8, n % 5, n % 2, b'S%09d' % n, b'E%09d' % n)
if form == 'stored':
    sys.stdout.buffer.write(struct.pack('<fidiiiiiH', *numbers) + rest)
else:
    print((struct.pack('>fidiiiiiH', *numbers) + rest).hex())
EOF
}
mkdir -p "$(dirname "$export_file")"
{ transaction 41 stored; transaction 42 stored; } >"$export_file"

host_start
kd_start -c
wait_for 20 started || fail "the main loop did not start"

expect "open" "$(host open)" 0
expect "product information" "$(host product)" "0 2 KD7000a1.00.00"
expect "the tables against the catalogue" "$(host tables)" "445 0"
block=$(host req 7a0001)
expect "block 1 of the types" "${block%% *} $(((${#block} - 2) / 2 - 2))" "0 192"
expect "field 241 by the short request" "$(host req 20f1)" "0 21"

# A class-3 field with the seal closed: refused, unwritten; a class-1 text is
# written and reads back.
expect "a class-3 write" "$(host req 41000801)" "0 23"
written=$(host req 41000b504554524f4c00)
expect "a class-1 write" "${written:0:4}" "0 00"
read_back=$(host req 40000b)
expect "the text read back" "${read_back:6}" "504554524f4c00"
expect "a text without its zero" "$(host req 41000b4b45524f)" "0 71"
read_back=$(host req 40000b)
expect "nothing written" "${read_back:6}" "504554524f4c00"

# The ticket placed in the image, line by line; after its last line 125
# until the next first line.
expect "the ticket's lines" "$(host lines)" "125 3|FIRST|LLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLLL|LAST"
expect "after the last line" "$(host req 2d)" "0 7d"
expect "and again" "$(host req 2d)" "0 7d"
expect "a new first line" "$(host req 2c)" "0 00$(printf FIRST | od -An -tx1 | tr -d ' \n')00"

# The host transaction file: reads remove nothing, deletes take the head.
first="0 00$(transaction 41 wire)"
second="0 00$(transaction 42 wire)"
expect "the oldest record" "$(host req 42)" "$first"
expect "read again" "$(host req 42)" "$first"
expect "delete" "$(host req 43)" "0 00"
expect "the next record" "$(host req 42)" "$second"
expect "delete" "$(host req 43)" "0 00"
expect "an empty file" "$(host req 42)" "0 7d"
expect "nothing to delete" "$(host req 43)" "0 7d"
[ ! -s "$export_file" ] || fail "the transaction file still holds $(stat -c %s "$export_file") bytes"

# Commands reach delivery control: a prompted start opens a delivery (the
# screens' stand-in takes the prompts up), an end closes it; without a
# delivery the end reprints the last ticket, and 3 and 4 choose what command
# 6 prints.
# A command that takes the register longer than its 60 ms is answered
# "queued" first; req checks back for the final answer.
open_delivery() { bit_set registerState 0x2; }
closed_delivery() { bit_clear registerState 0x2; }
answer=$(host req 2400)
expect "start" "${answer:0:4}" "0 00"
wait_for 30 open_delivery || fail "the host's start opened no delivery: $(image registerState)"
answer=$(host req 2401)
expect "pause" "${answer:0:4}" "0 00"
answer=$(host req 2402)
expect "end" "${answer:0:4}" "0 00"
wait_for 30 closed_delivery || fail "the host's end did not close the delivery: $(image registerState)"
# Without a delivery the end reprints the last ticket on the printer.
answer=$(host req 2402)
expect "command 02" "${answer:0:4}" "0 00"
# The host's status shows the printer idle once its jobs have ended.
printer_idle() {
  local a
  a=$(host req 23)
  [ "${a:0:4}" = "0 00" ] && [ $((0x${a:6:2} & 0x8F)) = 0 ]
}
# The reprint is the ticket the delivery still owes. While it is owed, the
# security level is negative and refuses the calibration ticket's product
# walk (35); once printed, the walk runs. Which of the two the host meets
# depends on how fast the printer is, so the commands wait for the ticket to
# be printed and no longer owed.
ticket_printed() { printer_idle && bit_clear registerState $((0x4000)); }
wait_for 60 ticket_printed || fail "the reprinted ticket is still owed: $(image registerState), $(host req 23)"
# Command 6 prints the calibration ticket after 3 and the shift ticket after
# 4. The calibration ticket walks every product; its serial-number line (the
# MAC address of eth0, which the register's own network namespace lacks) is
# left out, and the ticket prints with success.
answers=
for command in 03 06 04 06; do
  answer=$(host req 24$command)
  answers="$answers${answer:0:4}|"
done
expect "commands 03 06 04 06" "$answers" "0 00|0 00|0 00|0 00|"
answer=$(host req 2407)
expect "command 7" "${answer:0:4}" "0 24"
# On the printer's wire, in order: the reprinted ticket, the calibration
# ticket and the shift ticket, each after its set-up.
printed() {
  printer_events 2 | grep -E '^(setup|line "(FIRST|CALIBRATION TICKET|SHIFT START))' |
    sed -E 's/^(line "(FIRST|CALIBRATION TICKET|SHIFT START)).*/\1/' | tr '\n' '|'
}
prints_done() { [ "$(printed)" = 'setup A|line "FIRST|setup A|line "CALIBRATION TICKET|setup A|line "SHIFT START|' ]; }
wait_for 30 prints_done || fail "the prints on the wire: $(printed)"
# The shift ticket's job clears the shift totals of every product (holding the
# records meanwhile) before it ends; the printer is idle once it has.
wait_for 60 printer_idle || fail "the printer did not end its jobs: $(host req 23)"

# Noise, a frame with a wrong CRC and a frame cut short get no answer and
# write nothing; the port serves on.
before=$(host answers)
host noise 00ff7e7e13fa7e7efafb0241000b4100aabb >/dev/null
host noise 7e7efa >/dev/null
expect "a request after the noise" "$(host req 01)" "0 00"
expect "answers to the noise" "$(($(host answers) - before))" 1
expect "a known code of the wrong length" "$(host req 20)" "0 da"
read_back=$(host req 40000b)
expect "nothing written by the noise" "${read_back:6}" "504554524f4c00"

# The host vanishes (its line hangs up) and another one comes. The register
# takes the new host once it has seen the old one go, which on a busy machine
# can take a while: the new host gives its open the time (ten tries of 5 s).
host_kill
host_start
expect "open again" "$(host open 5000 10)" 0
expect "product information again" "$(host product)" "0 2 KD7000a1.00.00"

# A shift ticket paused on paper out waits for the operator; a shutdown ends
# the wait and the job, and the register stops as it should.
printer paper out >/dev/null
queries() { printer count | cut -d' ' -f3; }
asked=$(queries)
answer=$(host req 2404)
expect "command 04" "${answer:0:4}" "0 00"
answer=$(host req 2406)
expect "the shift ticket" "${answer:0:4}" "0 00"
paused() { [ "$(queries)" -ge $((asked + 3)) ]; }
wait_for 30 paused || fail "the shift ticket did not keep asking the printer while paused"
kd_stop TERM 10
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
grep -q "Printer problem occurred. PRNstatus = " "$ROOT/root/Message_Log/Message_Log.log" || fail "the paused shift ticket did not end with its error"

# Without a port for the boards the board link stays closed and says so; the
# host link starts all the same.
fields poke port4Service 0
kd_start -c
wait_for 20 started || fail "the main loop did not start without the boards' port"
expect "product information without the boards" "$(host product)" "0 2 KD7000a1.00.00"
wait_for 20 grep -qF "QVP02Open error; rc = 203" "$MESSAGES" || fail "no board link error in the message log"
kd_stop TERM 10
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
echo ok
