#!/usr/bin/env bash
# The WiFi Direct page (112) and the WiFi page of the real register (the
# probe build, kd7000_probe) against the fake Nimbrel (sim/nimbrel), in a
# network namespace of this test's own that the register shares: a dummy
# eth0 with a fixed MAC address and a dummy wlan0 with an IPv4 address,
# nothing beyond loopback. The keys only as keypad frames; judged from
# outside: the fake's log of the command lines it got, the probe's tree
# dumps and PNGs, and the records. One register run, with the FTP service on
# the second WiFi port (so WiFi and FTP are set up), WiFi Direct, the seal
# closed:
# 1. the main menu's wireless row opens 112; the MAC and IP rows show eth0's
#    MAC address and wlan0's IPv4 address; with no peer connected the list
#    and F5 are hidden;
# 2. Refresh: the search's results and then Nimbrel's status make four peers
#    connected, a fifth network is not: only the four are listed, their
#    icons by signal strength -68, -67, -50 and -30 (a value on a threshold
#    takes the stronger icon); Left and Right do nothing until the search is
#    stopped;
# 3. wlan0's address changed: the IP row follows;
# 4. Disconnect (F5) sends its line and the peer leaves the list;
# 5. the operation mode set to WiFi (350 = 0): Right, Right brings the WiFi
#    page; a search lists every named network, connected or not;
# 6. Connect with a 40-character pass phrase holding quotes and a backslash,
#    typed in the pass-phrase editor: the connect line is JSON that gives the
#    network's name and the same pass phrase back; a 63-character one
#    arrives whole;
# 7. with the seal open, the header row switches WiFi off and on: field
#    32724 follows, "wifi shutdown 0" and "wifi start 0" are sent.
if [ "${QV_TEST_NETNS:-0}" != 1 ]; then
  exec unshare --net -- env QV_TEST_NETNS=1 bash "$0" "$@"
fi
set -euo pipefail
# The machine's ip, before the sandbox's stand-in comes first in PATH.
IP=$(command -v ip)
"$IP" link set lo up
# A dummy interface each, or one end of a veth pair where the kernel has no
# dummy interfaces.
for name in eth0 wlan0; do
  "$IP" link add $name type dummy 2>/dev/null || "$IP" link add $name type veth peer name ${name}peer
done
"$IP" link set eth0 address 02:5a:11:22:33:44
"$IP" link set eth0 up
"$IP" addr add 10.88.0.5/24 dev wlan0
"$IP" link set wlan0 up
export KD_SHARED_NET=1
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

READY="53 DetailedPumpAndPrint"
PAGE=WirelessScreen2
CALIBRATION=0x80000000
NIMBREL_LOG=$ROOT/var/log/nimbrel.jsonl
SCENARIO=$ROOT/var/lib/nimbrel/scenario.json
. "$(dirname "$0")/wireless_probe_lib.sh"

# ---- The fake Nimbrel ----
# scenario ANSWER...: the fake's answers from its next command line on (the
# file appears whole).
scenario() {
  local IFS=,
  printf '{"answers":[%s]}\n' "$*" >"$SCENARIO.new"
  mv "$SCENARIO.new" "$SCENARIO"
}
sent() { told_since | holds -xF -- "$1"; }

# answer COMMAND REPLY: the fake's answer to one command line.
answer() { printf '{"command":"%s","reply":%s}' "$1" "$2"; }
ok() { printf '{"OK":0,"OU":%s}' "$1"; }
# wifi_status STATE [BSSID]: the status reply; COMPLETED with a BSSID marks
# every network of that address connected.
wifi_status() { answer "wifi status 0" "$(ok "{\"status\":{\"wpa_state\":\"$1\",\"bssid\":\"${2:-}\",\"ssid\":\"x\"}}")"; }
# network BSSID SSID FLAGS SIGNAL: one scan result.
network() { printf '{"bssid":"%s","ssid":"%s","flags":"%s","sig":%s,"freq":2437}' "$@"; }
results() {
  local IFS=,
  answer "wifi scan_results 0" "$(ok "{\"scan_results\":[$*]}")"
}
# Four WiFi Direct peers of one address (the status reply connects them all)
# and another network, not connected.
PEER=02:00:00:00:00:0a
PEERS=$(results "$(network $PEER Peer-68 "[P2P]" -68)" "$(network $PEER Peer-67 "[P2P]" -67)" \
  "$(network $PEER Peer-50 "[P2P]" -50)" "$(network $PEER Peer-30 "[P2P]" -30.0)" \
  "$(network 02:00:00:00:00:0b Lobby "[ESS]" -40)")
mkdir -p "$(dirname "$SCENARIO")"
scenario "$(wifi_status COMPLETED $PEER)" "$PEERS"

# ---- The pages seen from outside ----
# snapshot NAME: a PNG of the screen, kept in $QV_TEST_KEEP when it is set.
snapshot() {
  rm -f "$ROOT/var/run/$1.png"
  probe png "/var/run/$1.png"
  wait_for 10 test -e "$ROOT/var/run/$1.png" || fail "the probe wrote no PNG: $(tail -n 3 "$history")"
  [ -z "${QV_TEST_KEEP:-}" ] || cp "$ROOT/var/run/$1.png" "$QV_TEST_KEEP/kd7000_wifi_pages_$1.png"
}
# on_top LINE [WHAT]: the page of LINE alone on the ready screen (the WiFi
# pages replace the main menu, and one another).
on_top() { wait_for 20 stack_is "$READY
$1 top" || fail "${2:-the page} is not on top of the ready screen: $(on_stack)"; }
page_key() {
  key "$1"
  on_top "$2" "$1 from $(on_stack | tail -n 1)"
}

# ---- The pass-phrase editor ----
# The symbol keyboard's selected key (its number in reading order).
symbol_key() { sed -nE 's/.*"KeyFrame([0-9]+)".* frame=3.*/\1/p' "$tree" | head -n 1; }
# press_to N KEY COUNT WANT: KEY pressed COUNT times in a row, so that the
# character after the first N masks shows WANT pending (the period key
# cycles . - \ :). On a busy machine the editor's second for the next press
# can run out between two presses, taking a character too early: then the
# entry is brought back to its N masks with Backspace and the presses made
# anew. A try waits up to 10 s for WANT before it is judged to have failed.
press_to() {
  local at=$1 got tries t
  for ((tries = 0; tries < 8; tries++)); do
    for ((t = 0; t < $3; t++)); do key "$2"; done
    for ((t = 0; t < 100; t++)); do
      dump
      [ "$(after $at)" = "$4" ] && return 0
      sleep 0.1
    done
    while dump; got=$(after $at) || fail "the entry lost its first $at characters: '$(entry)'"; [ -n "$got" ]; do
      key backspace
      wait_for 20 eval 'dump && [ "$(after $at)" != "$got" ]' || fail "Backspace did not change '$(entry)'"
    done
  done
  fail "the editor does not come to '$4' after $at characters: '$(entry)'"
}
# type_text TEXT: TEXT typed on the keypad as an operator would: a digit
# 1-9 by its key, a backslash as the period key's third character (the
# keypad's symbol key), a quote from the symbol keyboard (F2; its key 1).
# A digit is checked as the editor shows it while it is pending: a key the
# kit repeated (a release that came late on a busy machine) has cycled it
# on, and the key is pressed again until the digit is back ('2' cycles 2 a
# b c, '1' cycles 1 and a blank). A key pressed again for the next
# character waits until the last one is taken.
LETTERS=(" " abc def ghi jkl mno pqrs tuv wxyz)
type_text() {
  local i c n code got tries last=
  for ((i = 0; i < ${#1}; i++)); do
    c=${1:i:1}
    n=$i
    case $c in
      [1-9])
        code=$(printf %d "'$c")
        [ "$last" != "$code" ] || wait_for 20 taken $n || fail "the editor did not take '${1:0:n}': '$(entry)'"
        key $code
        for ((tries = 0; tries < 12; tries++)); do
          wait_for 20 came $n || fail "the editor did not show '${1:0:n+1}': '$(entry)'"
          got=$(after $n)
          [ "$got" = "$c" ] || [ "$got" = '*' ] && break
          [[ "$c${LETTERS[c - 1]}" == *"$got"* ]] || fail "the editor shows '$(entry)' for '${1:0:n+1}'"
          key $code
          wait_for 20 eval 'dump && [ "$(after $n)" != "$got" ]' || fail "the key did not cycle '$got' on"
        done
        last=$code
        ;;
      \\)
        wait_for 20 taken $n || fail "the editor did not take '${1:0:n}': '$(entry)'"
        press_to $n symbol 3 '\\'
        last=symbol
        ;;
      \")
        key fn2
        for ((tries = 0; tries < 30; tries++)); do
          dump
          got=$(symbol_key)
          [ "$got" = 1 ] && break
          if [ "${got:-0}" -lt 1 ]; then key right; else key left; fi
          wait_for 20 eval 'dump && [ "$(symbol_key)" != "$got" ]' || fail "the symbol keyboard's selection did not move"
        done
        key ok
        wait_for 20 came $n || fail "the symbol keyboard gave nothing: '$(entry)'"
        [[ "$(after $n)" == '\"' || "$(after $n)" == '*' ]] || fail "the symbol keyboard gave '$(after $n)', not '\"'"
        key fn2
        last=
        ;;
      *) fail "type_text cannot type '$c'" ;;
    esac
  done
  wait_for 20 taken ${#1} || fail "the editor did not take all of '$1': '$(entry)'"
}

# ---- The register ----
# The cleared records' FTP service on WF1: WiFi and FTP set up, no
# Bluetooth; WiFi Direct, WiFi in use; the seal closed.
fields clear >/dev/null
expect "WiFi Direct, WiFi in use" "$(fields set 350 "Wi-Fi Direct" 32724 Yes)" 0
fields seal >/dev/null
kd_start -c
wait_for 20 started || fail "the main loop did not start"
wait_for 20 top_is DetailedPumpAndPrint || fail "the ready screen is not on top: $(cat "$history" 2>/dev/null)"


echo "== 1. WiFi Direct: the addresses, no peer"
menu_choose "Wireless connectivity"
on_top "112 $PAGE" "the WiFi Direct page"
addresses() { dump && [ "$(page_text QVRKxVersion)" = "02:5A:11:22:33:44" ] && [ "$(page_text QVRKxVersion1)" = "$1" ]; }
wait_for 20 addresses 10.88.0.5 ||
  fail "the address rows: MAC '$(page_text QVRKxVersion)', IP '$(page_text QVRKxVersion1)'"
expect "the rows without a peer" "$(wide_rows)" ""
expect "F5 without a peer" "$(page_text Button5)" ""
expect "F4" "$(page_text Button4)" "$(en Refresh)"

echo "== 2. Refresh: four peers connected"
mark
key fn4
wait_for 30 sent_in_order "wifi scan_on 0" "wifi scan_results 0" ||
  fail "the search was not started and its results fetched: $(told_brief)"
CONNECTED=$(en ConnectedStatus)
PEER_ROWS="Peer-68|$CONNECTED$(sig -68)||QVRResourcesWiFi25
Peer-67|$CONNECTED$(sig -67)||QVRResourcesWiFi50
Peer-50|$CONNECTED$(sig -50)||QVRResourcesWiFi75
Peer-30|$CONNECTED$(sig -30)||QVRResourcesWiFiConnected"
# The status poll (every few seconds) connects the peers.
wait_for 60 rows_are "$(selected 0 "$PEER_ROWS")" || fail "the connected peers are not listed: $(wide_rows)"
expect "the status line" "$(page_text Status)" "$(en RefreshingPleaseWait)"
expect "F4 while searching" "$(page_text Button4)" "$(en StopRefresh)"
snapshot direct
key right
key left
key fn4
wait_for 30 sent_in_order "wifi scan_on 0" "wifi scan_results 0" "wifi scan_off 0" "wifi scan_results 0" ||
  fail "the search was not stopped: $(told_brief)"
wait_for 20 eval 'dump && [ "$(page_text Button4)" = "$(en Refresh)" ] && [ "$(page_text Status)" = "" ]' ||
  fail "the search did not end: status '$(page_text Status)', F4 '$(page_text Button4)'"
on_top "112 $PAGE" "the WiFi Direct page after Right and Left while searching"

echo "== 3. the IP row follows wlan0"
"$IP" addr del 10.88.0.5/24 dev wlan0
"$IP" addr add 10.88.0.77/24 dev wlan0
wait_for 30 addresses 10.88.0.77 || fail "the IP row did not follow: '$(page_text QVRKxVersion1)'"

echo "== 4. Disconnect"
# The status reply no longer connects anything.
scenario "$(wifi_status SCANNING)" "$PEERS"
expect "F5 on a connected peer" "$(page_text Button5)" "$(en Disconnect)"
mark
key fn5
wait_for 30 sent "wifi disconnect 0" || fail "no disconnect line: $(told_brief)"
wait_for 30 shows Status "$(en DisconnectSuccess)" || fail "no disconnect success: '$(page_text Status)'"
wait_for 20 rows_are "$(sed 1d <<<"$PEER_ROWS" | sed '1s/^/*/')" || fail "the peer did not leave the list: $(wide_rows)"

echo "== 5. WiFi: every named network listed"
probe set 350 0
wait_for 20 eval '[ "$(live_get 350)" = "0 Station Mode" ]' || fail "the mode is not station: $(live_get 350)"
page_key right "113 WirelessScreen3"
PAGE=WirelessScreen4
page_key right "-1 $PAGE"
DEPOT=02:00:00:00:01:01
YARD=02:00:00:00:01:02
OFFICE=02:00:00:00:01:03
scenario "$(wifi_status COMPLETED $OFFICE)" "$(results "$(network $DEPOT Depot "[WPA2-PSK-CCMP][ESS]" -55)" \
  "$(network $YARD 'Yard \"North\"' "[ESS]" -80)" "$(network 02:00:00:00:01:04 "" "[ESS]" -60)" \
  "$(network $OFFICE Office "[WPA2-PSK-CCMP][ESS]" -30)")"
header_selected() { dump && [ -n "$(view "$PAGE" TopHighlight)" ]; }
wait_for 20 header_selected || fail "the header row is not selected: $(wide_rows)"
mark
key fn4
wait_for 30 sent_in_order "wifi scan_on 0" "wifi scan_results 0" ||
  fail "the search was not started and its results fetched: $(told_brief)"
NETWORKS="Depot|$(en SecureStatus)||QVRResourcesWiFi50
Yard \\\"North\\\"|$(en UnknownStatus)||QVRResourcesWiFi25
Office|$CONNECTED||QVRResourcesWiFiConnected"
wait_for 60 rows_are "$NETWORKS" || fail "the networks are not listed: $(wide_rows)"
key fn4
wait_for 30 sent_in_order "wifi scan_on 0" "wifi scan_results 0" "wifi scan_off 0" "wifi scan_results 0" ||
  fail "the search was not stopped: $(told_brief)"
wait_for 20 eval 'dump && [ "$(page_text Button4)" = "$(en Scan)" ] && [ "$(page_text Status)" = "" ]' ||
  fail "the search did not end: status '$(page_text Status)', F4 '$(page_text Button4)'"
snapshot wifi

echo "== 6. Connect with long pass phrases"
# selected_at: the number of the selected row (from 0), empty for none.
selected_at() { wide_rows | awk '/^\*/ { print NR - 1 }'; }
# down_to_row N: Down until row N is selected.
down_to_row() {
  local i was
  for ((i = 0; i < 8; i++)); do
    dump
    was=$(selected_at)
    [ "$was" = "$1" ] && return 0
    key down
    wait_for 20 eval 'dump && [ "$(selected_at)" != "$was" ]' || fail "Down did not move the selection: $(wide_rows)"
  done
  fail "Down did not reach row $1: $(wide_rows)"
}
# connect_with ROW NAME PHRASE: Down to the row, F5 Connect, the phrase typed
# in the editor, which names the network (its first word checked here);
# the connect line's object names the network and holds the phrase.
connect_with() {
  down_to_row "$1"
  expect "F5 on $2" "$(page_text Button5)" "$(en Connect)"
  mark
  key fn5
  wait_for 20 top_is FieldEditScreen || fail "F5 Connect opened no pass-phrase editor: $(tail -n 3 "$history")"
  dump
  grep -q "\"FieldLabel\".* text=\"[^\"]*${2%% *}" "$tree" ||
    fail "the editor does not name the network: $(grep '"FieldLabel"' "$tree")"
  type_text "$3"
  key ok
  wait_for 30 eval 'told_since | holds "^wifi connect "' || fail "no connect line: $(told_brief)"
  local line
  line=$(told_since | grep '^wifi connect ')
  expect "the connect line's network" "$(jq -r .name <<<"${line#wifi connect }")" "$2"
  expect "the connect line's pass phrase" "$(jq -r .password <<<"${line#wifi connect }")" "$3"
  wait_for 30 shows Status "$(en ConnectionSuccessful)" || fail "no connection success: '$(page_text Status)'"
}
# The pass phrases: digits, quotes and backslashes (a backslash before a
# quote, and one at the end), which the connect line must escape.
P40='1"2\"34567891234567891234567891234567891'
P63="\"$(printf '123456789%.0s' 1 2 3 4 5 6)1234567\\"
expect "the first pass phrase's length" ${#P40} 40
expect "the second pass phrase's length" ${#P63} 63
connect_with 0 Depot "$P40"
connect_with 1 'Yard "North"' "$P63"

echo "== 7. WiFi off and on"
# Whether WiFi is in use is a weights-and-measures setting: it is written
# only with the seal open.
board status 0x800 >/dev/null
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode: state $(image registerState)"
on_top "-1 $PAGE" "the WiFi page with the seal open"
key up
key up
wait_for 20 header_selected || fail "Up did not select the header row: $(wide_rows)"
expect "F5 on the header row" "$(page_text Button5)" "$(en Off)"
mark
key fn5
wait_for 30 sent "wifi shutdown 0" || fail "no shutdown line: $(told_brief)"
wait_for 20 eval '[ "$(live_get 32724)" = "0 No" ]' || fail "field 32724 reads '$(live_get 32724)', not No"
off() { dump && [ "$(page_text TurnOnWifi)" = "$(en TurnWiFiInfo)" ] && [ -z "$(wide_rows)" ] &&
  [ "$(page_text Button5)" = "$(en On)" ]; }
wait_for 20 off || fail "the page does not show WiFi off: '$(page_text TurnOnWifi)', rows $(wide_rows)"
snapshot off
mark
key fn5
wait_for 30 sent "wifi start 0" || fail "no start line: $(told_brief)"
wait_for 30 shows Status "$(en EnablingWiFiSuccess)" || fail "no success text after the start: '$(page_text Status)'"
wait_for 20 eval '[ "$(live_get 32724)" = "0 Yes" ]' || fail "field 32724 reads '$(live_get 32724)', not Yes"

kd_stop TERM 20
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
echo "PASS"
