#!/usr/bin/env bash
# A host computer's starts refused by the real register's start permission,
# as one table: each row is a fault the register is given from outside (its
# stored settings, the board simulator, the host's own field writes) and the
# code the start is refused with, which the screens show on the start-error
# screen (the probe build logs it). A refused start changes no word of the
# record image, advances no sale number and tells the board nothing. Rows
# that need the same stored settings share one run of the register; the
# others are put right between rows.
#
# The group with a damaged record also shows what the register does while a
# live record is damaged: the GUI only checks the records again, so a host's
# start is not begun at all; the supervision is suspended (no output is
# written, the image is not stamped, the seal is not followed) while the
# watchdog and the shutdown are still served.
#
# Not here: 96 and 100 come from the printer's status (the printer's own
# checks show them).
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

# words: what a refused start must leave as it was.
# The end-prompt marks (0x2000 pending, 0x4000 done) are left out: the end
# of the last delivery clears them after it has saved the records, so the
# saved word may still hold them until the register's next commit, which a
# refused start may well be.
words() {
  local features
  features=$(image featureState)
  [ -z "$features" ] || features=$(printf '0x%08X' $((features & ~0x6000)))
  echo "$(hex_word registerState) $features $(image saleNumber)"
}
# refused CODE WHAT: the host's start is refused with CODE, shown once on the
# start-error screen; the screens go home again after it.
refused() {
  local code=$1 what=$2 before n k
  before=$(words)
  n=$(last_n)
  k=$(start_errors)
  expect "$what: the host's start" "$(host_command 0)" 00
  begun() { [ "$(start_errors)" -gt "$k" ]; }
  wait_for 30 begun || fail "$what: no start-error screen: $(tail -n 3 "$history")"
  expect "$what: the start's result" "$(start_error $((k + 1)))" "$code"
  same() { [ "$(words)" = "$before" ]; }
  wait_for 30 same || fail "$what: the words went from '$before' to '$(words)'"
  expect "$what: what the board was told" "$(changes_since "$n" | tr '\n' ' ')" ""
  go_home
  expect "$what: start-error screens" "$(start_errors)" $((k + 1))
}
# The records of every group: a meter of 10 pulses a litre, the seal closed,
# the user security unlocked (level 2: the host may write the preset
# requirement), the printer on COM2 (meter_records), and no ticket required
# unless a group asks for one: leaving calibration mode prints a calibration
# ticket, whose printing would otherwise refuse a start made meanwhile.
base_records() {
  meter_records
  board_port_real
  expect "unlocked" "$(fields set 73 UnLocked 37 No)" 0
  fields seal
}

# --- A damaged live record: no start ----------------------------------------------
base_records
fields poke lastTime 1000
python3 - "$flash" <<'EOF'
import sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
data[2048 + 100] ^= 0xFF  # inside product 0's CalibrationDataWM: its CRC no longer matches
open(path, 'wb').write(data)
EOF
run_register
k=$(start_errors)
n=$(last_n)
sale=$(image saleNumber)
expect "a damaged record: the host's start" "$(host_command 0)" 00
# The register runs on (three register-state passes seen from outside after
# the host's request was answered, added up over as many looks as it takes)
# and the GUI begins nothing.
passes_add_up 3 || fail "a damaged record: the register-state pass does not run ($PASSES_ADDED renewals seen)"
# A start begun would have told the board (started) or shown its refusal.
expect "a damaged record: start-error screens" "$(start_errors)" "$k"
expect "a damaged record: the sale number" "$(image saleNumber)" "$sale"
expect "a damaged record: what the board was told" "$(changes_since "$n" | tr '\n' ' ')" ""
# The supervision is suspended: with the seal closed on the board the
# register stays in the calibration mode the damage put it in (the host's
# request waiting beside it), writes no output and stamps no time;
# started() saw the watchdog served.
expect "the register-state word" "$(($(image registerState) & ~START_PROMPTS))" "$((CALIBRATION))"
expect "the time stamp" "$(image lastTime)" 1000
expect "outputs written" "$(requests 'select(.request == "set_digital_outputs") | .n' | wc -l)" 0
stop_register
console | holds -x "QVR data saved successfully by main thread." || fail "the shutdown was not served"

# --- A dP over-range: 48; a preset required: 115; an I/O board off line: 82 ------
base_records
fields poke featureState 0x10
run_register
refused 48 "a host's start after a dP over-range"
expect "preset required" "$(host_set 270 00)" 00
refused 115 "a gross preset is required"
expect "preset not required" "$(host_set 270 01)" 00
# A silent board is taken off line, and its seal as open: calibration mode
# comes while no delivery is open.
board silent on >/dev/null
wait_for 30 bit_set registerState $CALIBRATION || fail "the silent board did not open the seal"
refused 82 "the I/O board is off line"
board silent off >/dev/null
wait_for 30 bit_clear registerState $CALIBRATION || fail "the board back did not close the seal"
refused 48 "a dP over-range, the board back"
stop_register

# --- A k-factor of 0: 113 -------------------------------------------------------
base_records
fields poke kFactor 0
run_register
# Refused with 113; the error screen shows a refusal for a k-factor that is
# not valid in its k-factor form (299).
refused 299 "the k-factor is 0"
stop_register

# --- The recovery service's interlock: 120; a temperature fault of a compensated
# delivery: 68; a preset required of it: 116; a ticket owed: 99 ------------------
# Input 3 of the I/O board is the interlock (closed while the board reports
# it set); compensation Linear F; a ticket is required after each delivery.
base_records
expect "the interlock and compensation" \
  "$(fields set 32733 15 32736 Yes 32739 D-In4 32740 "Waste Oil Interlock" 57 "Linear F" 37 Yes)" 0
board inputs 0x8 >/dev/null
run_register
board_sets inputs 0
refused 120 "the interlock is open"
board_sets inputs 0x8
board_sets status 0x10
refused 68 "a temperature fault"
board_sets status 0
expect "preset required" "$(host_set 270 00)" 00
refused 116 "a preset is required of a compensated delivery"
expect "preset not required" "$(host_set 270 01)" 00
# Without the faults the host's start opens a delivery; its ticket is owed to
# the printer (which never prints here), so the next start is refused.
n=$(last_n)
k=$(start_errors)
expect "a start" "$(host_command 0)" 00
wait_for 30 bit_set registerState $((ACTIVE | TICKET_PENDING)) || fail "no delivery: $(hex_word registerState)"
expect "start-error screens" "$(start_errors)" "$k"
expect "the board's command" "$(commands_since "$n" | cut -d' ' -f2)" 0
expect "end" "$(host_command 2)" 00
wait_for 30 bit_clear registerState $ACTIVE || fail "the host's end did not close the delivery: $(hex_word registerState)"
refused 99 "the last ticket was not printed"
stop_register
echo ok
