#!/usr/bin/env bash
# The diagnostics valve test page (61) of the real register (the probe
# build, kd7000_probe), against the board simulator with its flow valves and
# a host computer on COM1, the keys only as keypad frames. Judged from
# outside: the probe's tree dumps and log, the words of the record image and
# the board simulator's request log and values. One register run, the valve
# logic digital, no sensor board and the CAN service off (page 6 of 7):
# 1. the seal open: the main menu's Diagnostics row and Left twice open 61;
#    F5 is Start on yellow. F5 arms the test and starts a delivery: the
#    board is sent the valve parameters with the test enabled and the run
#    command; F5 turns to End on red; while the test runs F3, Left and Right
#    give the test-in-progress message (56) and Home, hidden with the seal
#    open, nothing. End has the board close S1; its flow runs down and
#    stops, the register measures both valve times (shown above 0), ends the
#    delivery, and F5 is Start again;
# 2. a start the board refuses with 99: the start error with its code, F5
#    still Start, nothing run. A delivery started by the host while the page
#    shows turns F5 to End on red, and F5 ends it;
# 3. the seal closed: F5 grey, and neither its press nor its release sends
#    the board anything or opens anything; a delivery started by the host
#    turns the grey F5 to End, and Home (shown again) gives the message too.
# The simulated board stops its flow at once on a pause, so a paused
# delivery gives the valve test no closing time here: whether a test left
# armed by a refused start would end a later paused delivery is judged on
# the GUI rig, which drives the register's measuring step itself.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

MENU="53 DetailedPumpAndPrint
82 MenuScreen"
YELLOW='#FFFF00FF'
RED='#FF0000FF'
GREY='#323232FF'
BLACK='#000000FF'
WHITE='#FFFFFFFF'
START="Start $BLACK $YELLOW"
END="End Delivery $WHITE $RED"
START_GREY="Start $BLACK $GREY"
END_GREY="End Delivery $BLACK $GREY"

on_page() { page_is DiagScreen6; }
# f5_look: F5 on the page in the last dump, "CAPTION TEXTCOLOUR BACKGROUND".
colour_of() { view DiagScreen6 "$1" | sed -nE 's/.* color=(#[0-9A-F]{8}).*/\1/p'; }
f5_look() { echo "$(text_of DiagScreen6 Button5) $(colour_of Button5) $(colour_of Button5Background)"; }
# f5_shown LOOK: in a fresh dump the page is on top with F5 in that look.
f5_shown() { on_page && [ "$(f5_look)" = "$1" ]; }
# message_after KEY: the key gives the test-in-progress message over the
# page, which Ok closes. The message's own line in the probe's log is waited
# for, counted: the line of the one before may still be the log's last when
# a dump already shows the page back on top (the probe answers a dump before
# it logs a new top screen, in the same step).
messages() { grep -c '^ConfirmationScreen 56$' "$history" || true; }
message_after() {
  local before
  before=$(messages)
  key "$1"
  message_shown() { [ "$(messages)" -gt "$before" ] && top_is "ConfirmationScreen 56"; }
  wait_for 20 message_shown || fail "$1 during a delivery: $(tail -n 3 "$history")"
  dump
  expect "the screen under the message" "$(on_stack | tail -n 2 | sed -n 1p)" "61 DiagScreen6"
  key ok
  wait_for 20 on_page || fail "Ok did not close the message: $(on_stack)"
}
# The valve times' rows (4 and 5) in a fresh dump, "OPEN CLOSE" in seconds.
seconds_of() { row_of DiagScreen6 "$1" | sed -nE 's/.*=([0-9.]+) sec$/\1/p'; }
times() { dump && echo "$(seconds_of 4) $(seconds_of 5)"; }
times_above_0() {
  local t
  t=$(times)
  awk -v o="${t% *}" -v c="${t#* }" 'BEGIN { exit !(o > 0 && c > 0) }'
}
# The valve parameters the board was sent after request N: their test flag.
valve_flags_since() { requests "select(.n > $1 and .request == \"set_valve_params\") | .members.valveTestEnable"; }
valve_params_sent() { [ -n "$(valve_flags_since "$1")" ]; }
valves_closed() { [ "$(board_valves)" = 0 ]; }
# The top screens the probe logged after line N of its log.
screens_since() { tail -n +$(($1 + 1)) "$history" | grep -v -e '^flash ' -e '^error: ' || true; }

# A meter of 10 pulses a litre, litres, no delivery ticket, the digital
# valve; the board's valves fitted, S1 alone letting the flow through, which
# runs on for 2 s after the valves close (long enough for the register's
# polling to see it); the seal open.
meter_records
expect "litres, no ticket" "$(fields set 38 Litres 37 No)" 0
fields poke valveLogicType 2
board_start --valves
board flow 50 >/dev/null
board lowflow 0 >/dev/null
board rundown 2000 >/dev/null
board status 0x800 >/dev/null
run_register
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode with the seal open: $(hex_word registerState)"
wait_for 20 stack_is "$MENU top" || fail "calibration mode did not open the menu: $(on_stack)"

echo "== 1. ($SECONDS s) The test"
open_diagnostics
key left
wait_for 20 page_is DiagScreen7 || fail "Left did not open 62: $(on_stack)"
key left
wait_for 20 on_page || fail "Left did not open 61: $(on_stack)"
expect "the heading" "$(text_of DiagScreen6 Heading)" "Diagnostics 6/7"
expect "the sub-title" "$(text_of DiagScreen6 SubTitle)" "Digital valve test"
wait_for 10 f5_shown "$START" || fail "F5 with the seal open: $(f5_look)"

n=$(last_n)
key fn5
wait_for 30 valve_params_sent "$n" || fail "F5 sent no valve parameters: $(tail -n 3 "$history")"
expect "the valve test enabled" "$(valve_flags_since "$n")" 0
wait_for 30 flowing || fail "the test's delivery does not flow: state $(hex_word registerState)"
expect "the board's commands" "$(commands_since "$n" | cut -d' ' -f2 | tr '\n' ' ')" "0 "
wait_for 20 f5_shown "$END" || fail "F5 during the test: $(f5_look); $(on_stack)"
[ -z "${QV_TEST_KEEP:-}" ] || probe png /var/run/valve_test_running.png
for k in fn3 left right; do message_after $k; done
# Home, hidden with the seal open, does nothing. F5 is End: the board is
# told to close the valves, its flow runs down and stops, and the register
# ends the delivery with both times measured.
screens=$(wc -l <"$history")
key fn1
n=$(last_n)
key fn5
wait_for 20 valves_closed || fail "End left the valves open: $(board_valves)"
wait_for 30 bit_clear registerState $ACTIVE || fail "End did not end the test: $(hex_word registerState)"
expect "the board's commands" "$(commands_since "$n" | cut -d' ' -f2 | tr '\n' ' ')" "2 "
expect "the screens over the page since Home" "$(screens_since "$screens" | grep -vx DiagScreen6 || true)" ""
wait_for 20 f5_shown "$START" || fail "F5 after the test: $(f5_look); $(on_stack)"
wait_for 20 times_above_0 || fail "the valve times: $(times)"
echo "-- the valve times: $(times)"

echo "== 2. ($SECONDS s) A refused start; a delivery started by the host"
n=$(last_n)
expect "the refusal" "$(board fault result 1 99 code=0x31)" ok
key fn5
wait_for 20 top_is "ErrorScreen 99" || fail "the refused start: $(tail -n 3 "$history")"
dump
expect "the title" "$(text_of ErrorScreen Title)" "The delivery could not be started."
key ok
wait_for 20 f5_shown "$START" || fail "after the refusal: $(f5_look); $(on_stack)"
bit_clear registerState $ACTIVE || fail "a delivery after the refusal: $(hex_word registerState)"
expect "the board's commands after the refusal" "$(commands_since "$n")" ""

n=$(last_n)
expect "the host's start" "$(host_command 0)" 00
wait_for 30 flowing || fail "the host's delivery does not flow: state $(hex_word registerState)"
wait_for 20 f5_shown "$END" || fail "F5 during the host's delivery: $(f5_look); $(on_stack)"
key fn5
wait_for 30 bit_clear registerState $ACTIVE || fail "F5 did not end the host's delivery: $(hex_word registerState)"
expect "the board's commands" "$(commands_since "$n" | cut -d' ' -f2 | tr '\n' ' ')" "0 2 "
wait_for 20 f5_shown "$START" || fail "F5 after the host's delivery: $(f5_look); $(on_stack)"

echo "== 3. ($SECONDS s) The seal closed"
board status 0 >/dev/null
wait_for 30 bit_clear registerState $CALIBRATION || fail "the seal did not close: $(hex_word registerState)"
# The seal closed prints the calibration ticket under its progress dialog.
wait_for 60 f5_shown "$START_GREY" || fail "F5 with the seal closed: $(f5_look); $(on_stack)"
# The grey F5, then Left: once the page Left opens is on top, F5 has been
# handled; it sent nothing and opened nothing.
n=$(last_n)
screens=$(wc -l <"$history")
key fn5
key left
wait_for 20 page_is DiagScreen4 || fail "Left did not open 59: $(on_stack)"
expect "the grey F5's requests" "$(changes_since "$n" | tr '\n' ' ')$(valve_flags_since "$n")" ""
expect "the screens since the grey F5" "$(screens_since "$screens")" "DiagScreen4"
key right
wait_for 20 f5_shown "$START_GREY" || fail "Right did not open 61 again: $(f5_look); $(on_stack)"
expect "the host's start" "$(host_command 0)" 00
wait_for 30 f5_shown "$END_GREY" || fail "F5 during a delivery with the seal closed: $(f5_look)"
message_after fn1
expect "the host's end" "$(host_command 2)" 00
wait_for 30 bit_clear registerState $ACTIVE || fail "the host's end: $(hex_word registerState)"
wait_for 20 f5_shown "$START_GREY" || fail "F5 after the delivery: $(f5_look); $(on_stack)"

stop_register
echo "kd7000_valve_test: ok ($SECONDS s)"
