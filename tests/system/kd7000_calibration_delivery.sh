#!/usr/bin/env bash
# The calibration delivery screen (37) of the real register (the probe
# build, kd7000_probe), against the board simulator with the seal open: the
# register in calibration mode, a delivery started by the host, the screen
# pushed by the main menu that calibration mode opened. Its figure
# follows the meter and its flow rate the board's at a set flow; F5 as a
# keypad frame ends the run, and the end writes
# its debug line twice to the message log (the debug type on) and closes the
# screen, leaving the main menu that calibration mode opened. Judged from
# outside: the probe's tree dumps and log, the register-state word, the
# board's request log and the message log.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

# view NAME: the dump's line of the first view NAME inside the calibration
# screen; text_of, font_of: its text and font.
view() {
  awk -v name="\"$1\"" '
    /^  [^ ]/ { inside = $1 ~ "(^|::)CalibrationDelivery$"; next }
    inside && $2 == name { print; exit }' "$tree"
}
text_of() { view "$1" | sed -nE 's/.* text="([^"]*)".*/\1/p'; }
font_of() { view "$1" | sed -nE 's/.* font=([^ ]*).*/\1/p'; }
shows() { dump && [ "$(text_of "$1")" = "$2" ]; }
END_LINE="End of Delivery detected from status in EW!"
end_lines() { grep -cF -- "$END_LINE" "$MESSAGES" 2>/dev/null || true; }
MENU="53 DetailedPumpAndPrint
82 MenuScreen top"

# A meter of 10 pulses a litre, litres, no printer; the message log's debug
# type (log type 5) on; the seal opened on the board: calibration mode.
meter_records
expect "litres, no printer, debug lines on" "$(fields set 38 Litres 32726 COM2 32727 "Not Used" 37 No 32761 5 32765 Yes)" 0
board_start --valves
board flow 0 >/dev/null
board lowflow 0 >/dev/null
board status 0x800 >/dev/null
run_register
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode with the seal open: $(hex_word registerState)"
wait_for 20 stack_is "$MENU" || fail "calibration mode did not open the menu: $(on_stack)"

echo "== the run"
n=$(last_n)
expect "the host's start" "$(host_command 0)" 00
wait_for 30 flowing || fail "the calibration delivery does not flow: state $(hex_word registerState)"
wait_for 20 stack_is "${MENU% top}
37 CalibrationDelivery top" || fail "the menu did not push 37: $(on_stack) $(tail -n 3 "$history")"
board pulses 123 >/dev/null
wait_for 20 shows CalibDeliveryTotal 12.300 || fail "the figure does not follow the meter: '$(text_of CalibDeliveryTotal)'"
expect "the figure's font" "$(font_of CalibDeliveryTotal)" QVRResourcesFontDelivDataXL
expect "the status" "$(text_of StatusText)" "Calibration delivery active"
expect "the keys" "$(for b in 3 4 5; do printf '%s|' "$(text_of Button$b)"; done)" "Stop Delivery|Resume|End Delivery|"
expect "no end line before the end" "$(end_lines)" 0
# A run at a set flow, as a calibration or linearisation at a flow rate is
# made: 10 pulses a second are 60.0 L/min, read under the flow rate's name.
expect "the flow rate without flow" "$(text_of Text7) $(text_of Text8)" "FLOW RATE 0.0 L/min"
board flow 10 >/dev/null
wait_for 20 shows Text8 "60.0 L/min" || fail "the flow rate at 60.0 L/min: '$(text_of Text8)', the board's $(board_value flowRate)"
[ -z "${QV_TEST_KEEP:-}" ] || convert -size 800x480 -depth 8 "bgra:$ROOT/dev/fb0" "$QV_TEST_KEEP/kd7000_calibration_delivery.png"

echo "== the end"
key fn5
wait_for 30 bit_clear registerState $ACTIVE || fail "F5 did not end the run: state $(hex_word registerState)"
expect "the board's commands" "$(commands_since "$n" | cut -d' ' -f2 | tr '\n' ' ')" "0 2 "
wait_for 20 stack_is "$MENU" || fail "37 did not close: $(on_stack)"
wait_for 20 eval '[ "$(end_lines)" = 2 ]' || fail "the end's debug lines: $(end_lines)"
grep -F -- "$END_LINE" "$MESSAGES" | holds "OnDeliveryUpdate()" || fail "no end line of the update"
grep -F -- "$END_LINE" "$MESSAGES" | holds "DeliveryEnded()" || fail "no end line of the close"
expect "the times 37 came on top" "$(grep -c '^CalibrationDelivery' "$history")" 1

stop_register
echo ok
