#!/usr/bin/env bash
# Deliveries of the real register started, paused and ended by a host
# computer (command request 0x24: 0 start, 1 pause, 2 end), against the board
# simulator with its flow valves; the screens begin the host's prompted
# starts (the probe build, whose log shows a refused start's error screen)
# and the screens' stand-in reports the end prompts done. Judged from
# outside: the board's requests, the record image, the host's reads, the
# screens shown and the message log.
# One register run carries the deliveries one after the other:
# 1. a gross preset of 100.0 L with the slow-down 10.0 L before it: high flow
#    on S1 and S2, S2 alone from 90.0 L, the valves closed at the board's
#    preset, the end command only after a second without change, the shift
#    totals, the overshoot and the sale number (999999 -> 1);
# 2. no flow: a delivery left at 2.5 L (below the no-flow start quantity of
#    4 L) stays open; past 4 L it ends by itself, not before the no-flow time
#    of 5 s has passed since the last change;
# 3. a start during a delivery is a resume; opening the seal during the
#    delivery ends it, and calibration mode follows;
# 4. in calibration mode a delivery past 4 L without flow does not end by
#    itself and advances no sale number; the host ends it, and closing the
#    seal leaves calibration mode;
# 5. a two-stage valve (valve logic 0) and the same preset: solenoid 1 alone
#    at high flow, solenoid 2 alone from the slow-down point, through which
#    the delivery flows on by itself to the preset, and both closed there.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

# A meter of 10 pulses a litre (a pulse is 0.1 L), litres, valve logic 1
# (high flow opens S1 and S2), the slow-down 10.0 L before a preset, the last
# sale number 999999, no printer and no ticket required (so none is owed),
# the seal closed.
meter_records
fields poke s1Close 100
fields poke valveLogicType 1
fields poke saleNumber 999999
expect "litres and no printer" "$(fields set 38 Litres 32726 COM2 32727 "Not Used" 37 No)" 0
fields seal
# The liquid flows only by the pulses the test gives while the valves are
# open at high flow; at low flow (S2 alone) it runs at 0.01 L/s besides, which
# would take more than a quarter of an hour over the last 10.0 L before a
# preset: the preset is reached by the test's pulses, once the test has seen
# each step, however slowly the machine runs.
board_start --valves
board flow 0 >/dev/null
board lowflow 0.1 >/dev/null
run_register

gross_qty() { # the delivery's gross quantity as the host reads it (field 2)
  local v
  v=$(host_get 2)
  echo $((0x$v))
}
qty_is() { [ "$(gross_qty)" = "$1" ]; }
closed() { bit_clear registerState $ACTIVE && bit_set registerState $FINISHED; }
# valve_moves N: the valve settings the board was told after request N, each
# change once: "N SETTING GROSSQTY" (S1|S2 bits of the setting).
valve_moves() {
  local n mask setting qty v last=
  while read -r n mask setting qty; do
    ((mask & (S1 | S2))) || continue
    v=$((setting & (S1 | S2)))
    [ "$v" = "$last" ] || echo "$n $v $qty"
    last=$v
  done < <(outputs_since "$1")
}
# start_flowing WHAT: the host's start, the delivery open and its valves
# open; n is the last request to the board before it.
start_flowing() {
  n=$(last_n)
  expect "$1: start" "$(host_command 0)" 00
  wait_for 30 flowing || fail "$1 does not flow: state $(hex_word registerState)"
}
# stays_open_without_flow WHAT: nothing flows for more than the no-flow time
# of 5 s (the register has stamped the image 7 s after now) and the delivery
# is still open.
stays_open_without_flow() {
  local t0
  t0=$(date +%s)
  stamped() { [ "$(image lastTime)" -ge $((t0 + 7)) ] 2>/dev/null; }
  wait_for 30 stamped || fail "the register stopped stamping the image"
  bit_clear registerState $((END_REQUEST | ENDING | NO_FLOW_END)) && bit_set registerState $ACTIVE ||
    fail "$1 ended: $(hex_word registerState)"
}

# --- 1. A gross preset ------------------------------------------------------
expect "a gross preset of 100.0" "$(host_set 5 "$(be32 1000)")" 00
start_flowing "the preset delivery"
expect "start-error screens" "$(start_errors)" 0
# 90.0 L at high flow reach the slow-down point; once S2 alone is open,
# 15.0 L come at once: the board stops past its preset, and the register
# learns the overshoot from it.
board pulses 900 >/dev/null
on_s2() { valve_moves "$n" | cut -d' ' -f2 | holds -x $((S2)); }
wait_for 30 on_s2 || fail "no low flow: $(valve_moves "$n" | tr '\n' ,)"
board pulses 150 >/dev/null
wait_for 30 closed || fail "the preset delivery did not end: state $(hex_word registerState)"

read -r open_n open_valves open_qty < <(valve_moves "$n" | sed -n 1p)
read -r low_n low_valves low_qty < <(valve_moves "$n" | sed -n 2p)
read -r shut_n shut_valves shut_qty < <(valve_moves "$n" | sed -n 3p)
expect "valve moves" "$(valve_moves "$n" | wc -l)" 3
expect "high flow opens" "$open_valves" $((S1 | S2))
expect "then" "$low_valves" $((S2))
[ "$low_qty" -ge 900 ] || fail "S2 alone at $low_qty, before 90.0 L"
expect "then" "$shut_valves" 0
final=$(board_value grossQty)
expect "the valves closed at the quantity the board stopped at" "$shut_qty" "$final"
ack=$(first_poll_with "$n" '(.status / 1073741824 | floor) % 2 == 1')
[ -n "$ack" ] && [ "$ack" -lt "$shut_n" ] || fail "the valves closed (request $shut_n) before the board's preset ($ack)"
presets_n=$(requests "select(.n > $n and .request == \"get_delivery_presets\") | .n" | sed -n 1p)
[ -n "$presets_n" ] && [ "$presets_n" -lt "$shut_n" ] || fail "the overshoot was not asked for before the close"
# The board's run command at the start; its end command once, a second or
# more after the last change of the quantity, on the board's clock.
expect "commands" "$(commands_since "$n" | cut -d' ' -f2 | tr '\n' ' ')" "0 2 "
end_n=$(commands_since "$n" | awk '$2 == 2 { print $1 }')
last_change=$(first_poll_with "$n" ".grossQty == $final")
quiet=$(($(ms_of "$end_n") - $(ms_of "$last_change")))
[ "$quiet" -ge 980 ] || fail "the end command came $quiet ms after the last change of the quantity"

expect "the register-state word" "$(hex_word registerState)" 0x000408C0
read -r want_os want_rate < <(board record presets | sed 's/^ok //' | jq -r '"\(.grossOSQty) \(.grossOSFlowRate)"')
[ "$want_os" -gt 0 ] || fail "the board reports no overshoot"
expect "the overshoot" "$(image grossOSQty) $(image grossOSFlowRate)" "$want_os ${want_rate#-}"
expect "the gross shift total" "$(host_get 13)" "$(be32 "$final")"
expect "the net shift total" "$(host_get 14)" "$(be32 "$final")"
expect "the shift's deliveries" "$(host_get 15)" "$(be32 1)"
expect "the sale number after 999999" "$(host_get 22)" "$(be32 1)"
expect "the delivery's meter lines" "$(meter_lines | grep -E '^Delivery (is beginning|is ending|has ended)\.$' | tr '\n' '|')" \
  "Delivery is beginning.|Delivery is ending.|Delivery has ended.|"

# --- 2. No flow ---------------------------------------------------------------
# From here on the liquid flows only by the pulses the test gives.
board lowflow 0 >/dev/null
expect "a no-flow time of 5 s" "$(host_set 25 "$(be16 5)")" 00
expect "no preset" "$(host_get 5)" "$(be32 0)"
start_flowing "the delivery without flow"
board pulses 25 >/dev/null
wait_for 30 qty_is 25 || fail "the register does not see 2.5 L"
stays_open_without_flow "a delivery below the no-flow start quantity"
board pulses 30 >/dev/null
wait_for 30 closed || fail "the delivery without flow did not end: state $(hex_word registerState)"
expect "the register-state word" "$(hex_word registerState)" 0x00040100
read -r shut_n shut_valves _ < <(valve_moves "$n" | sed -n 2p)
expect "the valves closed" "$shut_valves" 0
last_change=$(first_poll_with "$n" ".grossQty == 55")
quiet=$(($(ms_of "$shut_n") - $(ms_of "$last_change")))
[ "$quiet" -ge 4980 ] || fail "the no-flow end came $quiet ms after the last change of the quantity"
expect "the sale number" "$(host_get 22)" "$(be32 2)"
# No automatic end while the next delivery waits paused.
expect "no no-flow time" "$(host_set 25 "$(be16 0)")" 00

# --- 3. A resume, and the seal opened during a delivery ------------------------
start_flowing "the third delivery"
board pulses 50 >/dev/null
wait_for 30 qty_is 50 || fail "the register does not see 5.0 L"
expect "pause" "$(host_command 1)" 00
paused() { bit_set registerState $PAUSED && [ "$(board_valves)" = 0 ]; }
wait_for 30 paused || fail "the host's pause: state $(hex_word registerState), valves $(board_valves)"
beginnings=$(meter_count "Delivery is beginning.")
n=$(last_n)
expect "a start during the delivery" "$(host_command 0)" 00
resumed() { flowing; }
wait_for 30 resumed || fail "the start during the delivery did not resume it: state $(hex_word registerState)"
expect "start-error screens after the resume" "$(start_errors)" 0
expect "the board's command" "$(commands_since "$n" | cut -d' ' -f2 | tr '\n' ' ')" "0 "
expect "the valves" "$(valve_moves "$n" | cut -d' ' -f2)" $((S1 | S2))
expect "the sale number after the resume" "$(host_get 22)" "$(be32 3)"
expect "the quantity after the resume" "$(gross_qty)" 50
expect "the beginnings" "$(meter_count "Delivery is beginning.")" "$beginnings"

board status 0x800 >/dev/null
in_calibration() { bit_set registerState $CALIBRATION; }
wait_for 30 in_calibration || fail "no calibration mode after the seal opened: state $(hex_word registerState)"
expect "the delivery ended first" "$(meter_count "Delivery has ended.")" 3
ended_at=$(grep -n 'Delivery has ended\.' "$MESSAGES" | tail -n 1 | cut -d: -f1)
entered_at=$(grep -n 'Entering calibration mode\.' "$MESSAGES" | tail -n 1 | cut -d: -f1)
[ -n "$entered_at" ] && [ "$ended_at" -lt "$entered_at" ] || fail "calibration mode came before the delivery's end"
expect "the register-state word in calibration mode" "$(hex_word registerState)" 0x80040000

# --- 4. A delivery in calibration mode ------------------------------------------
expect "a no-flow time of 5 s" "$(host_set 25 "$(be16 5)")" 00
totals="$(host_get 13) $(host_get 14) $(host_get 15)"
start_flowing "the calibration delivery"
board pulses 50 >/dev/null
wait_for 30 qty_is 50 || fail "the register does not see 5.0 L"
stays_open_without_flow "a delivery in calibration mode"
expect "end" "$(host_command 2)" 00
# Calibration mode records no end of flow (no totals): the delivery closes
# without REG_DELIVERY_FINISHED.
wait_for 30 bit_clear registerState $ACTIVE || fail "the host's end did not close the calibration delivery: state $(hex_word registerState)"
expect "the sale number in calibration mode" "$(host_get 22)" "$(be32 3)"
expect "the shift totals in calibration mode" "$(host_get 13) $(host_get 14) $(host_get 15)" "$totals"
expect "the board's commands" "$(commands_since "$n" | cut -d' ' -f2 | tr '\n' ' ')" "0 2 "
expect "the register-state word" "$(hex_word registerState)" 0x80000000
board status 0 >/dev/null
out_of_calibration() { bit_clear registerState $CALIBRATION; }
wait_for 30 out_of_calibration || fail "calibration mode stays after the seal closed"
grep -q 'Exiting calibration mode\.' "$MESSAGES" || fail "no line for the end of calibration mode"

# --- 5. A two-stage valve -------------------------------------------------------
# Valve logic 0, "Two-Stage Preset Valve": high flow opens solenoid 1 alone,
# and from the slow-down point 10.0 L before the preset of 100.0 solenoid 2
# alone carries the flow, 1 L/s of its own (10 pulses a second). The test's
# pulses bring the delivery to 95.0 L; the second stage's flow takes it to
# the preset, where the board stops it. The valve logic is a
# weights-and-measures setting: the seal is opened for it and closed again.
board status 0x800 >/dev/null
wait_for 30 in_calibration || fail "no calibration mode after the seal opened: state $(hex_word registerState)"
expect "a two-stage valve" "$(host_set 284 00)" 00
board status 0 >/dev/null
wait_for 30 out_of_calibration || fail "calibration mode stays after the seal closed"
expect "a gross preset of 100.0" "$(host_set 5 "$(be32 1000)")" 00
board lowflow 10 >/dev/null
start_flowing "the two-stage delivery"
board pulses 850 >/dev/null
wait_for 30 qty_is 850 || fail "the register does not see 85.0 L"
expect "the valves before the slow-down point" "$(valve_moves "$n" | cut -d' ' -f2 | tr '\n' ' ')" "$((S1)) "
board pulses 100 >/dev/null
wait_for 60 closed || fail "the two-stage delivery did not end at its preset: state $(hex_word registerState), valves $(valve_moves "$n" | tr '\n' ,)"
read -r low_n low_valves low_qty < <(valve_moves "$n" | sed -n 2p)
read -r shut_n shut_valves shut_qty < <(valve_moves "$n" | sed -n 3p)
expect "the valve moves: solenoid 1, solenoid 2, closed" "$(valve_moves "$n" | cut -d' ' -f2 | tr '\n' ' ')" \
  "$((S1)) $((S2)) 0 "
[ "$low_qty" -ge 900 ] && [ "$low_qty" -lt 1000 ] || fail "solenoid 2 alone at $low_qty, not between the slow-down point and the preset"
slow=$(first_poll_with "$n" '(.status / 268435456 | floor) % 2 == 1')
[ -n "$slow" ] && [ "$slow" -lt "$low_n" ] || fail "solenoid 2 opened (request $low_n) before the board's slow-down point ($slow)"
[ "$shut_qty" -ge 1000 ] || fail "the valves closed at $shut_qty, before the preset"
ack=$(first_poll_with "$n" '(.status / 1073741824 | floor) % 2 == 1')
[ -n "$ack" ] && [ "$ack" -lt "$shut_n" ] || fail "the valves closed (request $shut_n) before the board's preset ($ack)"
expect "the valves closed at the quantity the board stopped at" "$shut_qty" "$(board_value grossQty)"

stop_register
echo ok
