# Helpers of the system tests that steer the register from a host computer
# and watch its deliveries from outside (sourced after kd7000_lib.sh):
# - the host client (kd7000_lib.sh) started with the register and kept;
# - the members of the record image the register keeps on its RAM disk;
# - the board simulator's request log and its polled values.

MESSAGES=$ROOT/root/Message_Log/Message_Log.log

trap 'host_kill; cleanup' EXIT

# run_register: the register started from the records in flash (the RAM
# disk's copy gone, as after a power-up), and the host's link open: the host
# starts and opens it the first time and keeps it across the register's
# restarts. stop_register: an orderly stop, exit status 0.
HOST_OPEN=0
run_register() {
  rm -f "$ROOT"/mnt/ramdisk/QVRKxCal.*
  [ -n "$HOST_PID" ] || host_start
  [ -n "$PS_PID" ] || printer_start /dev/ttyUSB2
  kd_start -c
  wait_for 20 started || fail "the main loop did not start"
  if [ "$HOST_OPEN" = 0 ]; then
    expect "open" "$(host open)" 0
    HOST_OPEN=1
  fi
}
stop_register() {
  kd_stop TERM 10
  [ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
}

# host_answer HEX WHAT: a request of the host's; prints the answer's bytes in
# hex once the link has carried it (the first is the register's result).
host_answer() {
  local answer
  answer=$(host req "$1")
  [ "${answer%% *}" = 0 ] || fail "$2: the link answered '$answer'"
  echo "${answer#* }"
}
# host_command CODE: the host's command request 0x24; prints the result byte
# of the answer [rc][machine status] in hex.
host_command() {
  local answer
  answer=$(host_answer "24$(printf %02x "$1")" "command $1")
  echo "${answer:0:2}"
}
# host_set FIELD HEX: writes a field (request 0x41, the value as the wire
# carries it); prints the result byte in hex.
host_set() {
  local answer
  answer=$(host_answer "41$(printf %04x "$1")$2" "field $1")
  echo "${answer:0:2}"
}
# host_get FIELD: a field's value as the wire carries it (request 0x40), in
# hex, or "rc=XX" when the register refuses.
host_get() {
  local answer
  answer=$(host_answer "40$(printf %04x "$1")" "field $1")
  if [ "${answer:0:2}" != 00 ]; then echo "rc=${answer:0:2}"; else echo "${answer:4}"; fi
}
be32() { printf %08x $(($1 & 0xFFFFFFFF)); }
be16() { printf %04x $(($1 & 0xFFFF)); }

hex_word() { printf 0x%08X "$(image "$1")"; }

# The board's requests: the number of the last one logged; the output
# requests after number N ("N MASK SETTING GROSSQTY" a line), its commands
# ("N COMMAND"), its blink requests ("N OUTPUT TIME").
last_n() { requests '.n' | tail -n 1; }
outputs_since() {
  requests "select(.n > $1 and .request == \"set_digital_outputs\") | \"\\(.n) \\(.mask) \\(.setting) \\(.grossQty)\""
}
commands_since() { requests "select(.n > $1 and .request == \"command\") | \"\\(.n) \\(.command)\""; }
blinks_since() { requests "select(.n > $1 and .request == \"set_dout_oscillate\") | \"\\(.n) \\(.dout) \\(.otime)\""; }
# Requests that change the board (a command, outputs, the parameters, a field).
changes_since() {
  requests "select(.n > $1 and (.request == \"command\" or .request == \"set_digital_outputs\" or
    .request == \"set_delivery_params\" or .request == \"set_field\")) | .request"
}
# first_poll_with N JQ: the number of the first poll after request N whose
# values pass the filter.
first_poll_with() {
  requests "select(.n > $1 and .request == \"get_delivery_values\" and (.values | $2)) | .n" | sed -n 1p
}
# board_sets CMD...: a control command to the board simulator, then a wait
# until the register has taken in a poll made after it (the polling asks
# again only once it has the last answer).
board_sets() {
  local n
  n=$(last_n)
  board "$@" >/dev/null
  polled_twice() { [ "$(requests "select(.n > $n and .request == \"get_delivery_values\") | .n" | wc -l)" -ge 2 ]; }
  wait_for 30 polled_twice || fail "the board is not polled after '$*'"
}
# ms_of N: when the board took request N, on its own clock (ms).
ms_of() { requests "select(.n == $1) | .ms"; }
# The board's polled value NAME now.
board_value() { board values | sed 's/^ok //' | jq -r ".$1"; }
# The flow valves as the board holds them: S1 0x10000, S2 0x20000.
S1=0x10000
S2=0x20000
board_valves() { echo $(($(board_value digitalOut) & (S1 | S2))); }

# meter_records: the records cleared, a meter of 10 pulses a litre (a pulse
# is 0.1 of a unit); the register stopped.
# The host's end of its wire lies where the printer's port is by default
# (COM0), so the printer is moved to COM2, where the printer simulator
# answers (run_register starts it). The I/O board's port is patient
# (board_port_patient).
meter_records() {
  fields clear
  fields poke kFactor 10
  fields poke decimals 1
  fields poke port0Service 0
  fields poke port2Service 2
  board_port_patient
}
# A delivery open and flowing: the word says so, and the board's valves are
# open.
flowing() { bit_set registerState $ACTIVE && bit_clear registerState $PAUSED && [ "$(board_valves)" != 0 ]; }

# Meter lines of the message log, in order.
meter_lines() { sed -n 's/.*\[METER\], *//p' "$MESSAGES" 2>/dev/null; }
meter_count() { meter_lines | grep -cxF -- "$1" || true; }

# How the starts the host asked for came out, as the screens show them (for
# the tests that run the probe build, gui_probe_lib.sh): a refused start puts
# the start-error screen with its code on top. start_errors: how many were
# shown; start_error N: the code of the Nth. go_home: every screen above the
# ready screen removed, so that the next refusal shows as a screen of its own
# (in calibration mode the ready screen opens the main menu over itself
# again). With the seal closed it waits until the screens know it (they read
# the state word at their next poll): the ready screen uncovered before that
# would still see calibration mode and open the main menu again.
# start_errors is 0 while the probe has logged nothing: its log is made with
# its first line, which can come after the main loop has started.
start_errors() {
  local n
  n=$(grep -c '^ErrorScreen ' "$history" 2>/dev/null) || true
  echo "${n:-0}"
}
start_error() { grep '^ErrorScreen ' "$history" 2>/dev/null | sed -n "${1}p" | cut -d' ' -f2; }
at_home() { top_is DetailedPumpAndPrint || { bit_set registerState $CALIBRATION && top_is MenuScreen; }; }
go_home() {
  if bit_clear registerState $CALIBRATION; then
    wait_for 20 eval '[ "$(padlock)" != QVRResourcesUnLock ]' || fail "the screens still show calibration mode: $(on_stack)"
  fi
  probe home
  wait_for 20 at_home || fail "the probe could not go home: $(tail -n 3 "$history")"
}

# Bits of the register-state word.
ACTIVE=0x2
PAUSED=0x8
END_REQUEST=0x20
SLOW_DOWN=0x40
PRESET_REACHED=0x80
NO_FLOW_END=0x100
GROSS_PRESET_REACHED=0x800
ENDING=0x2000
TICKET_PENDING=0x4000
FINISHED=0x40000
START_PROMPTS=0x100000
CALIBRATION=0x80000000
