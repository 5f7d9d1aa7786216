# Helpers of the system tests of the factory test menu (sourced after
# kd7000_lib.sh): kd7000 -c in its factory state, walked with keys from the
# keypad simulator and read back from its text console on the frame buffer
# (console_text), the fakebin log and the files under the root.

CONSOLE_TEXT=$QV_BINARY_DIR/tests/factory/console_text
config=$ROOT/root/Config/FactoryConfig
fakebin_log=$ROOT/var/log/fakebin.log

# The screen as text lines, or with each line's cell colours (top, left,
# text, foregrounds, backgrounds, tab-separated).
screen() { "$CONSOLE_TEXT" "$ROOT/dev/fb0"; }
colours() { "$CONSOLE_TEXT" --colours "$ROOT/dev/fb0"; }
# shows REGEX: a whole line of the screen matches. shows_text TEXT: a whole
# line of the screen is this text. (The lines are matched by the shell
# itself, which starts no process for it: the tests look thousands of times.)
screen_lines() {
  mapfile -t SCREEN_LINES < <(screen)
  wait $!
}
shows() {
  local line
  screen_lines || return 1
  for line in "${SCREEN_LINES[@]}"; do [[ $line =~ ^($1)$ ]] && return 0; done
  return 1
}
shows_text() {
  local line
  screen_lines || return 1
  for line in "${SCREEN_LINES[@]}"; do [ "$line" != "$1" ] || return 0; done
  return 1
}
# regex TEXT: the text as an extended regular expression that matches it
# (regex_of leaves it in REGEX, without a process of its own).
regex_of() {
  local i c
  REGEX=
  for ((i = 0; i < ${#1}; i++)); do
    c=${1:i:1}
    case $c in
      [][\$*.^\\\(\){}\|+?]) REGEX+=\\$c ;;
      *) REGEX+=$c ;;
    esac
  done
}
regex() { regex_of "$1" && printf '%s\n' "$REGEX"; }
eval "lib_$(declare -f fail)"
fail() {
  echo "--- screen:" >&2
  screen >&2 || true
  echo "--- fakebin log:" >&2
  cat "$fakebin_log" >&2 || true
  lib_fail "$@"
}
# snapshot NAME: a PNG of the screen, kept in $QV_TEST_KEEP when it is set
# (named after the test script); prints its path.
snapshot() {
  convert -size 800x480 -depth 8 "bgra:$ROOT/dev/fb0" -alpha off "$ROOT/$1.png"
  [ -z "${QV_TEST_KEEP:-}" ] || cp "$ROOT/$1.png" "$QV_TEST_KEEP/$(basename "$0" .sh)_$1.png"
}

items=(
  "Run Automatic Tests."
  "Cal Hardware Clock Start."
  "Test Keypad."
  "Test Display."
  "Test Serial Ports."
  "Test W&M Switch."
  "Interface Board HW Test Terminal."
  "Test Ethernet."
  "Test WiFi."
  "Test CAN Bus."
  "Test USB Port."
  "Cal Hardware Clock Final."
  "Enable Application Functionality."
  "Reboot."
  "Enable Keypad Tester Functionality."
  "Enable CAN Bus Tester Functionality."
)
sd_items=(
  "Run Automatic Tests."
  "Run FTDI EEPROM Configuration Script."
  "Load eMMC with Production Firmware."
  "Enable Application Functionality."
  "Reboot."
  "Enable Keypad Tester Functionality."
  "Enable CAN Bus Tester Functionality."
)

# The highlighted item: the one menu line drawn on white.
highlighted() { colours | awk -F'\t' 'index($5, "7") { print substr($3, 8); exit }'; }
is_highlighted() { [ "$(highlighted)" = "$1" ]; }
# menu_is TITLE ITEM...: the whole screen is the menu with these item lines.
menu_is() {
  local title=$1
  shift
  [ "$(screen)" = "$(printf '%s\n' "$title" "$@" "Select Test:")" ]
}
# go_to ITEM [LIST]: moves the highlight to the item of the menu's list
# (the array named LIST, the sixteen items unless told).
go_to() {
  local -n list=${2:-items}
  local from=-1 to=-1 i now=
  # (a redraw may be under way: the highlight is there once it is done)
  wait_for 30 eval 'now=$(highlighted); [ -n "$now" ]' || fail "no item is highlighted"
  for i in "${!list[@]}"; do
    [ "${list[$i]}" = "$now" ] && from=$i
    [ "${list[$i]}" = "$1" ] && to=$i
  done
  [ "$from" -ge 0 ] && [ "$to" -ge 0 ] || fail "cannot go from '$now' to '$1'"
  while [ "$from" -lt "$to" ]; do key down; from=$((from + 1)); done
  while [ "$from" -gt "$to" ]; do key up; from=$((from - 1)); done
  wait_for 30 is_highlighted "$1" || fail "'$1' is not highlighted: '$(highlighted)'"
}
# status_is TEXT STATUS: a line "[STATUS] TEXT", STATUS PASS, FAIL or four
# blanks; status_colour TEXT STATUS: PASS in green, FAIL in red, blanks in
# white.
status_is() { regex_of "$1" && shows "\[$2\] $REGEX"; }
status_colour() {
  local digit
  case "$2" in PASS) digit=4 ;; FAIL) digit=2 ;; *) digit=7 ;; esac
  colours | awk -F'\t' -v t="[$2] $1" -v f="7$digit$digit$digit${digit}77" \
    '$3 == t && substr($4, 1, 7) == f { found = 1 } END { exit !found }'
}
expect_status() {
  wait_for 30 status_is "$1" "$2" || fail "'$1' does not show [$2]"
  wait_for 30 status_colour "$1" "$2" || fail "'$1': [$2] is not in its colour"
}
# yellow TEXT: a line of the screen is this text, yellow on black.
yellow() { colours | awk -F'\t' -v t="$1" '$3 == t && $4 ~ /^6+$/ && $5 ~ /^0+$/ { found = 1 } END { exit !found }'; }
fresh_screen() { truncate -s 0 "$ROOT/dev/fb0"; truncate -s $((800 * 480 * 4)) "$ROOT/dev/fb0"; }
stop_register() { kill -KILL "$KD_PID"; wait "$KD_PID" 2>/dev/null || true; KD_PID=; }

# fakebin_tools REGEX: the fakebin log's lines of the tools that match, in
# their order.
fakebin_tools() { grep -E -- "$1" "$fakebin_log" 2>/dev/null || true; }
# scenario TOOL LINE...: the answers of a fakebin tool from its next call
# on, a line a call (the last one holds for later calls).
scenario() {
  local tool=$1
  shift
  mkdir -p "$ROOT/var/lib/fakebin/scenario"
  printf '%s\n' "$@" >"$ROOT/var/lib/fakebin/scenario/$tool"
  rm -f "$ROOT/var/lib/fakebin/scenario/$tool.used"
}

# kd_start_logged [args...]: kd_start with mkdir, rmdir and cp first on the
# register's PATH, from $ROOT/logbin: each logs its command line to the
# fakebin log (as the stand-ins do) and then runs the real tool, so that the
# fakebin log holds the whole order of a test's steps. The script's own PATH
# stays as it is.
kd_start_logged() {
  local tool real
  mkdir -p "$ROOT/logbin"
  for tool in mkdir rmdir cp; do
    real=$(type -P "$tool")
    cat >"$ROOT/logbin/$tool" <<SCRIPT
#!/usr/bin/env bash
# (the stand-ins' own calls, such as mount's, are theirs, not the register's)
case "\$(tr '\\0' ' ' </proc/\$PPID/cmdline 2>/dev/null)" in
  *$(printf '%q' "$QV_SOURCE_DIR/sim/fakebin/")*) ;;
  *)
    line=$tool
    for arg in "\$@"; do printf -v arg ' %q' "\$arg"; line+=\$arg; done
    printf '%s\n' "\$line" >>$(printf '%q' "$fakebin_log")
    ;;
esac
exec $(printf '%q' "$real") "\$@"
SCRIPT
    chmod +x "$ROOT/logbin/$tool"
  done
  PATH=$ROOT/logbin:$PATH kd_start "$@"
}
# log_mark: remembers the fakebin log's length; logged_since: its lines since
# the mark, the root taken out of the paths. mkdir, rmdir and cp are logged
# only when started with kd_start_logged.
log_mark() { LOG_MARK=$(wc -l <"$fakebin_log" 2>/dev/null || echo 0); }
logged_since() { tail -n +$((LOG_MARK + 1)) "$fakebin_log" 2>/dev/null | sed "s|$ROOT||g"; }
# tools_since REGEX: the tool names of the lines since the mark that match,
# one line, in their order.
tools_since() { logged_since | grep -E -- "$1" | awk '{ print $1 }' | tr '\n' ' ' | sed 's/ $//'; }
# The USB stick's tools, as the USB test runs them.
usb_tools='^(lsblk|mkdir|mount|ls|sync|umount|rmdir|fsck)( |$)'

# The CAN test's screens. can_menu TX RX [EXIT]: the CAN test's menu with
# its two results, with the exit line unless EXIT is "no-exit".
can_menu() {
  local lines=("Test CAN Bus" "[$1] [1] Test CAN Bus TX" "[$2] [2] Test CAN Bus RX")
  [ "${3:-}" = no-exit ] || lines+=("[Backspace] Exit Test")
  [ "$(screen)" = "$(printf '%s\n' "${lines[@]}" "Select Test:")" ]
}
expect_can_menu() { wait_for 60 can_menu "$@" || fail "the CAN test's menu is not [$1] [$2] ${3:-}"; }
# test_frames N: the test frame (500#1E10203040506070) was on the bus N
# times or more, as the test's own can-dump saw it.
test_frames() { [ "$(can_frames | grep -cx '500#1E10203040506070')" -ge "$1" ]; }
# The dump's line of the test frame on the screen (candump's own format).
dump_line() { shows " *can0  $1   \[8\]  1E 10 20 30 40 50 60 70"; }

# auto_past_network_items: the automatic run through the network, CAN and USB
# items with the tools' default answers (no gateway, no WiFi network, no CAN
# bus, no stick): Ethernet, WiFi and the CAN transmit test fail and wait for
# Backspace, the CAN test's own menu too; the USB port fails and goes on by
# itself to the calibration's final reading.
auto_past_network_items() {
  # Ethernet: no gateway answers; the failure waits for Backspace.
  wait_for 60 eval 'shows "Test Ethernet" && shows "Failure\."' || fail "the Ethernet test did not fail"
  key backspace
  # WiFi: not associated; the failure and its hint wait for Backspace.
  wait_for 60 eval 'shows "Test WiFi" && shows "Failure\."' || fail "the WiFi test did not fail"
  wait_for 30 yellow "Without an antenna installed, the WiFi source must be within 3 ft of the board under test." \
    || fail "the WiFi test's hint is not yellow"
  key backspace
  # The CAN bus: the automatic sequence runs the transmit test first, whose
  # first send finds no bus: cansend's complaint is shown and the test waits
  # for the operator's Backspace; its failure ends the sequence at the CAN
  # test's own menu, before the receive test, and the menu waits for
  # Backspace too.
  wait_for 60 eval 'shows "Test CAN Bus TX" && screen | holds "^can-send: no CAN broker for can0"' \
    || fail "the CAN transmit test did not show the failed send"
  key backspace
  expect_can_menu FAIL "    "
  key backspace
}

# ---- The serial peers: the loop-back cables and the I/O board's terminal ----
SERIAL_LOOP=$QV_BINARY_DIR/sim/serial-loop/serial-loop
IO_BOARD_TERMINAL=$QV_SOURCE_DIR/tests/system/io_board_terminal.py
LOOP_PID=
TERMINAL_PID=
terminal_log=$ROOT/var/log/io_board_terminal.log
# cable_start: serial-loop with the factory's three pairs (COM0-COM1 with the
# modem lines crossed, COM0-COM2, COM1-COM3), steered through its socket.
cable_start() {
  (QV_ROOT=$ROOT exec "$SERIAL_LOOP" --root "$ROOT" --socket /run/serial-loop.sock --hold \
    /dev/ttyUSB0:/dev/ttyUSB1:crossed /dev/ttyUSB0:/dev/ttyUSB2 /dev/ttyUSB1:/dev/ttyUSB3 </dev/null 7>&-) \
    >"$ROOT/serial_loop.out" 2>&1 &
  LOOP_PID=$!
  wait_for 30 grep -qx ready "$ROOT/serial_loop.out" || fail "serial-loop did not start: $(cat "$ROOT/serial_loop.out")"
}
# terminal_start: io_board_terminal.py plays the I/O board on port 4.
terminal_start() {
  mkfifo "$ROOT/terminal.in"
  exec 9<>"$ROOT/terminal.in"
  python3 "$IO_BOARD_TERMINAL" "$ROOT" <&9 7>&- >"$ROOT/terminal.out" 2>&1 &
  TERMINAL_PID=$!
  wait_for 30 grep -qx ready "$ROOT/terminal.out" || fail "io_board_terminal.py did not start: $(cat "$ROOT/terminal.out")"
}
# board_sends TEXT: the board sends these bytes (Python escapes).
board_sends() { printf 'send %s\n' "$1" >&9; }
# board_got BYTES: the bytes the board got so far, in decimal.
board_got() { [ "$(tr '\n' ' ' <"$terminal_log" 2>/dev/null | sed 's/ $//')" = "$1" ]; }
# factory_peers_stop: ends the cable and the board (for the EXIT trap).
factory_peers_stop() {
  if [ -n "$LOOP_PID" ]; then kill "$LOOP_PID" 2>/dev/null || true; wait "$LOOP_PID" 2>/dev/null || true; fi
  if [ -n "$TERMINAL_PID" ]; then kill "$TERMINAL_PID" 2>/dev/null || true; wait "$TERMINAL_PID" 2>/dev/null || true; fi
  LOOP_PID=
  TERMINAL_PID=
}
