#!/usr/bin/env bash
# The Bluetooth page (111) of the real register (the probe build,
# kd7000_probe) against the fake Nimbrel (sim/nimbrel), the keys only as
# keypad frames. Judged from outside: the fake's log of the command lines it
# got, the probe's tree dumps and PNGs, and the records. One register run,
# with a service on the Bluetooth port, on the second WiFi port and FTP on
# the first Ethernet port, Bluetooth in use, WiFi Direct (the cleared
# records' mode), the seal closed:
# 1. the main menu's wireless row opens 111 over the menu; Right walks the
#    ring Bluetooth, WiFi (Direct, 112), FTP and back, Left walks it the
#    other way;
# 2. Scan (F4 on the header row): "bl scan_on 0", then "bl scan_results 0";
#    the three devices of the results are listed, each with its status and
#    signal strength, a name with control characters in one row like the
#    others; Right does nothing while the search runs;
# 3. the search left running ends by itself about a minute later: the
#    wireless manager is stopped and started ("wl shutdown all", "wl start
#    all"), then the search is stopped and its results fetched once more;
# 4. Pair with PIN 1234: the PIN editor, then the pair line byte for byte
#    and the pairing-success text, the device now paired;
# 5. a pair that Nimbrel answers only after some seconds, and then with
#    garbage: the page shows the wait text meanwhile and then the failure
#    text, without an error dialog (the answer came to the timer);
# 6. with the seal closed, the header row's F5 is refused (the error screen
#    with code 35), field 32723 stays Yes and nothing is sent to Nimbrel;
#    with the seal open, the header row switches Bluetooth off: field 32723
#    reads No, "bl shutdown 0" is sent, the hint replaces the list; and on
#    again: "bl start 0", the search finds the devices again;
# 7. with the WiFi port's service taken away, Right skips the WiFi page; the
#    seal closed again.
set -euo pipefail
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

READY="53 DetailedPumpAndPrint"
PAGE=WirelessScreen1
CALIBRATION=0x80000000
NIMBREL_LOG=$ROOT/var/log/nimbrel.jsonl
SCENARIO=$ROOT/var/lib/nimbrel/scenario.json
. "$(dirname "$0")/wireless_probe_lib.sh"

# ---- The fake Nimbrel ----
# scenario JSON: the fake's answers from its next command line on (the file
# appears whole).
scenario() {
  printf '%s\n' "$1" >"$SCENARIO.new"
  mv "$SCENARIO.new" "$SCENARIO"
}
# events TYPE: how many events of that type the fake logged.
events() { jsonl "select(.event == \"$1\") | .pid" "$NIMBREL_LOG" | wc -l; }
events_are() { [ "$(events "$1")" = "$2" ]; }

# Three devices: a paired-capable printer, a scanner whose signal has a
# fraction, and a tag whose name holds control characters (BEL, ESC, a line
# feed). The first two ask for a PIN ([SEC]), so their pair lines carry it.
DEVICES='[{"bssid":"00:1A:7D:DA:71:01","ssid":"Printer-01","flags":"[SEC][PRN]","sig":-48,"freq":2402},
  {"bssid":"00:1A:7D:DA:71:02","ssid":"Scanner","flags":"[SEC]","sig":-71.6,"freq":2426},
  {"bssid":"00:1A:7D:DA:71:03","ssid":"Tag\u0007\u001b[2J\nX","flags":"","sig":-90,"freq":2480}]'
BASE='{"command":"bl status 0","reply":{"OK":0,"OU":{"status":"UP"}}},
  {"command":"bl scan_results 0","reply":{"OK":0,"OU":{"scan_results":'"$DEVICES"'}}}'
mkdir -p "$(dirname "$SCENARIO")"
scenario "{\"answers\":[$BASE]}"

# ---- The page seen from outside ----
# snapshot NAME: a PNG of the screen, kept in $QV_TEST_KEEP when it is set.
snapshot() {
  rm -f "$ROOT/var/run/$1.png"
  probe png "/var/run/$1.png"
  wait_for 10 test -e "$ROOT/var/run/$1.png" || fail "the probe wrote no PNG: $(tail -n 3 "$history")"
  [ -z "${QV_TEST_KEEP:-}" ] || cp "$ROOT/var/run/$1.png" "$QV_TEST_KEEP/kd7000_bluetooth_page_$1.png"
}
# on_top LINE [WHAT]: the page of LINE on top of the main menu, which the
# wireless pages replace one another over.
on_top() { wait_for 20 stack_is "$READY
82 MenuScreen
$1 top" || fail "${2:-the page} is not on top of the menu: $(on_stack)"; }

# ---- The PIN editor ----
# enter_pin DIGITS: the digits (1-9) typed in the PIN editor, then Ok. Each
# is checked while it is pending: a key the kit repeated (its release came
# late on a busy machine) has cycled it on to a letter, and the key is
# pressed again until the digit is back.
LETTERS=(" " abc def ghi jkl mno pqrs tuv wxyz)
enter_pin() {
  local i c got tries
  wait_for 20 top_is FieldEditScreen || fail "no PIN editor: $(tail -n 3 "$history")"
  for ((i = 0; i < ${#1}; i++)); do
    c=${1:i:1}
    [ "$i" = 0 ] || [ "${1:i-1:1}" != "$c" ] || wait_for 20 taken $i || fail "the editor did not take ${1:0:i}: '$(entry)'"
    key "$(printf %d "'$c")"
    for ((tries = 0; tries < 6; tries++)); do
      wait_for 20 came $i || fail "the editor did not show ${1:0:i+1}: '$(entry)'"
      got=$(after $i)
      [ "$got" = "$c" ] || [ "$got" = '*' ] && break
      [[ "$c${LETTERS[c - 1]}" == *"$got"* ]] || fail "the editor shows '$(entry)' for ${1:0:i+1}"
      key "$(printf %d "'$c")"
      wait_for 20 eval 'dump && [ "$(after $i)" != "$got" ]' || fail "the key did not cycle '$got' on"
    done
  done
  wait_for 20 taken ${#1} || fail "the editor did not take $1: '$(entry)'"
  key ok
}

# ---- The register ----
# The printer's service on BT0, the QVR.Kx network service on WF1 (WiFi set
# up, not FTP), FTP on ETH0; Bluetooth in use; the seal closed.
fields clear >/dev/null
expect "Bluetooth in use" "$(fields set 32723 Yes)" 0
fields port 5 2 || fail "BT0 did not take the printer's service"
fields port 7 7 || fail "WF1 did not take the network service"
fields port 8 6 || fail "ETH0 did not take the FTP service"
fields seal >/dev/null
kd_start -c
wait_for 20 started || fail "the main loop did not start"
wait_for 20 top_is DetailedPumpAndPrint || fail "the ready screen is not on top: $(cat "$history" 2>/dev/null)"
wait_for 20 events_are start 1 || fail "the fake Nimbrel was not started"

echo "== 1. the wireless row opens 111; the ring"
menu_choose "Wireless connectivity"
on_top "111 $PAGE" "the Bluetooth page"
# page_key KEY LINE: KEY replaces the page on top by the one of LINE.
page_key() {
  key "$1"
  on_top "$2" "$1 from $(on_stack | tail -n 1)"
}
page_key right "112 WirelessScreen2"
page_key right "113 WirelessScreen3"
page_key right "111 $PAGE"
page_key left "113 WirelessScreen3"
page_key left "112 WirelessScreen2"
page_key left "111 $PAGE"
snapshot opened

ACTIVE=QVRResourcesBluetoothActive
HINT="||$(en BluetoothInfoText)|"
SECURE=$(en SecureStatus)
UNKNOWN=$(en UnknownStatus)
# The tag's name as the row shows it: each control character (BEL, ESC, the
# line feed) as "_".
TAG='Tag__[2J_X'
LISTED="Printer-01|$SECURE$(sig -48)||$ACTIVE
Scanner|$SECURE$(sig -71)||$ACTIVE
$TAG|$UNKNOWN$(sig -90)||$ACTIVE
$HINT"
header_selected() { dump && [ -n "$(view "$PAGE" TopHighlight)" ]; }

echo "== 2. Scan from the header row"
wait_for 20 header_selected || fail "the header row is not selected: $(wide_rows)"
expect "the rows before the search" "$(wide_rows)" "$HINT"
expect "F4 on the header row" "$(page_text Button4)" "$(en Scan)"
mark
key fn4
wait_for 30 sent_in_order "bl scan_on 0" "bl scan_results 0" ||
  fail "the search was not started and its results fetched: $(told_brief)"
wait_for 30 rows_are "$LISTED" || fail "the devices are not listed: $(wide_rows)"
expect "the status line" "$(page_text Status)" "$(en ScanningPleaseWait)"
expect "F4 while searching" "$(page_text Button4)" "$(en StopScan)"
snapshot searching
# Right does nothing while the search runs; Down, after it, moves the
# selection.
key right
key down
wait_for 20 rows_are "$(selected 0 "$LISTED")" || fail "Down did not select the first device: $(wide_rows)"
on_top "111 $PAGE" "the Bluetooth page after Right while searching"

echo "== 3. the search ends by itself"
wait_for 240 sent_in_order "bl scan_on 0" "bl scan_results 0" "wl shutdown all" "wl start all" "bl scan_off 0" \
  "bl scan_results 0" || fail "the search did not end by itself: $(told_brief)"
stopped() { dump && [ "$(page_text Status)" = "" ] && [ "$(page_text Button4)" = "$(en Pair)" ]; }
wait_for 20 stopped || fail "the page still searches: status '$(page_text Status)', F4 '$(page_text Button4)'"
wait_for 20 rows_are "$(selected 0 "$LISTED")" || fail "the devices are not listed after the search: $(wide_rows)"

echo "== 4. Pair with PIN 1234"
mark
key fn4
wait_for 20 top_is FieldEditScreen || fail "F4 Pair opened no PIN editor: $(tail -n 3 "$history")"
dump
grep -qF "Printer-01" <<<"$(text_of FieldEditScreen FieldLabel)" ||
  fail "the PIN editor does not name the device: '$(text_of FieldEditScreen FieldLabel)'"
enter_pin 1234
wait_for 30 eval 'told_since | holds "^bl pair "' || fail "no pair line: $(told_brief)"
expect "the pair line" "$(told_since | grep '^bl pair ')" "bl pair bl://1234@00_1A_7D_DA_71_01"
wait_for 30 shows Status "$(en PairingSuccess)" || fail "no pairing success: '$(page_text Status)'"
on_top "111 $PAGE" "the Bluetooth page after the pairing"
PAIRED="Printer-01|$(en PairedStatus)$(sig -48)||$ACTIVE"
wait_for 20 rows_are "$(selected 0 "$PAIRED
$(sed 1d <<<"$LISTED")")" || fail "the device is not shown paired: $(wide_rows)"
expect "F4 on a paired device" "$(page_text Button4)" "$(en Unpair)"

echo "== 5. a pair answered late, with garbage"
scenario "{\"answers\":[$BASE, {\"prefix\":\"bl pair \",\"delay_ms\":6000,\"reply\":\"garbage\"}]}"
key down
wait_for 20 eval 'dump && [ "$(page_text Button4)" = "$(en Pair)" ]' || fail "F4 does not offer Pair on the scanner"
mark
key fn4
enter_pin 5678
wait_for 30 eval 'told_since | holds -xF "bl pair bl://5678@00_1A_7D_DA_71_02"' ||
  fail "no pair line for the scanner: $(told_brief)"
wait_for 30 shows Status "$(en PairingPleaseWait)" || fail "no wait text while Nimbrel is silent: '$(page_text Status)'"
expect "the scanner's row while waiting" "$(wide_rows | sed -n 2p)" "*Scanner|$(en PairingPleaseWait)||$ACTIVE"
wait_for 60 shows Status "$(en PairingFailed)" || fail "the garbage did not end the pairing: '$(page_text Status)'"
on_top "111 $PAGE" "the Bluetooth page after the failed pairing (no error dialog)"
wait_for 20 eval 'dump && [ "$(wide_rows | sed -n 2p)" = "*Scanner|$SECURE$(sig -71)||$ACTIVE" ]' ||
  fail "the scanner's row after the failure: $(wide_rows | sed -n 2p)"
scenario "{\"answers\":[$BASE]}"

echo "== 6. Bluetooth off and on again"
# Whether Bluetooth is in use is a weights-and-measures setting: it is
# written only with the seal open. With the seal closed the register refuses
# it, and the radio is left as the setting says.
key up
key up
wait_for 20 header_selected || fail "Up twice did not select the header row: $(wide_rows)"
expect "F5 on the header row" "$(page_text Button5)" "$(en Off)"
mark
key fn5
wait_for 20 top_is "ErrorScreen 35" || fail "Bluetooth off with the seal closed was not refused: $(tail -n 3 "$history")"
expect "field 32723 after the refusal" "$(live_get 32723)" "0 Yes"
told_since | holds -xF "bl shutdown 0" && fail "Bluetooth was switched off with its setting refused: $(told_brief)"
key fn5
on_top "111 $PAGE" "the Bluetooth page after the refusal"
board status 0x800 >/dev/null
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode: state $(image registerState)"
on_top "111 $PAGE" "the Bluetooth page with the seal open"
wait_for 20 header_selected || fail "the header row is no longer selected: $(wide_rows)"
expect "F5 on the header row" "$(page_text Button5)" "$(en Off)"
mark
key fn5
wait_for 30 eval 'told_since | holds -xF "bl shutdown 0"' || fail "no shutdown line: $(told_brief)"
wait_for 20 eval '[ "$(live_get 32723)" = "0 No" ]' || fail "field 32723 reads '$(live_get 32723)', not No"
off() { dump && [ "$(page_text TurnOnBluetooth)" = "$(en TurnOnBluetooth)" ] && [ -z "$(wide_rows)" ] &&
  [ "$(page_text Status)" = "" ] && [ "$(page_text Button5)" = "$(en On)" ]; }
wait_for 20 off || fail "the page does not show Bluetooth off: hint '$(page_text TurnOnBluetooth)', rows $(wide_rows)," \
  "status '$(page_text Status)', F5 '$(page_text Button5)'"
snapshot off
mark
key fn5
wait_for 30 eval 'told_since | holds -xF "bl start 0"' || fail "no start line: $(told_brief)"
wait_for 30 shows Status "$(en EnablingBLSuccess)" || fail "no success text after the start: '$(page_text Status)'"
wait_for 20 eval '[ "$(live_get 32723)" = "0 Yes" ]' || fail "field 32723 reads '$(live_get 32723)', not Yes"
# The start empties the table; a search finds the devices again, and F4
# stops it.
wait_for 20 eval 'dump && [ "$(page_text Button4)" = "$(en Scan)" ]' || fail "F4 does not offer Scan after the start"
mark
key fn4
wait_for 30 rows_are "$LISTED" || fail "the second search found nothing: $(wide_rows)"
wait_for 20 eval 'dump && [ "$(page_text Button4)" = "$(en StopScan)" ]' || fail "F4 does not offer Stop scan"
key fn4
wait_for 30 sent_in_order "bl scan_on 0" "bl scan_results 0" "bl scan_off 0" "bl scan_results 0" ||
  fail "the search was not stopped: $(told_brief)"
wait_for 20 eval 'dump && [ "$(page_text Button4)" = "$(en Scan)" ] && [ "$(page_text Status)" = "" ]' ||
  fail "the page still searches: status '$(page_text Status)', F4 '$(page_text Button4)'"

echo "== 7. the WiFi page skipped"
# The second WiFi port's service taken away (with the seal still open, as
# its setup page would): WiFi is no longer set up.
probe set 32726 7 32727 0
wait_for 20 eval '[ "$(live_get 32727 32726 7)" = "0 0" ]' ||
  fail "WF1 kept its service: $(live_get 32727 32726 7); $(grep '^error: ' "$history" || true)"
page_key right "113 WirelessScreen3"
page_key right "111 $PAGE"
board status 0 >/dev/null
wait_for 30 bit_clear registerState $CALIBRATION || fail "calibration mode stays after the seal closed"

kd_stop TERM 20
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
echo "PASS"
