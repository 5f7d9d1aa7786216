#!/usr/bin/env bash
# The outputs pages (70, 72) and the deadman setup (47) of the real register
# (the probe build, kd7000_probe), against the board simulator with its
# sensor board and a host computer on COM1, the keys only as keypad frames.
# Judged from outside: the probe's tree dumps and log, and the simulator's
# log of requests. One register run, from records with an analog trigger of
# the I/O board's analog input ("Pressure") and an inventory trigger of the
# tank "Diesel", both on D-Out3 of the I/O board, and D-In3 as the deadman
# input; the seal open:
# 1. page 70 (the ring's fourth page, Right three times from the first):
#    D-Out3's row shows the analog input's alarm, not the tank's, and Down
#    and Up pass over it;
# 2. D-Out2 set to Deadman in its list editor; F5 (shown now) opens the
#    deadman setup of D-Out2, where the warning setting's editor takes
#    Oscillate and goes on to its time, 500 ms; the setup shows both;
# 3. the analog trigger moved to the sensor board (output board 2): page 72
#    shows the alarm on D-Out13 (row 7), and page 70's D-Out3 now shows the
#    tank's;
# 4. the seal closed, a delivery the host starts: the board's deadman
#    warning (status 0x1000) brings D-Out2's blink request with 500; its
#    expiry (0x2000) closes the flow valves.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

# step KEY SCREEN: the key, then a wait until the selection of SCREEN moved.
step() {
  local was
  dump
  was=$(selected_row "$2")
  key "$1"
  moved() { dump && [ "$(selected_row "$2")" != "$was" ]; }
  wait_for 20 moved "$@" || fail "$1 did not move the selection on $2: $(rows_of "$2")"
}
# choose TEXT: Down in the open list until TEXT is
# highlighted (the list takes keys only a moment after it opens), then Ok.
highlighted() { dump && choices | holds -xF "$1 [selected]"; }
list_open() { dump && [ -n "$(choices)" ]; }
choose() {
  local i j was
  wait_for 20 list_open || fail "no list is open: $(tail -n 3 "$history")"
  for ((i = 0; i < 40; i++)); do
    highlighted "$1" && break
    was=$(choices | grep ' \[selected\]$' || true)
    key down
    # The list takes no keys in its first moments: a press it dropped is
    # given again once the highlight has stayed for three seconds.
    for ((j = 0; j < 60; j++)); do
      dump
      [ "$(choices | grep ' \[selected\]$' || true)" != "$was" ] && break
      sleep 0.05
    done
  done
  highlighted "$1" || fail "the list did not come to $1: $(choices | tr '\n' '|')"
  key ok
}
# on_page CLASS: a wait until CLASS is on top.
on_page() { wait_for 20 top_is "$1" || fail "$1 is not on top: $(tail -n 3 "$history")"; }

meter_records
fields poke numSDXBoards 1
fields poke sdxNode0 249
expect "the triggers, the deadman input, no printer" \
  "$(fields set 317 Pressure 310 1 311 Below 392 "I/O Board" 314 D-Out3 \
    370 1 371 0 372 Diesel 394 1 395 Above 398 "I/O Board" 399 D-Out3 \
    32739 "D-In3 ChC" 32740 Deadman 32742 D-Out2 32743 "Not Used" \
    32726 COM2 32727 "Not Used" 37 No)" 0
board_start --valves --sensor
board status 0x800 >/dev/null
run_register
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode: state $(hex_word registerState)"

echo "== 1. Page 70: the alarm on D-Out3"
wait_for 20 top_is MenuScreen || fail "the main menu is not on top in calibration mode: $(tail -n 3 "$history")"
key up
key ok
on_page SetupScreen
for ((i = 0; i < 4; i++)); do key down; done
key ok
on_page IOScreen0
key right
on_page IOScreen1
key right
on_page IOScreen2
key right
on_page IOScreen3
dump
expect "page 70's heading" "$(text_of IOScreen3 Heading)" "I/O setup 4 of 7"
expect "row 6" "$(row_of IOScreen3 6)" "D-Out3:=Pressure - Alarm"
step down IOScreen3
step down IOScreen3
expect "the selection on D-Out2" "$(selected_row IOScreen3)" 5
step down IOScreen3
expect "Down past the alarm" "$(selected_row IOScreen3)" 7
step up IOScreen3
expect "Up past the alarm" "$(selected_row IOScreen3)" 5
[ -z "$(view IOScreen3 Button5)" ] || fail "F5 shown on D-Out2 before it is the deadman's"

echo "== 2. D-Out2 as the deadman, its warning oscillating"
key ok
choose Deadman
on_page IOScreen3
deadman_key() { dump && [ -n "$(view IOScreen3 Button5)" ]; }
wait_for 20 deadman_key || fail "F5 not shown on the deadman output: $(rows_of IOScreen3)"
expect "D-Out2" "$(row_of IOScreen3 5)" "D-Out2:=Deadman"
expect "F5" "$(text_of IOScreen3 Button5)" "Deadman"
key fn5
on_page DeadmanSetup
dump
expect "the setup's heading row" "$(text_of DeadmanSetup HeaderText)" "I/O board D-Out2"
step down DeadmanSetup
expect "the warning setting selected" "$(selected_row DeadmanSetup)" 3
key ok
choose Oscillate
wait_for 20 top_is FieldEditScreen || fail "Oscillate did not go on to the time: $(tail -n 3 "$history")"
for ((i = 0; i < 5; i++)); do key backspace; done
type_digits 500
key ok
on_page DeadmanSetup
warning_shown() { dump && [ "$(row_of DeadmanSetup 3 | cut -d= -f2)" = "Oscillate - 500" ]; }
wait_for 20 warning_shown || fail "the warning setting is not shown with its time: $(rows_of DeadmanSetup)"
key fn3
on_page IOScreen3
key fn3
on_page SetupScreen

echo "== 3. The analog trigger on the sensor board"
probe set 310 0 392 2
key ok
on_page IOScreen0
key left
on_page IOScreen6
key left
on_page IOScreen5
dump
expect "page 72's row 7" "$(row_of IOScreen5 7)" "D-Out13:=Pressure - Alarm"
expect "page 72's row 5" "$(row_of IOScreen5 5)" "D-Out11:=Not Used"
key left
on_page IOScreen4
key left
on_page IOScreen3
dump
expect "page 70's row 6" "$(row_of IOScreen3 6)" "D-Out3:=Diesel - Alarm"
key fn3
on_page SetupScreen

echo "== 4. The deadman in a delivery"
board status 0 >/dev/null
wait_for 30 bit_clear registerState $CALIBRATION || fail "calibration mode stays: state $(hex_word registerState)"
go_home
expect "start" "$(host_command 0)" 00
wait_for 30 flowing || fail "the delivery does not flow: state $(hex_word registerState)"
n=$(last_n)
board_sets status 0x1000
blinked() { [ "$(blinks_since "$n" | wc -l)" -ge "$1" ]; }
wait_for 30 blinked 1 || fail "no blink request for the warning"
expect "the warning's blink request (output, time)" "$(blinks_since "$n" | sed -n 1p | cut -d' ' -f2-)" "1 500"
board_sets status 0x2000
held() { [ "$(board_valves)" = 0 ]; }
wait_for 30 held || fail "the flow valves stay open after the deadman expired"
expect "the blink requests (output, time)" "$(blinks_since "$n" | cut -d' ' -f2- | tr '\n' '|')" "1 500|1 0|1 0|"
board_sets status 0
expect "end" "$(host_command 2)" 00
wait_for 30 bit_clear registerState $ACTIVE || fail "the host's end: $(hex_word registerState)"
stop_register
echo "kd7000_io_outputs: ok"
