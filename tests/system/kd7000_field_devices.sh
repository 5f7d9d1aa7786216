#!/usr/bin/env bash
# The field devices of the real register, each played by sim/fielddev on the
# port its entry names: the densitometer on entry 2 (/dev/ttyUSB2), the dP
# transducer on entry 3 (/dev/ttyUSB3), the tank-level gauges on entry 6
# (/dev/ttyV0) and the mass meter as a Modbus slave on the USB adapter of
# entry 5 (/dev/ttyUSB5). Judged from outside: the bytes each simulator
# received, the fields a host computer on COM1 reads (host_client), a
# simulator that exits and comes back, and an orderly stop with every device
# still polled.
. "$(dirname "$0")/kd7000_lib.sh"

FIELDDEV=$QV_BINARY_DIR/sim/fielddev/fielddev

# The simulators: dev_start NAME MODE DEVICE [IDS]; dev NAME CMD...: one
# control command, its reply printed; dev_log NAME JQFILTER: what the filter
# keeps of its request log.
declare -A DEV_PID
dev_start() {
  local ids=()
  [ $# -gt 3 ] && ids=(--ids "$4")
  rm -f "$ROOT/var/run/$1.sock"
  (QV_ROOT=$ROOT exec "$FIELDDEV" --mode "$2" --device "$3" --log "/var/log/$1.jsonl" \
    --control "/var/run/$1.sock" "${ids[@]}" 7>&-) >>"$ROOT/$1.out" 2>&1 &
  DEV_PID[$1]=$!
  wait_for 10 dev_up "$1" || fail "fielddev $1 did not start"
}
dev() { printf '%s\n' "${*:2}" | socat -t 30 - "UNIX-CONNECT:$ROOT/var/run/$1.sock"; }
dev_up() { [ "$(dev "$1" ping 2>/dev/null)" = ok ]; }
dev_stop() {
  if [ -n "${DEV_PID[$1]:-}" ]; then kill "${DEV_PID[$1]}" 2>/dev/null || true; wait "${DEV_PID[$1]}" 2>/dev/null || true; fi
  DEV_PID[$1]=
}
dev_log() { jsonl "$2" "$ROOT/var/log/$1.jsonl"; }
dev_count() { dev_log "$1" "$2" | wc -l; }
# at_least N NAME JQFILTER: the filter keeps N lines or more of NAME's log.
at_least() { [ "$(dev_count "$2" "$3")" -ge "$1" ]; }
all_stop() {
  host_kill
  for name in "${!DEV_PID[@]}"; do dev_stop "$name"; done
  cleanup
}
trap all_stop EXIT


# A field read over the host link, as the register answers it: the answer's
# code, the field's type and its value's bytes, in hex.
field() { local a; a=$(host req "40$(printf %04x "$1")"); echo "${a#0 }"; }
# A field that holds a single (most significant byte first), with DIGITS
# decimals.
# reads FIELD DIGITS VALUE: the field reads VALUE.
reads() { [ "$(field_real "$1" "$2")" = "$3" ]; }
field_real() {
  python3 -c "import struct,sys; print('%.${2}f' % struct.unpack('>f', bytes.fromhex(sys.argv[1][4:12]))[0])" "$(field "$1")" 2>/dev/null
}

fields clear
# The host client's end of its wire is /dev/ttyUSB0, the register's COM0:
# the printer's default port has no service here.
fields poke port0Service 0
fields set 370 11 >/dev/null  # eleven tanks
fields port 2 5 >/dev/null    # the densitometer
fields port 3 4 >/dev/null    # the dP transducer
fields port 6 11 >/dev/null   # the gauges, on port number 6 (/dev/ttyV0)
fields port 5 10 1 >/dev/null # the mass meter on the USB adapter of entry 5
rm -f "$ROOT"/mnt/ramdisk/QVRKxCal.*

dev_start density densitometer /dev/ttyUSB2
dev_start dp dp /dev/ttyUSB3
dev_start gauge gauge /dev/ttyV0
dev_start mass modbus /dev/ttyUSB5 1
dev dp "fault silent count=3" >/dev/null
board getvcf 1 >/dev/null

host_start
kd_start -c
wait_for 20 started || fail "the main loop did not start"
host_open() { [ "$(host open)" = 0 ]; }
wait_for 30 host_open || fail "the host link does not open"

# The densitometer is polled with its request; the density follows it, in
# the register's unit (lb/gal: 0.85 kg/L is 7.094), the board's correction
# factor 1.
wait_for 30 at_least 2 density 'select(.answer)' || fail "the densitometer is not polled"
expect "the densitometer's request" "$(dev_log density '.bytes' | sort -u)" "0100000008020300"
dev density "density 0.85" >/dev/null
wait_for 30 reads 290 3 7.094 || fail "field 290 reads $(field_real 290 3), not 7.094"

# The dP transducer is initialised until it answers, then read.
wait_for 30 at_least 1 dp 'select(.answer and .request == "read")' || fail "the transducer is not read"
# Until the first read: three silent initialisations, then answered ones.
# An answer that comes later than the register waits for on a busy machine
# is asked for again: how many answered initialisations come before the
# read is not judged, only that they do and none is silent.
expect "initialised until it answers" \
  "$(dev_log dp '"\(.request) \(.bytes) \(.fault // "answered")"' | sed '/^read/q' | uniq -c | tr -s ' ' |
    sed -E 's/^ [0-9]+ (initialise FA300443 answered)$/ N \1/')" \
  " 3 initialise FA300443 silent
 N initialise FA300443 answered
 1 read FA4901A1A7 answered"
expect "then read" "$(dev_log dp 'select(.request == "read") | .bytes' | sort -u)" "FA4901A1A7"

# The mass meter's transmitter of product 0 answers at address 1.
wait_for 30 at_least 2 mass 'select(.answer and .address == 20480)' || fail "the mass meter is not read"
expect "only address 1" "$(dev_log mass '.id' | sort -u)" 1

# The gauges are switched to reporting until they answer.
wait_for 30 at_least 1 gauge 'select(.answer)' || fail "the gauges were not switched on"
expect "reporting on" "$(dev_log gauge '.bytes' | sort -u)" "AA000002C0010F3F"

# A report for tank 3 sets its inventory (kept in thousandths, read at the
# inventory's 0 decimals: 1234.5 reads 1234); one for tank 0 changes
# nothing. The tank is chosen through field 371, as a host does.
inventory() { # TANK: the inventory of tank TANK (1-11), as 8 hex digits
  local w a
  w=$(host req "410173$(printf %02x $(($1 - 1)))")
  if [ "${w:0:4}" != "0 00" ]; then
    echo "not selected: $w"
    return
  fi
  a=$(field 377)
  echo "${a: -8}"
}
inventory_is() { [ "$(inventory "$1")" = "$2" ]; }
dev gauge "report T_0 5" >/dev/null
dev gauge "report T_3 1234.5" >/dev/null
wait_for 30 inventory_is 3 "$(printf %08x 1234)" || fail "tank 3 holds $(inventory 3)"
expect "tank 1, not named" "$(inventory 1)" 00000000

# The densitometer's simulator exits and comes back: the polling goes on.
dev_stop density
dev_start density densitometer /dev/ttyUSB2
dev density "density 0.91" >/dev/null
wait_for 30 reads 290 3 7.594 || fail "field 290 reads $(field_real 290 3) after the return"

# An orderly stop ends every service while its device still answers.
kd_stop TERM 10
expect "exit status" "$KD_STATUS" 0
