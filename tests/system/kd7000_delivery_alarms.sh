#!/usr/bin/env bash
# The active-delivery screens of the real register (the probe build,
# kd7000_probe) when a delivery is stopped by something other than the
# driver, against the board simulator with its flow valves, keys only as
# keypad frames from the keypad simulator. Judged from outside: the probe's
# tree dumps and log, the board's request log and the record image (where
# the UIState word, field 32759, is kept).
# 1. The smart pump (its service activated): the board's air sensor reports
#    air, and ten seconds into the delivery the pump shuts down: the error
#    dialog 288 opens and UIState bits 4-7 read 0x10. Resume on the
#    large-digit screen asks for the maintenance key (305) and sends nothing;
#    after the right key the delivery resumes once as the screen regains the
#    focus (one start command) and the bits read 0x40; the delivery's end
#    clears them.
# 2. A water-sensor alarm (the I/O board's analog input, its loop current
#    falling below 4 mA) ends a delivery while the large-digit screen blinks
#    the active errors: with an end prompt configured, the end prompt's
#    editor (field 422) never opens.
# 3. The register killed (SIGKILL) in the middle of a delivery and started
#    again at once: the delivery screen on top reads the power-fail text.
# 4. A delivery paused by the water sensor (its alarm takes back the mark
#    that the delivery's end prompts are to follow) and then ended by an
#    alarm (a pulser fault) while a delivery screen is on top, once with the
#    large-digit screen and once with the detailed screen: the errors that
#    begin to blink there bring the end prompt's editor, and the answered
#    prompt closes the delivery.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

# colour_of SCREEN NAME: a view's colour (#RRGGBBAA), by the probe library's
# view.
colour_of() { view "$1" "$2" | sed -nE 's/.* color=(#[0-9A-F]{8}).*/\1/p'; }
keep() { [ -z "${QV_TEST_KEEP:-}" ] || convert -size 800x480 -depth 8 "bgra:$ROOT/dev/fb0" "$QV_TEST_KEEP/kd7000_delivery_alarms_$1.png"; }
commands_after() { commands_since "$1" | cut -d' ' -f2 | tr '\n' ' '; }
# The smart-pump bits of UIState (bits 4-7) as the record image holds the
# word (the host's request for field 32759 is refused: 0x21).
pump_bits() {
  local v
  v=$(image uiState)
  [ -n "$v" ] || fail "the record image's UIState cannot be read"
  printf 0x%02X $((v & 0xF0))
}
pump_bits_are() { [ "$(pump_bits)" = "$1" ]; }
delivery_open() { bit_set registerState $ACTIVE && [ "$(board_valves)" = $((S1 | S2)) ]; }
paused() { bit_set registerState $((ACTIVE | PAUSED)); }
closed() { bit_clear registerState $ACTIVE; }
# polls_after N COUNT: the board has been polled COUNT times after request N.
polls_after() { [ "$(requests "select(.n > $1 and .request == \"get_delivery_values\") | .n" | wc -l)" -ge "$2" ]; }
FULL=FullDelivery
READY=DetailedPumpAndPrint
editors() { grep -c '^FieldEditScreen' "$history" || true; }

# A meter of 10 pulses a litre, litres, both valves at high flow, no ticket
# required (F5 reads End), no setup before a start, the host allowed beside
# the keypad (351), the maintenance key 1234, the smart pump's service
# activated. The board's air sensor reads 0: air.
meter_records
fields poke valveLogicType 1
expect "litres, no ticket, no setup, the host, the maintenance key" \
  "$(fields set 38 Litres 37 No 436 No 351 "Pump and Print Allowed" 305 1234)" 0
expect "the smart pump's service" "$(fields service 9 0)" 0
fields poke status 0
fields seal
board_start --valves
board flow 20 >/dev/null
board lowflow 0 >/dev/null
run_register
wait_for 20 top_is $READY || fail "the ready screen is not on top: $(tail -n 3 "$history")"

echo "== 1. the smart pump"
# Read before the start: the pump shuts down 10 s into the delivery, which on
# a busy machine may come before a look at the flowing delivery.
expect "the smart-pump bits before the delivery" "$(pump_bits)" 0x00
key fn5
wait_for 30 delivery_open || fail "F5 started no delivery: state $(hex_word registerState), valves $(board_valves)"
# The large-digit screen opens, and the shutdown's dialog may already stand
# over it on a busy machine.
full_or_shutdown() { top_is $FULL || top_is "ErrorScreen 288"; }
wait_for 30 full_or_shutdown || fail "the large-digit screen is not on top: $(tail -n 3 "$history")"
wait_for 60 top_is "ErrorScreen 288" || fail "no smart-pump shutdown: $(tail -n 3 "$history"), state $(hex_word registerState)"
wait_for 30 paused || fail "the shutdown did not pause: state $(hex_word registerState)"
wait_for 20 pump_bits_are 0x10 || fail "the smart-pump bits after the shutdown: $(pump_bits)"
keep shutdown
key ok
wait_for 20 top_is $FULL || fail "Ok did not close the shutdown dialog: $(tail -n 3 "$history")"
n=$(last_n)
key fn4
wait_for 20 top_is FieldEditScreen || fail "Resume did not ask for the maintenance key: $(tail -n 3 "$history")"
expect "the commands of Resume while the key is asked" "$(commands_after "$n")" ""
keep key_asked
for k in 49 50 51 52; do key $k; done
key ok
wait_for 30 flowing || fail "the right key did not resume: state $(hex_word registerState), $(tail -n 3 "$history")"
wait_for 20 top_is $FULL || fail "the large-digit screen is not on top again: $(tail -n 3 "$history")"
wait_for 20 pump_bits_are 0x40 || fail "the smart-pump bits after the resume: $(pump_bits)"
m=$(last_n)
wait_for 30 polls_after "$m" 10 || fail "the board is not polled"
expect "the commands of the resume" "$(commands_after "$n")" "0 "
keep resumed
# The board's air sensor still reads air: 10 s after the resume the pump shuts
# down again, which a busy machine may reach first. Its dialog is answered;
# End is pressed once, on the large-digit screen.
end_sent=0
end_delivery() {
  closed && return 0
  if top_is "ErrorScreen 288"; then key ok; return 1; fi
  if [ $end_sent = 0 ] && top_is $FULL; then key fn5; end_sent=1; fi
  return 1
}
wait_for 60 end_delivery || fail "F5 did not end the delivery: state $(hex_word registerState)"
wait_for 30 top_is $READY || fail "the delivery screens stayed after the end: $(tail -n 3 "$history")"
wait_for 20 pump_bits_are 0x00 || fail "the smart-pump bits after the end: $(pump_bits)"
stop_register

echo "== 2. the water sensor"
# The smart pump's service deactivated; the I/O board's analog input serves
# the water sensor and ends a delivery when its loop current stays below 4 mA
# for more than a second. One end prompt, "Odometer". The loop current 12 mA.
expect "the smart pump's service off" "$(fields service 9 1)" 0
expect "the water sensor, an end prompt" "$(fields set 307 8 315 Error 359 1 421 Odometer)" 0
board adc 12 >/dev/null
run_register
wait_for 20 top_is $READY || fail "the ready screen is not on top: $(tail -n 3 "$history")"
key fn5
wait_for 30 delivery_open || fail "F5 started no delivery: state $(hex_word registerState), valves $(board_valves)"
wait_for 30 top_is $FULL || fail "the large-digit screen is not on top: $(tail -n 3 "$history")"
editors_before=$(editors)
# An active error (the board's clock fault): the large-digit screen's status
# line turns red and blinks the errors.
board status 0x1 >/dev/null
blinking() { dump && [ "$(colour_of $FULL StatusRect)" = "#FF0000FF" ]; }
wait_for 30 blinking || fail "the status line does not show the errors: $(colour_of $FULL StatusRect) '$(text_of $FULL StatusText)'"
keep blinking
n=$(last_n)
board adc 2 >/dev/null
ended() { bit_set registerState $FINISHED; }
wait_for 30 ended || fail "the water sensor did not end the delivery: state $(hex_word registerState)"
wait_for 30 top_is WaterSensorShutDownScreen || fail "no water-sensor alarm: $(tail -n 3 "$history")"
keep alarm
# Twenty polls later no end prompt has opened.
wait_for 30 polls_after "$n" 20 || fail "the board is not polled"
expect "end prompts after the alarm" "$(editors)" "$editors_before"
# The delivery waits, ending, until the alarm is acknowledged: Ok asks for
# the maintenance key (a current fault), and the end prompt follows the
# acknowledgement of the ended delivery (the alarm screen's rule); each
# editor is answered as it comes to the top ("7" the prompt, 1234 the key),
# and the delivery closes.
bit_set registerState $((ACTIVE | ENDING)) || fail "the alarm's delivery: state $(hex_word registerState)"
key ok
wait_for 20 top_is FieldEditScreen || fail "the alarm did not ask for the maintenance key: $(tail -n 3 "$history")"
answered=
for _ in 1 2 3; do
  wait_for 20 top_is FieldEditScreen || break
  dump
  label=$(text_of FieldEditScreen FieldLabel)
  if [ "$label" = "Enter Odometer:" ]; then
    answered="${answered}prompt "
    key 55
  else
    answered="${answered}key "
    for k in 49 50 51 52; do key $k; done
  fi
  key ok
  gone() { dump && [ "$(text_of FieldEditScreen FieldLabel)" != "$label" ]; }
  wait_for 20 gone || fail "the editor '$label' stays: $(on_stack | tr '\n' ,)"
  top_is FieldEditScreen || break
done
echo "after the alarm, answered: $answered"
wait_for 30 closed || fail "the alarm's delivery stays open: state $(hex_word registerState)"
wait_for 30 top_is $READY || fail "the delivery screens stayed: $(tail -n 12 "$history" | tr "\n" " "), stack $(dump; on_stack | tr "\n" ,) state $(hex_word registerState)"
stop_register

echo "== 3. killed in the middle of a delivery"
# The water sensor's service off again, the clock fault gone.
expect "no water sensor" "$(fields set 307 0)" 0
board status 0 >/dev/null
board adc 12 >/dev/null
run_register
wait_for 20 top_is $READY || fail "the ready screen is not on top: $(tail -n 3 "$history")"
key fn5
wait_for 30 delivery_open || fail "F5 started no delivery: state $(hex_word registerState), valves $(board_valves)"
wait_for 30 top_is $FULL || fail "the large-digit screen is not on top: $(tail -n 3 "$history")"
kd_stop KILL 10
# The supervisor saves the RAM disk's image to flash after the kill, where
# the next start reads it (a kill may cut a save short: the files go as they
# are). The records get the stamp of now, and the sandbox's clock is held at
# that stamp while the register starts again, so that the restart is within
# the 15 s from the last stamp to the start-up's look at the clock however
# long a busy machine takes to start it (a start-up of several seconds here
# came past 15 s on a machine five times as busy).
rm -f "$ROOT"/var/ramdisk-backup/QVRKxCal.*
cp "$ROOT"/mnt/ramdisk/QVRKxCal.* "$ROOT"/var/ramdisk-backup/
stamp=$(date +%s)
fields poke lastTime "$stamp"
printf 'hold %d\n' "$stamp" >"$ROOT/var/lib/wall_clock_offset"
rm -f "$ROOT"/mnt/ramdisk/QVRKxCal.*
kd_start -c
wait_for 20 started || fail "the main loop did not start again"
on_delivery() { top_is $FULL || top_is DetailedPumpAndPrintDelivery; }
wait_for 30 on_delivery || fail "no delivery screen after the restart: $(tail -n 6 "$history" | tr "\n" " "), stack $(dump; on_stack | tr "\n" ,) state $(hex_word registerState)"
power_fail_text() {
  local top
  top=$(grep -v -e '^flash ' -e '^error: ' "$history" | tail -n 1)
  dump && [ "$(text_of "$top" StatusText)" = "Stopped by a power failure" ]
}
wait_for 30 power_fail_text || fail "the status after the restart: '$(text_of "$(tail -n 1 "$history")" StatusText)'"
keep power_fail
stop_register

echo "== 4. an alarm's end after a water-sensor pause"
# The I/O board's analog input serves the water sensor: its value is the
# loop current less 4 mA (0 at 4 mA, 16 at 20 mA), and its first trigger
# pauses a delivery at once when the value is above 12. One end prompt,
# "Odometer". The loop current 12 mA (a value of 8), no board fault. The
# delivery the kill left open is forgotten.
expect "the water sensor's pause trigger, an end prompt" \
  "$(fields set 307 8 315 Error 359 1 416 0 319 0 320 16 310 1 311 Above 312 12 313 "Stop Delivery" 421 Odometer)" 0
fields poke registerState 0
board status 0 >/dev/null
board adc 12 >/dev/null
run_register
wait_for 20 top_is $READY || fail "the ready screen is not on top: $(tail -n 3 "$history")"
DETAILED=DetailedPumpAndPrintDelivery
# The ready screen takes the start once its start key is yellow.
fb_pixel() { od -An -tx1 -j $((($2 * 800 + $1) * 4)) -N3 "$ROOT/dev/fb0" | awk '{ print toupper($3 $2 $1) }'; }
start_offered() { [ "$(fb_pixel 790 470)" = FFFF00 ]; }
for screen in $FULL $DETAILED; do
  echo "-- $screen on top"
  wait_for 20 start_offered || fail "the start key is not offered (pixel $(fb_pixel 790 470))"
  key fn5
  wait_for 30 delivery_open || fail "F5 started no delivery: state $(hex_word registerState), valves $(board_valves), $(tail -n 3 "$history" | tr "\n" " ")"
  wait_for 30 top_is $FULL || fail "the large-digit screen is not on top: $(tail -n 3 "$history")"
  if [ $screen = $DETAILED ]; then
    key fn1
    wait_for 20 top_is $DETAILED || fail "F1 did not uncover the detailed screen: $(tail -n 3 "$history")"
  fi
  # 18 mA, a value of 14: the pause, and the water sensor's alarm over the
  # delivery screen.
  board adc 18 >/dev/null
  wait_for 30 paused || fail "the water sensor did not pause the delivery: state $(hex_word registerState)"
  wait_for 30 top_is WaterSensorShutDownScreen || fail "no water-sensor alarm: $(tail -n 3 "$history")"
  board adc 12 >/dev/null
  # Ok acknowledges the alarm (the maintenance key first, when it asks for
  # it); the delivery screen is on top again, the delivery paused.
  key ok
  for _ in 1 2; do
    wait_for 20 eval 'top_is $screen || top_is FieldEditScreen' || fail "Ok left the alarm: $(tail -n 3 "$history")"
    top_is FieldEditScreen || break
    for k in 49 50 51 52; do key $k; done
    key ok
    wait_for 20 eval '! top_is FieldEditScreen' || fail "the maintenance key's editor stays: $(tail -n 3 "$history")"
  done
  wait_for 20 top_is $screen || fail "the alarm did not return to $screen: $(tail -n 3 "$history")"
  paused || fail "the acknowledged delivery: state $(hex_word registerState)"
  editors_before=$(editors)
  # A pulser fault ends the delivery; its errors blink on the screen on top
  # and the end prompt's editor follows the finished delivery.
  board status 0x2 >/dev/null
  wait_for 30 bit_set registerState $FINISHED || fail "the pulser fault did not end the delivery: state $(hex_word registerState)"
  prompt_asked() { [ "$(editors)" -gt "$editors_before" ] && dump && [ "$(text_of FieldEditScreen FieldLabel)" = "Enter Odometer:" ]; }
  wait_for 30 prompt_asked || fail "no end prompt after the alarm's end on $screen: $(tail -n 3 "$history"), state $(hex_word registerState)"
  keep "prompt_$screen"
  key 55
  key ok
  wait_for 30 closed || fail "the alarm's delivery stays open: state $(hex_word registerState)"
  wait_for 30 top_is $READY || fail "the delivery screens stayed: $(tail -n 6 "$history" | tr "\n" " ")"
  board_sets status 0
done
stop_register
echo "kd7000_delivery_alarms: ok"
