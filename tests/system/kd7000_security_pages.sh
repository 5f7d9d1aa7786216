#!/usr/bin/env bash
# The security page (96) and the factory setup page (97) of the real register
# (the probe build, kd7000_probe), against the board simulator and a host
# computer on COM1, the keys only as keypad frames. Judged from outside: the
# probe's tree dumps and log and the host's writes. One register run, from
# records that hold a pending dP shutdown and a maintenance key:
# 1. the dP shutdown screen is up; its F1 opens the security page in
#    shutdown mode: no Home and no Audit trail key, F3 reads as the way back
#    to the alarm and returns to it;
# 2. the seal closed (level 1): the setup menu's fourth row opens the
#    security page with Home and Audit trail and without Board update, the
#    maintenance key not shown; Ok edits the user key (the first row the level
#    may edit): as it leaves the factory the register has no user key, so a
#    key typed is refused in its editor with its error and is shown nowhere;
#    Down goes on to the factory key;
# 3. a wrong factory key stays in its editor; the day's key opens the factory
#    page over the security page, and a class-4 write by the host (the
#    smart-pump shutdown value) is taken; after F3 back to the security page
#    the same write gets 35 (the security level is too low);
# 4. the seal open (level 3): the open lock's keys, no Home, Board update
#    shown, the maintenance key shown as masks.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

READY="53 DetailedPumpAndPrint"
MAINTENANCE_KEY=4321
# shown SCREEN NAME: the view is in the dump and visible.
shown() { [ -n "$(view "$1" "$2")" ]; }
# The day's factory key as the register builds it: today's date in
# binary-coded decimal mixed with the calibration number (field 50, read by
# the host), a decimal of at most ten digits.
todays_key() {
  local cal packed
  cal=$((16#$(host_get 50)))
  packed=$(((16#$(date +%y) << 16) | (16#$(date +%m) << 8) | 16#$(date +%d)))
  echo $((((packed * 2654435761) & 0xFFFFFFFF) ^ ((cal * 40503 + 0x5A17) & 0xFFFFFFFF)))
}

meter_records
expect "the maintenance key and a pending dP shutdown" \
  "$(fields set 305 $MAINTENANCE_KEY 32726 COM2 32727 "Not Used" 32726 WF1 32727 "Not Used" 32759 1)" 0
fields seal
board_start --valves
run_register

echo "== 1. The security page from the dP shutdown screen"
wait_for 20 top_is dPShutDownScreen || fail "the dP shutdown screen is not on top: $(tail -n 3 "$history")"
key fn1
wait_for 20 top_is SecurityScreen0 || fail "F1 on the alarm did not open the security page: $(tail -n 3 "$history")"
dump
shown SecurityScreen0 Button1 && fail "Home shown in shutdown mode"
shown SecurityScreen0 Button5 && fail "Audit trail shown in shutdown mode"
expect "F3 in shutdown mode" "$(text_of SecurityScreen0 Button3)" "Alarm screen"
key fn3
wait_for 20 top_is dPShutDownScreen || fail "F3 did not return to the alarm: $(tail -n 3 "$history")"
dump
on_stack | holds SecurityScreen0 && fail "the security page stayed: $(on_stack)"
go_home

echo "== 2. Sealed: level 1"
key fn3
wait_for 20 top_is MenuScreen || fail "F3 did not open the main menu: $(tail -n 3 "$history")"
open_security_page
dump
expect "the heading" "$(text_of SecurityScreen0 Heading)" "Security"
expect "F1 sealed" "$(text_of SecurityScreen0 Button1)" "Home"
expect "F5" "$(text_of SecurityScreen0 Button5)" "Audit trail"
shown SecurityScreen0 Button4 && fail "Board update shown with the seal closed"
grep -qF "text=\"$MAINTENANCE_KEY\"" "$tree" && fail "the maintenance key is shown at level 1"
key ok
wait_for 20 top_is FieldEditScreen || fail "Ok opened no editor: $(tail -n 3 "$history")"
dump
grep -qF 'text="User key' "$tree" || fail "the first row level 1 may edit is not the user key"
type_digits 1234
key ok
refused() { dump && grep -qF 'FieldEditScreen top' "$tree" && grep -q 'ErrorMessage.*text="[^ "]' "$tree"; }
wait_for 20 refused || fail "a user key with none set did not stay in the editor with its error: $(on_stack)"
grep -qF '1234' "$tree" && fail "the key typed is shown: $(grep -F 1234 "$tree")"
key fn5
wait_for 20 top_is SecurityScreen0 || fail "the editor did not close: $(tail -n 3 "$history")"
dump
expect "the user key's row" "$(row_of SecurityScreen0 7)" "User key:="
grep -qF '1234' "$tree" && fail "the key typed is shown on the page: $(grep -F 1234 "$tree")"

echo "== 3. The factory key"
key down
key ok
wait_for 20 top_is FieldEditScreen || fail "Ok on the factory key opened no editor: $(tail -n 3 "$history")"
dump
grep -qF 'text="Factory key' "$tree" || fail "Down from the user key is not the factory key"
type_digits 12345
key ok
wait_for 20 refused || fail "a wrong key did not stay in the editor with its error: $(on_stack)"
grep -q SecurityScreen1 "$history" && fail "a wrong key opened the factory page"
key fn5
wait_for 20 top_is SecurityScreen0 || fail "the editor did not close: $(tail -n 3 "$history")"
key ok
wait_for 20 top_is FieldEditScreen || fail "Ok on the factory key opened no editor: $(tail -n 3 "$history")"
type_digits "$(todays_key)"
key ok
wait_for 20 top_is SecurityScreen1 || fail "the day's key did not open the factory page: $(tail -n 3 "$history")"
dump
on_stack | tail -n 2 | holds -x '96 SecurityScreen0' || fail "the factory page is not over the security page: $(on_stack)"
expect "the factory page's heading" "$(text_of SecurityScreen1 Heading)" "Factory setup"
expect "a class-4 write at the factory level" "$(host_set 366 0032)" 00
key fn3
wait_for 20 top_is SecurityScreen0 || fail "F3 did not return to the security page: $(tail -n 3 "$history")"
expect "a class-4 write after the factory page" "$(host_set 366 0033)" 23

echo "== 4. The seal open: level 3"
board status 0x800 >/dev/null
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode: state $(hex_word registerState)"
keys_open() { dump && ! shown SecurityScreen0 Button1 && shown SecurityScreen0 Button4; }
wait_for 20 keys_open || fail "Home or Board update as with the seal closed: $(view SecurityScreen0 Button1)"
expect "F4" "$(text_of SecurityScreen0 Button4)" "Board update"
key_shown() { dump && [ "$(row_of SecurityScreen0 6 | cut -d= -f2)" = "${MAINTENANCE_KEY//?/*}" ]; }
wait_for 20 key_shown || fail "the maintenance key is not shown masked at level 3: $(row_of SecurityScreen0 6)"
grep -qF "text=\"$MAINTENANCE_KEY\"" "$tree" && fail "the maintenance key is shown in clear"
stop_register
echo "kd7000_security_pages: ok"
