#!/usr/bin/env bash
# A host computer's pause and end while the real register cannot reach its
# I/O board: refused with the board link's code, the register-state word
# keeps what the register asked for last (a delivery that flows is not taken
# for paused, nor for ending), nothing waits on the line and the main loop
# keeps its pace; once the board answers again the same commands pause and
# end the delivery.
# - The board falls silent during a delivery: it is taken off line (210).
# - The board is silent from the start, with a delivery open in the records:
#   the board link is never opened (215), and its opening is tried again only
#   every few seconds.
# A board that does not answer reads as an open seal, which ends a delivery
# outside calibration mode (the road of kd7000_host_delivery.sh); in
# calibration mode the seal is open already, so the delivery stays open and
# shows how delivery control treats a board it cannot reach.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"

# The state bits a refused pause or end would have changed.
MOVES=$((PAUSED | END_REQUEST | ENDING | FINISHED))
# requests_since N: the board's requests after number N, "MS NAME" a line.
requests_since() { requests "select(.n > $1) | \"\\(.ms) \\(.request)\""; }
# paced N: the requests since N are only the product information (the board
# asked whether it is back), at most two attempts (a request and its repeat)
# every PERIOD ms.
paced() {
  local others count span
  others=$(requests_since "$1" | awk '$2 != "product_info"' | wc -l)
  [ "$others" = 0 ] || fail "requests to a board that does not answer: $(requests_since "$1" | sort -k2 | uniq -c -f1)"
  read -r count span < <(requests_since "$1" | awk 'NR == 1 { first = $1 } { last = $1 } END { print NR, last - first }')
  [ "$count" -le $((2 * (1 + span / $2))) ] || fail "$count product information requests in $span ms"
}
# The main loop keeps its pace: two register-state passes or more in a second
# and a half (a pass blocked on the line would hold them up), as watchdog
# renewals of any kind (passes_add_up in kd7000_lib.sh: a pass renews at most
# five times).
keeps_pace() {
  local renewals
  read -r _ _ renewals < <(passes 1.5)
  [ "$renewals" -ge 10 ]
}
# refused_while_unreachable CODE: the host's pause and end are refused with
# CODE (hex) and leave the word as it was.
refused_while_unreachable() {
  local before
  before=$(hex_word registerState)
  expect "a pause" "$(host_command 1)" "$1"
  expect "an end" "$(host_command 2)" "$1"
  expect "the register-state word" "$(hex_word registerState)" "$before"
}
# pause_and_end_when_back: the board answers again; the host's pause closes
# the valves and the end closes the delivery.
pause_and_end_when_back() {
  local n
  n=$(last_n)
  board silent off >/dev/null
  answers() { [ -n "$(requests "select(.n > $n and .request == \"get_delivery_values\" and .values != null) | .n")" ]; }
  wait_for 30 answers || fail "the board is not polled after it answered again"
  n=$(last_n)
  expect "a pause with the board back" "$(host_command 1)" 00
  paused() { bit_set registerState $PAUSED && [ "$(board_valves)" = 0 ]; }
  wait_for 30 paused || fail "not paused: $(hex_word registerState), valves $(board_valves)"
  expect "the board's command" "$(commands_since "$n" | cut -d' ' -f2)" 1
  expect "an end with the board back" "$(host_command 2)" 00
  wait_for 30 bit_clear registerState $ACTIVE || fail "the delivery stays open: $(hex_word registerState)"
}

# No printer; the seal open on the board.
meter_records
board_port_real
expect "no printer" "$(fields set 32726 COM2 32727 "Not Used")" 0
board_start --valves
board flow 100 >/dev/null
board status 0x800 >/dev/null
run_register
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode with the seal open"

# --- The board falls silent during a delivery -----------------------------------
expect "start" "$(host_command 0)" 00
wait_for 30 flowing || fail "the delivery does not flow: $(hex_word registerState)"
n=$(last_n)
board silent on >/dev/null
# The register takes the board off line once it asks only whether the board
# is back.
asked() { requests_since "$n" | holds ' product_info$'; }
wait_for 30 asked || fail "the silent board was not taken off line"
from=$(requests "select(.n > $n and .request == \"product_info\") | .n" | sed -n 1p)
from=$((from - 1))
refused_while_unreachable d2
bit_set registerState $ACTIVE && bit_clear registerState $MOVES || fail "the word moved: $(hex_word registerState)"
[ "$(board_valves)" != 0 ] || fail "the valves of a board that does not answer moved"
wait_for 30 keeps_pace || fail "the main loop does not keep its pace while the board is silent"
refused_while_unreachable d2
# The board is asked again about once a second.
paced "$from" 900
pause_and_end_when_back
stop_register

# --- The board silent from the start, a delivery open ---------------------------
# The delivery open (flowing) in calibration mode, its last pass stamped
# ahead (no time without power, however long a busy machine's start-up
# takes): the start-up resumes it paused, which the closed board link
# refuses.
fields poke registerState $((CALIBRATION | ACTIVE))
fields poke status 0x800
fields poke lastTime $(($(date +%s) + 3600))
board silent on >/dev/null
run_register
grep -Eq " StartPollIOBoardsThread error; rc = [1-9][0-9]*$" "$MESSAGES" || fail "no message for the board link"
expect "the register-state word" "$(hex_word registerState)" "$(printf 0x%08X $((CALIBRATION | ACTIVE)))"
refused_while_unreachable d7
# The link's opening is tried again every five seconds, not on every pass:
# watched over more than a period.
watch_from=$(last_n)
t0=$(date +%s)
long_enough() { [ $(($(date +%s) - t0)) -ge 6 ] && keeps_pace; }
wait_for 30 long_enough || fail "the main loop does not keep its pace while the link is closed"
paced "$watch_from" 4500
refused_while_unreachable d7
pause_and_end_when_back
stop_register
echo ok
