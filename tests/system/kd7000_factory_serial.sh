#!/usr/bin/env bash
# The serial-port loop-back tests and the interface-board terminal of the
# factory test menu: kd7000 -c in its factory state, its ports 0-3 joined by
# the loop-back cable sim/serial-loop (COM0-COM1 with the modem lines
# crossed, COM0-COM2, COM1-COM3), port 4 played by io_board_terminal.py as
# the I/O board's own hardware test. Read back from the screen (console_text,
# a PNG), the cable's counts and line files, and the bytes the board got:
# - no cable: COM0's error, a key, and the item FAILs (never the blank of a
#   pair not run);
# - RS-485 COM0<->COM2 held by the cable: still blank with 200 packets, PASS
#   with 202;
# - RS-485 COM1<->COM3: one corrupted byte fails it for good while later
#   blocks arrive right; a partial block, garbage on the line and a cut
#   mid-pass count their errors, and the test goes on;
# - RS-232 COM0<->COM1, lines crossed: both RTS lines toggle, PASS; both
#   lines low once the ports are closed; with the cable cut it fails, and
#   kd7000 lives through four rounds of the supervisor's count;
# - the terminal: a blank to start, the board's text in green, ESC "B@" and
#   ESC "D3" change nothing, ESC at the end of the input is no command, OK
#   goes as 13 and Backspace as "x", ESC "D1" passes; without ESC "D" the
#   result is blank;
# - the automatic run: the serial menu stops at the first pair, which a
#   corrupted byte fails, and the terminal gets "0".
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/factory_probe_lib.sh"

trap 'factory_peers_stop; cleanup' EXIT

# ---- The cable ----
# cable CMD...: one command to the cable's socket; its answer. cable_do
# CMD...: a command that must answer "ok".
cable() { printf '%s\n' "$*" | socat -t 30 - "UNIX-CONNECT:$ROOT/run/serial-loop.sock"; }
cable_do() {
  local answer
  answer=$(cable "$@")
  [ "$answer" = ok ] || fail "the cable answered '$answer' to '$*'"
}
rts_is() { [ "$(cat "$ROOT/run/serial/$1" 2>/dev/null)" = "RTS=$2" ]; }
# both_lines_toggle: each RTS line file of COM0 and COM1 is seen low and
# high twice over (sampled every millisecond: a line is high only while its
# block crosses).
both_lines_toggle() {
  python3 - "$ROOT/run/serial/ttyUSB0" "$ROOT/run/serial/ttyUSB1" <<'PY'
import sys, time
files = sys.argv[1:]
last = {f: None for f in files}
changes = {f: 0 for f in files}
end = time.monotonic() + 60
while time.monotonic() < end and min(changes.values()) < 4:
    for f in files:
        try:
            text = open(f).read()
        except OSError:
            continue
        if text in ("RTS=0\n", "RTS=1\n") and text != last[f]:
            if last[f] is not None:
                changes[f] += 1
            last[f] = text
    time.sleep(0.001)
print(" ".join("%s:%d" % (f.rsplit("/", 1)[1], changes[f]) for f in files))
sys.exit(0 if min(changes.values()) >= 4 else 1)
PY
}

# ---- The loop-back test's screen ----
# loop_counts: "PACKETS ERRORS1 ERRORS2" as the screen shows them. The test
# redraws its counts after every pass: a look that catches a line half drawn
# looks again.
loop_counts() {
  local try counts
  for try in 1 2 3 4 5 6 7 8 9 10; do
    counts=$(screen | awk '/^# Packets: [0-9]+$/ { p = $3 } /^TXD-> Errors: [0-9]+$/ { e1 = $3 }
      /^<-TXD Errors: [0-9]+$/ { e2 = $3 } END { if (p != "" && e1 != "" && e2 != "") print p, e1, e2 }')
    [ -z "$counts" ] || { echo "$counts"; return 0; }
  done
  return 1
}
packets() { local p; read -r p _ < <(loop_counts); echo "${p:-0}"; }
# loop_is TITLE STATUS PACKETS ERRORS1 ERRORS2: the test's screen shows
# this, a status or count given as "-" being any.
loop_is() {
  local p e1 e2
  if [ "$2" = - ]; then shows "\[(    |PASS|FAIL)\] $(regex "$1")" || return 1; else status_is "$1" "$2" || return 1; fi
  read -r p e1 e2 < <(loop_counts) || return 1
  { [ "$3" = - ] || [ "$p" = "$3" ]; } && { [ "$4" = - ] || [ "$e1" = "$4" ]; } \
    && { [ "$5" = - ] || [ "$e2" = "$5" ]; }
}
packets_reach() { [ "$(packets)" -ge "$1" ]; }
# settled TITLE: the errors stop growing once the fault is over: the counts
# a few passes on are the counts ten passes later.
settled() {
  local start e1 e2 later1 later2
  start=$(packets)
  wait_for 60 packets_reach $((start + 6)) || fail "$1: the packets stopped at $(packets)"
  read -r _ e1 e2 < <(loop_counts)
  wait_for 60 packets_reach $((start + 26)) || fail "$1: the packets stopped at $(packets)"
  read -r _ later1 later2 < <(loop_counts)
  [ "$later1 $later2" = "$e1 $e2" ] || fail "$1: the errors went on from $e1 $e2 to $later1 $later2"
}
errors() { local e1 e2; read -r _ e1 e2 < <(loop_counts); echo "$e1 $e2"; }
# port_error PORT: the error of a port that cannot be opened.
port_error() { shows "Error: call to serial_port_startup\($1\) failed!  Serial port may be in use\."; }
# serial_menu TITLE STATUS1 STATUS2 STATUS3: the serial menu with its title
# line (status field and text) and the results of its three items.
serial_menu() {
  local title=$1
  [ "$(screen)" = "$(printf '%s\n' "$title" "[$2] [1] RS232 COM0<->COM1" "[$3] [2] RS485 COM0<->COM2" \
    "[$4] [3] RS485 COM1<->COM3" "[Backspace] Exit Test" "Select Test:")" ]
}
expect_serial_menu() {
  wait_for 60 serial_menu "$@" || fail "the serial menu is not '$1' with [$2] [$3] [$4]"
}

# ---- The I/O board's terminal ----
expect_board_got() { wait_for 30 board_got "$1" || fail "the board got '$(tr '\n' ' ' <"$terminal_log")', not '$1'"; }
# green TEXT: a line of the screen is this text, green on black.
green() { colours | awk -F'\t' -v t="$1" '$3 == t && $4 ~ /^4+$/ && $5 ~ /^0+$/ { found = 1 } END { exit !found }'; }

echo "== the menu, in the factory state"
printf 'STATE=FACTORY TEST\n' >"$config"
# Port 4 belongs to the terminal's I/O board here.
board_stop
kd_start -c
wait_for 30 is_highlighted "Run Automatic Tests." || fail "the menu is not shown"
go_to "Test Serial Ports."
key ok
expect_serial_menu "[    ] Test Serial Ports" "    " "    " "    "

echo "== no cable: COM0's error, a FAIL"
key 49
wait_for 30 eval 'port_error 0 && shows "RS232 COM0<->COM1"' || fail "COM0's error is not shown"
screen | holds "Packets" && fail "the test ran without its port"
key ok
expect_serial_menu "[    ] Test Serial Ports" FAIL "    " "    "

echo "== RS485 COM0<->COM2: blank after 100 passes, PASS after 101"
cable_start
# The cable holds the 101st block from COM0, then the 102nd from COM2, each
# byte 200 ms: the reads wait 500 ms, so the pass pauses with no error.
cable_do hold 'ttyUSB0>ttyUSB2' 51200 200
key 50
wait_for 120 loop_is "RS485 COM0<->COM2" "    " 200 0 0 || fail "200 packets do not show with a blank status"
expect "the blocks from COM2" "$(cable count 'ttyUSB2>ttyUSB0')" 51200
cable_do hold 'ttyUSB2>ttyUSB0' 512 200
cable_do hold 'ttyUSB0>ttyUSB2' off
wait_for 60 loop_is "RS485 COM0<->COM2" PASS 202 0 0 || fail "202 packets do not PASS"
expect_status "RS485 COM0<->COM2" PASS
cable_do hold 'ttyUSB2>ttyUSB0' off
key backspace
expect_serial_menu "[    ] Test Serial Ports" FAIL PASS "    "

echo "== RS485 COM1<->COM3: a corrupted byte fails for good; faults on the line"
key 51
wait_for 60 eval 'loop_is "RS485 COM1<->COM3" - - 0 0 && packets_reach 4' || fail "the test does not run"
cable_do corrupt 'ttyUSB1>ttyUSB3' 700
wait_for 60 loop_is "RS485 COM1<->COM3" FAIL - 1 0 || fail "the corrupted byte is not one error from COM1"
expect_status "RS485 COM1<->COM3" FAIL
settled "after the corrupted byte"
loop_is "RS485 COM1<->COM3" FAIL - 1 0 || fail "the counts moved after the corrupted byte: $(loop_counts)"
# A partial block from COM3: an error that way (two when the lost bytes
# span two blocks).
cable_do drop 'ttyUSB3>ttyUSB1' 100
wait_for 60 eval 'loop_is "RS485 COM1<->COM3" FAIL - 1 1 || loop_is "RS485 COM1<->COM3" FAIL - 1 2' \
  || fail "the partial block is not an error from COM3: $(loop_counts)"
settled "after the partial block"
# Garbage on COM3's line: at most one block is wrong.
read -r e1 e2 < <(errors)
cable_do garbage ttyUSB3 300
settled "after the garbage"
read -r g1 g2 < <(errors)
[ "$g1" -le $((e1 + 1)) ] && [ "$g2" = "$e2" ] || fail "garbage on COM3 gave the errors $g1 $g2 after $e1 $e2"
# The cable cut mid-pass: each way counts errors until it is joined again.
cable_do cut ttyUSB1-ttyUSB3
wait_for 60 eval 'read -r c1 c2 < <(errors); [ "$c1" -ge $((g1 + 1)) ] && [ "$c2" -ge $((g2 + 1)) ]' \
  || fail "the cut cable counts no errors both ways: $(loop_counts)"
cable_do join ttyUSB1-ttyUSB3
settled "after the cable was joined"
expect_status "RS485 COM1<->COM3" FAIL
kill -0 "$KD_PID" || fail "kd7000 ended"
key backspace
expect_serial_menu "[    ] Test Serial Ports" FAIL PASS FAIL

echo "== RS232 COM0<->COM1, lines crossed: the RTS lines toggle, PASS"
key 49
wait_for 30 loop_is "RS232 COM0<->COM1" - - - - || fail "the RS-232 test did not start"
toggles=$(both_lines_toggle) || fail "the RTS lines do not toggle: $toggles"
wait_for 120 loop_is "RS232 COM0<->COM1" PASS - 0 0 || fail "the RS-232 test does not PASS"
snapshot rs232_pass
key backspace
expect_serial_menu "[    ] Test Serial Ports" PASS PASS FAIL
rts_is ttyUSB0 0 && rts_is ttyUSB1 0 || fail "the RTS lines are not low once the ports are closed"

echo "== RS232 COM0<->COM1, cable cut: FAIL, and kd7000 lives under the supervisor's count"
cable_do cut ttyUSB0-ttyUSB1
key 49
wait_for 60 loop_is "RS232 COM0<->COM1" FAIL - - - || fail "the cut cable does not FAIL"
supervise 4 restart
read -r c1 c2 < <(errors)
[ "$c1" -ge 2 ] && [ "$c2" -ge 2 ] || fail "the cut cable counted $c1 $c2 errors in four rounds"
cable_do join ttyUSB0-ttyUSB1
key backspace
expect_serial_menu "[    ] Test Serial Ports" FAIL PASS FAIL
key backspace
expect_status "Test Serial Ports." FAIL

echo "== the terminal: the board's text in green, its result PASS"
terminal_start
go_to "Interface Board HW Test Terminal."
key ok
expect_board_got "32"
board_sends '\x1bA\x1bB4Hello board\x1bB@, still green'
wait_for 30 green "Hello board, still green" || fail "the board's text is not green on a cleared screen"
key ok
key backspace
expect_board_got "32 13 120"
# ESC at the end of what the board sent is no command: the byte after it,
# sent once the key that follows came back, is text.
board_sends '\x1bD1\n\rY\x1b'
wait_for 30 shows_text "Y" || fail "the second line is not shown"
key 49
expect_board_got "32 13 120 49"
board_sends 'Z'
wait_for 30 green "YZ" || fail "the byte after a lone ESC was taken as a command"
snapshot terminal
png=$ROOT/terminal.png
top=$(colours | awk -F'\t' '$3 == "Hello board, still green" { print $1 }')
band=$(convert "$png" -crop "800x14+0+$top" +repage -format %c histogram:info:)
grep -qi "#00FF00" <<<"$band" && ! grep -qi "#FFFFFF" <<<"$band" || fail "the PNG's text is not green: $band"
board_sends '\x1bD3\x1bE'
expect_status "Interface Board HW Test Terminal." PASS

echo "== the terminal: no ESC D, no result"
key ok
expect_board_got "32 13 120 49 32"
board_sends 'No result\x1bE'
expect_status "Interface Board HW Test Terminal." "    "

echo "== the automatic run stops the serial menu at the first FAIL"
go_to "Run Automatic Tests."
key ok
wait_for 60 eval 'shows "Cal Hardware Clock Start" && shows "Failure\."' || fail "the clock start did not fail"
key backspace
wait_for 60 shows '\[(    |PASS)\] Test Keypad \(Auto\)' || fail "the automatic run did not reach the keypad test"
key backspace
wait_for 30 shows '.*[0-9]+% Brightness.*' || fail "the automatic run did not reach the display test"
key backspace
wait_for 60 eval 'loop_is "RS232 COM0<->COM1" - - 0 0 && packets_reach 4' || fail "the automatic run did not start COM0<->COM1"
cable_do corrupt 'ttyUSB0>ttyUSB1' 700
wait_for 60 loop_is "RS232 COM0<->COM1" FAIL - 1 0 || fail "the corrupted byte does not fail COM0<->COM1"
key backspace
expect_serial_menu "[FAIL] Test Serial Ports" FAIL "    " "    "
key backspace
# The terminal in the automatic run gets "0".
expect_board_got "32 13 120 49 32 48"
board_sends '\x1bD1\x1bE'
auto_past_network_items
wait_for 60 eval 'shows "Error: Must perform Cal Hardware Clock Start first\." && shows "Failure\."' \
  || fail "the automatic run did not reach the clock's final reading"
key backspace
wait_for 60 eval 'is_highlighted "Cal Hardware Clock Final." && shows "Test Main Menu"' \
  || fail "the automatic run did not stop at the last test"
expect_status "Test Serial Ports." FAIL
expect_status "Interface Board HW Test Terminal." PASS
snapshot automatic
stop_register
echo ok
