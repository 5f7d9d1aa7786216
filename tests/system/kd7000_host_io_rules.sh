#!/usr/bin/env bash
# The digital I/O rules of the real register around deliveries a host
# computer starts and ends, judged from the board simulator's log (outputs,
# blink requests, commands, all on the board's clock), the record image and
# the message log:
# - pump control: the pump output comes on after the pump-start delay, the
#   valves open after the valve-start delay, and after an end the pump runs
#   for the pump-stop delay, the delivery held open (REG_DELIVERY_ACTIVE)
#   past its bookkeeping until the pump stops; the delivery is booked once;
# - remote inputs: each acts once per falling edge (start, stop, print), and
#   a remote start is ignored while a host is required (field 351 = 2);
# - the deadman: the board's warning, expiry and recovery give the deadman
#   output's blink requests, and expiry and recovery close and reopen the
#   valves.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"

PUMP=0x4     # D-Out3
DEADMAN=0x8  # D-Out4, output number 3
# outputs_bit N BIT WAS: the changes of output BIT, which was WAS (1 or 0),
# in the output requests after N: "N ON" a line.
outputs_bit() {
  local n mask setting qty v last=$3
  while read -r n mask setting qty; do
    ((mask & $2)) || continue
    v=$(((setting & $2) != 0))
    [ "$v" = "$last" ] || echo "$n $v"
    last=$v
  done < <(outputs_since "$1")
}
nth_line() { sed -n "$1p"; }
# lines_since N: the meter lines written after the first N.
meter_since() { meter_lines | tail -n +$(($1 + 1)); }
# a_pass_after: a whole register-state pass has run since the call: three of
# its renewals of the watchdog credit seen from outside, added up over as
# many looks as it takes (the first may be a renewal from before the call),
# however slowly the passes come.
a_pass_after() { passes_add_up 3 || fail "the register-state pass does not run ($PASSES_ADDED renewals seen)"; }

# --- Pump control --------------------------------------------------------------
# The Pump Control service with the pump on D-Out3; the pump starts 1 s after
# a start, the valves open 2 s after the screens ask, the pump stops 4 s
# after an end. D-Out5 is on while a delivery is open (REG_DELIVERY_ACTIVE),
# so the board's log shows when the delivery closes, in order with the pump
# and the end command of the bookkeeping. The liquid flows only by the pulses
# the test gives.
ACTIVE_OUT=0x10 # D-Out5
meter_records
expect "pump control" "$(fields set 32733 14 32736 Yes 32742 D-Out3 32743 "Pump Control" \
  32742 D-Out5 32743 "On - During Active Delivery" 428 1 431 2 430 4)" 0
fields seal
board_start --valves
run_register

n=$(last_n)
expect "start" "$(host_command 0)" 00
wait_for 30 flowing || fail "the valves did not open: state $(hex_word registerState)"
board pulses 50 >/dev/null
# The end once the register has seen the 5.0 L stand for 2 s: the flow is
# found stopped on the first pass after the end, so the bookkeeping comes a
# few passes after it, and the pump's stop only after nine half-second steps
# (at most one a pass).
settled() { [ "$(image grossQty)" = 50 ] && [ "$(image timeWithNoFlow)" -ge 2 ] 2>/dev/null; }
wait_for 30 settled || fail "the register does not see 5.0 L stand: $(image grossQty), $(image timeWithNoFlow) s"
expect "end" "$(host_command 2)" 00
# The pump stops, and the delivery closes: on the board and in the word.
stopped() { [ "$(outputs_bit "$n" $PUMP 0 | wc -l)" -ge 2 ]; }
wait_for 30 stopped || fail "the pump did not stop after the end: $(outputs_bit "$n" $PUMP 0 | tr '\n' ,)"
closed_on_board() { [ "$(outputs_bit "$n" $ACTIVE_OUT 0 | wc -l)" -ge 2 ]; }
wait_for 30 closed_on_board || fail "the delivery stays open on the board: $(outputs_bit "$n" $ACTIVE_OUT 0 | tr '\n' ,)"
wait_for 30 bit_clear registerState $ACTIVE || fail "the delivery stays open: $(hex_word registerState)"
expect "the register-state word" "$(hex_word registerState)" 0x00044000

# On the board's clock: the run command at the start, the pump after its
# delay of 1 s, the valves after theirs of 2 s and after the pump, closed at
# the end; the end command of the bookkeeping after the close and while the
# pump still ran, the pump off after its delay of 4 s; the delivery open from
# the start and closed only with the pump's stop (the same pass decides both,
# so both go out in one output request), not at the bookkeeping. A delay of d
# seconds runs d * 2 + 1 of the register's half-second steps, whose first may
# come at once: it lasts more than d - 0.5 s (the pump's start delay is
# loaded a moment before the run command goes out, hence 400 ms for it; 20 ms
# for the clock's ticks).
read -r start_n _ < <(commands_since "$n" | nth_line 1)
expect "the commands" "$(commands_since "$n" | cut -d' ' -f2 | tr '\n' ' ')" "0 0 2 "
read -r end_n _ < <(commands_since "$n" | nth_line 3)
expect "the pump" "$(outputs_bit "$n" $PUMP 0 | cut -d' ' -f2 | tr '\n' ' ')" "1 0 "
read -r pump_on _ < <(outputs_bit "$n" $PUMP 0 | nth_line 1)
read -r pump_off _ < <(outputs_bit "$n" $PUMP 0 | nth_line 2)
expect "the valves" "$(outputs_bit "$n" $((S1 | S2)) 0 | cut -d' ' -f2 | tr '\n' ' ')" "1 0 "
read -r valves_on _ < <(outputs_bit "$n" $((S1 | S2)) 0 | nth_line 1)
read -r valves_off _ < <(outputs_bit "$n" $((S1 | S2)) 0 | nth_line 2)
expect "the delivery open" "$(outputs_bit "$n" $ACTIVE_OUT 0 | cut -d' ' -f2 | tr '\n' ' ')" "1 0 "
read -r opened _ < <(outputs_bit "$n" $ACTIVE_OUT 0 | nth_line 1)
read -r closed _ < <(outputs_bit "$n" $ACTIVE_OUT 0 | nth_line 2)
gap() { echo $(($(ms_of "$2") - $(ms_of "$1"))); }
[ "$(gap "$start_n" "$pump_on")" -ge 400 ] || fail "the pump came on $(gap "$start_n" "$pump_on") ms after the start"
[ "$(gap "$start_n" "$valves_on")" -ge 1480 ] || fail "the valves opened $(gap "$start_n" "$valves_on") ms after the start"
[ "$opened" -le "$pump_on" ] && [ "$pump_on" -lt "$valves_on" ] ||
  fail "delivery open $opened, pump on $pump_on, valves open $valves_on: out of order"
[ "$valves_off" -lt "$end_n" ] && [ "$end_n" -lt "$pump_off" ] ||
  fail "close $valves_off, end command $end_n, pump off $pump_off: out of order"
[ "$closed" = "$pump_off" ] || fail "the delivery closed with request $closed, the pump stopped with $pump_off"
[ "$(gap "$valves_off" "$pump_off")" -ge 3480 ] || fail "the pump stopped $(gap "$valves_off" "$pump_off") ms after the end"
expect "the delivery booked" "$(meter_count "Delivery has ended.")" 1
stop_register

# --- Remote inputs and the deadman -------------------------------------------------
# D-In4 Remote Start, D-In5 Remote Stop, D-In6 Remote Print, D-In3 the
# deadman; D-Out4 the deadman's output (warning: blinking every 500 ms, good:
# on, expired: off). The user security unlocked (the host may write field
# 351), no printer and no ticket required (no ticket owed, which would keep
# the host from writing).
START_IN=0x8
STOP_IN=0x10
PRINT_IN=0x20
meter_records
expect "the inputs and outputs" "$(fields set 32739 D-In4 32740 "Remote Start" 32739 D-In5 32740 "Remote Stop" \
  32739 D-In6 32740 "Remote Print" 32739 "D-In3 ChC" 32740 Deadman 32742 D-Out4 32743 Deadman 73 UnLocked \
  32726 COM2 32727 "Not Used" 37 No)" 0
fields seal
run_register

# edge BIT: the input raised and dropped again, each seen by the register.
edge() {
  board_sets inputs "$1"
  a_pass_after
  board_sets inputs 0
  a_pass_after
}
# Rising, then falling: one start.
lines=$(meter_lines | wc -l)
board_sets inputs $START_IN
a_pass_after
expect "after a rising edge" "$(meter_since "$lines")" ""
board_sets inputs 0
wait_for 30 bit_set registerState $ACTIVE || fail "the remote start opened no delivery: $(hex_word registerState)"
a_pass_after
a_pass_after
expect "after the falling edge" "$(meter_since "$lines" | grep -v '^Delivery is beginning\.$' | tr '\n' '|')" \
  "Remote Start request received|Remote Start - Start delivery|"
expect "deliveries begun" "$(meter_since "$lines" | grep -cx 'Delivery is beginning\.')" 1

# The remote start leaves the delivery paused; the screens' display test (a
# second black, a second white) then switches it to high flow, which would
# undo a pause given before. So the stop comes once the delivery flows: a
# remote stop pauses it, a remote print ends it.
wait_for 30 flowing || fail "the display test did not switch to high flow: $(hex_word registerState)"
# Valve logic 0 (the records' default): high flow opens S1 alone.
expect "the valves at high flow" "$(board_valves)" $((S1))
lines=$(meter_lines | wc -l)
n=$(last_n)
edge $STOP_IN
wait_for 30 bit_set registerState $PAUSED ||
  fail "the remote stop did not pause: $(hex_word registerState), the meter's lines: $(meter_since "$lines" | tr '\n' '|')"
expect "the board's command" "$(commands_since "$n" | cut -d' ' -f2)" 1
expect "the valves" "$(board_valves)" 0
edge $PRINT_IN
wait_for 30 bit_clear registerState $ACTIVE || fail "the remote print did not end the delivery: $(hex_word registerState)"
expect "the remote lines" "$(meter_since "$lines" | grep '^Remote' | tr '\n' '|')" \
  "Remote Stop request received|Remote Stop - Pause delivery|Remote Print request received.|Remote Print - Delivery end request.|"

# A host required: a remote start is not taken; without, the next edge is.
expect "a host required" "$(host_set 351 02)" 00
lines=$(meter_lines | wc -l)
edge $START_IN
expect "a remote start with a host required" "$(meter_since "$lines")" ""
expect "no host required" "$(host_set 351 01)" 00
edge $START_IN
wait_for 30 bit_set registerState $ACTIVE || fail "the remote start opened no delivery: $(hex_word registerState)"
expect "remote starts taken" "$(meter_count "Remote Start request received")" 2 # the first run had none

# The deadman while the delivery flows: warning, expiry, recovery.
expect "resume" "$(host_command 0)" 00
wait_for 30 flowing || fail "the host's resume: $(hex_word registerState)"
n=$(last_n)
board_sets status 0x1000
blinked() { [ "$(blinks_since "$n" | wc -l)" -ge "$1" ]; }
wait_for 30 blinked 1 || fail "no blink request for the warning"
board_sets status 0x3000
wait_for 30 blinked 2 || fail "no blink request for the expiry"
held() { [ "$(board_valves)" = 0 ]; }
wait_for 30 held || fail "the valves stay open after the deadman expired"
bit_clear registerState $PAUSED || fail "the deadman's hold paused the delivery"
board_sets status 0
wait_for 30 flowing || fail "the valves did not reopen after the deadman recovered"
expect "the blink requests (output, time)" "$(blinks_since "$n" | cut -d' ' -f2- | tr '\n' '|')" "3 500|3 0|3 0|3 0|"
expect "the deadman output" "$(outputs_bit "$n" $DEADMAN 0 | cut -d' ' -f2 | tr '\n' ' ')" "1 0 1 "
expect "the valves" "$(outputs_bit "$n" $((S1 | S2)) 1 | cut -d' ' -f2 | tr '\n' ' ')" "0 1 "
read -r dm_off _ < <(outputs_bit "$n" $DEADMAN 0 | nth_line 2)
read -r shut _ < <(outputs_bit "$n" $((S1 | S2)) 1 | nth_line 1)
[ "$dm_off" = "$shut" ] || fail "the expiry's output request ($dm_off) did not close the valves ($shut)"
expect "end" "$(host_command 2)" 00
wait_for 30 bit_clear registerState $ACTIVE || fail "the host's end: $(hex_word registerState)"
stop_register
echo ok
