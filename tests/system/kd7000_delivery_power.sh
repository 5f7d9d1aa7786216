#!/usr/bin/env bash
# A delivery of the real register through power cuts and a shutdown, against
# the board simulator with its flow valves: the delivery is made to flow
# through the record image (a delivery open and a prompted start, which the
# screens' stand-in takes up as the screens would), then
# - SIGTERM while it flows: the valves closed in the simulator's log, the wait
#   for no flow on the console, the image saved with a time stamp taken after
#   the signal, exit 0, and a restart within 15 s finds the delivery paused;
# - SIGKILL, the image stamped now: the delivery resumes paused (the board's
#   pause command and the valves closed);
# - SIGKILL, the image stamped 16 s back: the delivery ends with
#   REG_POWER_LOSS_END and its warning, then is carried through its end (the
#   board's end command).
. "$(dirname "$0")/kd7000_lib.sh"

messages=$ROOT/root/Message_Log/Message_Log.log
last_n() { requests '.n' | tail -n 1; }
outputs_since() { requests "select(.n > $1 and .request == \"set_digital_outputs\") | \"\\(.mask) \\(.setting)\""; }
commands_since() { requests "select(.n > $1 and .request == \"command\") | .command"; }
# The valves as the board holds them now: S1 0x10000, S2 0x20000.
board_valves() { echo $(($(board values | sed 's/^ok //' | jq -r .digitalOut) & 0x30000)); }
flowing() { [ "$(board_valves)" != 0 ] && bit_set registerState 0x2 && ! bit_set registerState 0x8; }

ACTIVE=0x2
PAUSED=0x8
END_REQUEST=0x20
START_PROMPTS=0x100000
POWER_LOSS_END=0x10000000

# power_cut: the register killed; the supervisor saves the RAM disk (the
# record image the register kept there) to flash, where the next start reads it.
# The kill may cut a save of the image short: the files are saved as they
# are, and the next start recovers the image from them.
power_cut() {
  kd_stop KILL 10
  rm -f "$ROOT"/var/ramdisk-backup/QVRKxCal.*
  cp "$ROOT"/mnt/ramdisk/QVRKxCal.* "$ROOT"/var/ramdisk-backup/
}
# prepare STATE SECONDS_BACK: the records with that register state ("-" as
# the register left it) and the time stamp that many seconds back, the
# register stopped; the image is taken from flash at the next start.
# The register's 15 s run from that stamp to its own look at the clock during
# its start-up, however late that comes: a stamp of now leaves it the whole
# window, and only a stamp more than 15 s back is past it for certain.
prepare() {
  [ "$1" = - ] || fields poke registerState "$1"
  fields poke lastTime $(($(date +%s) - $2))
  rm -f "$ROOT"/mnt/ramdisk/QVRKxCal.*
}

# A meter of 10 pulses a litre, the seal shut as the board reports it, the
# board's port patient.
fields clear
fields poke kFactor 10
fields poke decimals 1
fields poke status 0
fields seal
board_port_patient
board_start --valves
board flow 200 >/dev/null

# --- SIGTERM while flowing ---------------------------------------------------
prepare $((ACTIVE | START_PROMPTS)) 0
kd_start -c
wait_for 20 started || fail "the main loop did not start"
wait_for 20 flowing || fail "the delivery does not flow: state $(image registerState), valves $(board_valves)"
n=$(last_n)
signalled=$(date +%s)
kd_stop TERM 10
stopped=$(date +%s)
[ "$KD_STATUS" = 0 ] || fail "SIGTERM: exit status $KD_STATUS"
outputs_since "$n" | holds -x "196608 0" || fail "the valves were not closed at the shutdown: $(outputs_since "$n")"
[ "$(board_valves)" = 0 ] || fail "the board's valves are still open after the shutdown"
console | holds -x "KD7000 Shutdown Wait For No Flow complete." || fail "no wait for the flow to stop"
[ "$(console | grep -nx 'KD7000 Shutdown Wait For No Flow complete.' | cut -d: -f1)" -lt \
  "$(console | grep -nx 'QVR data saved successfully by main thread.' | cut -d: -f1)" ] ||
  fail "the data was saved before the flow stopped"
state=$(image registerState "$flash")
[ $((state & (ACTIVE | PAUSED | END_REQUEST))) = $((ACTIVE)) ] ||
  fail "the saved delivery is not open and flowing: $state"
# The passes go on stamping the image while the flow stops: the one saved
# carries a time from after the signal, not one from before it.
saved=$(image lastTime "$flash")
[ -n "$saved" ] && [ "$saved" -ge "$signalled" ] && [ "$saved" -le "$stopped" ] ||
  fail "the image saved at the shutdown is stamped $saved, not between the signal ($signalled) and the end ($stopped)"

# A restart within 15 s finds the delivery paused: the board's pause command.
# The saved image, stamped afresh (above: the saved stamp is the shutdown's),
# so that a slow start-up does not use up the window.
n=$(last_n)
rm -f "$ROOT"/mnt/ramdisk/QVRKxCal.*
prepare - 0
kd_start -c
wait_for 20 started || fail "the main loop did not start again"
wait_for 20 bit_set registerState $PAUSED || fail "the delivery is not paused after the restart: $(image registerState)"
[ "$(commands_since "$n" | head -n 1)" = 1 ] || fail "the board was not told to pause: $(commands_since "$n")"
bit_set registerState $POWER_LOSS_END && fail "a restart within 15 s ended the delivery"
kd_stop TERM 10

# --- SIGKILL, a short time without power ------------------------------------
prepare $((ACTIVE | START_PROMPTS)) 0
kd_start -c
wait_for 20 started || fail "the main loop did not start"
wait_for 20 flowing || fail "the delivery does not flow"
power_cut
[ "$(board_valves)" != 0 ] || fail "the valves closed without the register"
prepare - 0
n=$(last_n)
kd_start -c
wait_for 20 started || fail "the main loop did not start after the power loss"
wait_for 20 bit_set registerState $PAUSED || fail "not resumed paused after a short loss: $(image registerState)"
[ "$(commands_since "$n" | head -n 1)" = 1 ] || fail "no pause command after a short loss: $(commands_since "$n")"
outputs_since "$n" | holds -x "196608 0" || fail "the valves were not closed: $(outputs_since "$n")"
[ "$(board_valves)" = 0 ] || fail "the board's valves are open after the restart: $(outputs_since "$n" | tr "\n" ,) commands $(commands_since "$n" | tr "\n" ,) state $(image registerState)"
bit_set registerState $POWER_LOSS_END && fail "a short time without power ended the delivery"
power_cut

# --- SIGKILL, 16 s without power ---------------------------------------------
prepare - 16
n=$(last_n)
kd_start -c
wait_for 20 started || fail "the main loop did not start after the long power loss"
wait_for 20 bit_set registerState $POWER_LOSS_END || fail "no power-loss end after 16 s: $(image registerState)"
grep -q "Previous delivery ended due to power loss." "$messages" || fail "no power-loss warning"
# The end is carried through like any other: the end prompts, the
# bookkeeping and the board's end command.
closed() { bit_clear registerState $ACTIVE; }
wait_for 30 closed || fail "the delivery ended by the power loss stays open: $(image registerState)"
commands_since "$n" | holds -x 2 || fail "no end command: $(commands_since "$n")"
grep -q "Delivery has ended." "$messages" || fail "no end line"
kd_stop TERM 10
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
echo ok
