#!/usr/bin/env bash
# The serial ports page (67) and the network ports page (68) of the real
# register (the probe build, kd7000_probe), against the board simulator, a
# densitometer played by sim/fielddev on COM2 (/dev/ttyUSB2) and a host
# computer on COM1, the keys only as keypad frames, the seal open (level 3).
# Judged from outside: the probe's tree dumps and log, the bytes the
# densitometer received, the host's reads, the files the network settings
# leave in the sandbox root and the logs of the stand-ins for ifconfig, the
# WiFi start script and the wireless helper. One register run, from cleared
# records with the densitometer's service switched on and WiFi Direct:
# 1. the setup menu's fifth row opens the serial ports page; COM2 (row 3)
#    given the densitometer's service through its editors (the service, then
#    the baud rate) shows exactly the columns that service uses;
# 2. Right: the network ports page shows the WiFi Direct rows (password,
#    address); the static address chosen on row 10 shows the address alone;
#    paged away (Left, Right) the mode reads WiFi Direct again, for the host
#    too; chosen again and applied with F5 (the wait screen): the network
#    files are written, eth0 switched, the start script run with its three
#    arguments, the wireless helper told; paged away now, the mode stays;
# 3. all that paging restarted nothing: the densitometer was never asked;
# 4. COM2 selected, then the day's factory key (level 4): the row greys, and
#    Ok on it opens no editor (Right turns the page at once);
# 5. F3 leaves the ring: the port services restart and the densitometer is
#    polled with its request;
# 6. the ring again: F4 on the network page opens the WiFi page (the file
#    transfer on WF1, a static address).
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

FIELDDEV=$QV_BINARY_DIR/sim/fielddev/fielddev
FAKEBIN_LOG=$ROOT/var/log/fakebin.log
NIMBREL_LOG=$ROOT/var/log/nimbrel.jsonl

# The densitometer: fielddev on COM2's device, with its request log.
DEV_PID=
dev() { printf '%s\n' "$*" | socat -t 30 - "UNIX-CONNECT:$ROOT/var/run/density.sock"; }
dev_up() { [ "$(dev ping 2>/dev/null)" = ok ]; }
dev_requests() { jsonl '.bytes' "$ROOT/var/log/density.jsonl"; }
all_stop() {
  if [ -n "$DEV_PID" ]; then kill "$DEV_PID" 2>/dev/null || true; wait "$DEV_PID" 2>/dev/null || true; fi
  host_kill
  cleanup
}
trap all_stop EXIT

# rows_of SCREEN: the rows of the last dump's screen of that class, each as
# "LABEL=VALUE" and a "|", the selected one marked "*"; a port row as its
# six columns "C1;C2;C3;C4;C5;C6" instead.
rows_of() {
  awk -v screen="$1" '
    function text() { match($0, /text="[^"]*"/); return substr($0, RSTART + 6, RLENGTH - 7) }
    function flush() { if (started) out = out mark (cols != "" && cols != ";;;;;" ? cols : label "=" value) "|" }
    /^  [^ ]/ { inside = $1 ~ ("(^|::)" screen "$"); if (inside) { out = ""; started = 0 } next }
    inside && /Widgets::LRListItem/ {
      flush()
      started = 1; mark = $0 ~ /\[[a-z ]*selected/ ? "*" : ""; label = ""; value = ""; cols = ""; n = 0
      next
    }
    inside && /"LabelText"/ { label = text() }
    inside && /"ValueText"/ { value = text() }
    inside && /"(Left|Right)(Label|Header|Value)Text"/ { cols = cols (n++ ? ";" : "") text() }
    END { flush(); print out }' "$tree"
}
listing() { dump && [ -n "$(highlighted)" ]; }
# listing_with TEXT: a list is open that offers TEXT.
listing_with() { listing && choices | sed 's/ \[selected\]$//' | holds -xF -- "$1"; }
# choose TEXT: Down in the open list until TEXT is highlighted, then Ok.
choose() {
  local i was
  wait_for 20 listing_with "$1" || fail "no list offers '$1': $(choices | tr '\n' '|') $(on_stack)"
  for ((i = 0; i < 16; i++)); do
    dump
    was=$(highlighted)
    [ "$was" = "$1" ] && break
    key down
    now_other() { dump && [ -n "$(highlighted)" ] && [ "$(highlighted)" != "$was" ]; }
    wait_for 5 now_other || true
  done
  [ "$(highlighted)" = "$1" ] || fail "the list did not reach '$1': $(choices | tr '\n' '|')"
  key ok
}
# turn KEY CLASS: a page turned with Left or Right.
turn() {
  key "$1"
  wait_for 20 page_is "$2" || fail "$1 did not turn to $2: $(on_stack)"
}
# mark: the probe's log from here on is what `since` reads.
from=0
mark() { from=$(wc -l <"$history" 2>/dev/null || echo 0); }
since() { tail -n +$((from + 1)) "$history"; }
# The WiFi operation mode (field 350) as the host reads it.
wifi_mode() { host_get 350; }
# The day's factory key (kd7000_security_pages.sh).
todays_key() {
  local cal packed
  cal=$((16#$(host_get 50)))
  packed=$(((16#$(date +%y) << 16) | (16#$(date +%m) << 8) | 16#$(date +%d)))
  echo $((((packed * 2654435761) & 0xFFFFFFFF) ^ ((cal * 40503 + 0x5A17) & 0xFFFFFFFF)))
}

fields clear
# The host's end of its wire is the register's COM0, whose printer goes; the
# densitometer's service switched on, COM2 without a service; WiFi Direct.
fields poke port0Service 0
expect "the densitometer's service on" "$(fields service 5 0)" 0
expect "COM2 free, WiFi Direct" "$(fields set 32726 COM2 32727 "Not Used" 350 "Wi-Fi Direct")" 0
rm -f "$ROOT"/mnt/ramdisk/QVRKxCal.*
rm -f "$ROOT/var/run/density.sock"
(QV_ROOT=$ROOT exec "$FIELDDEV" --mode densitometer --device /dev/ttyUSB2 --log /var/log/density.jsonl \
  --control /var/run/density.sock 7>&-) >>"$ROOT/density.out" 2>&1 &
DEV_PID=$!
wait_for 10 dev_up || fail "fielddev did not start"
host_start
kd_start -c
wait_for 20 started || fail "the main loop did not start"
expect "the host's link" "$(host open)" 0
board status 0x800 >/dev/null
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode: state $(hex_word registerState)"
wait_for 20 top_is MenuScreen || fail "the main menu is not on top with the seal open: $(tail -n 3 "$history")"

echo "== 1. COM2 to the densitometer's service"
key up
key ok
wait_for 20 top_is SetupScreen || fail "the main menu's last row did not open the setup menu: $(tail -n 3 "$history")"
for ((i = 0; i < 4; i++)); do key down; done
key ok
wait_for 20 page_is IOScreen0 || fail "the setup menu's fifth row did not open the serial ports page: $(on_stack)"
expect "the heading" "$(text_of IOScreen0 Heading)" "I/O setup 1 of 4"
expect "COM2 before" "$(row_of IOScreen0 3)" "COM2:;Not Used;RS485;;;"
down_to IOScreen0 3
key ok
choose "Density"
# The service's only setting: the baud rate.
choose "9600"
wait_for 20 page_is IOScreen0 || fail "the editors did not end after the baud rate: $(on_stack)"
expect "COM2 after its editors" "$(row_of IOScreen0 3)" "COM2:;Density;RS485;9600;;"

echo "== 2. The network ports page: the modes"
turn right IOScreen1
expect "the heading" "$(text_of IOScreen1 Heading)" "I/O setup 2 of 4"
expect "WF1" "$(row_of IOScreen1 4)" "WF1:;FTP;8080;;;"
expect "row 10" "$(row_of IOScreen1 10)" "Network operation mode:=Wi-Fi Direct"
expect "WiFi Direct's password" "$(row_of IOScreen1 12 | cut -d= -f1)" "SSID password:"
expect "WiFi Direct's address" "$(row_of IOScreen1 13 | cut -d= -f1)" "Network IP address:"
down_to IOScreen1 10
key ok
choose "Static IP"
static_rows() {
  page_is IOScreen1 && [ "$(row_of IOScreen1 12 | cut -d= -f1)" = "Network IP address:" ] &&
    [ "$(row_of IOScreen1 13)" = "=" ]
}
wait_for 20 static_rows || fail "rows 12 and 13 do not follow the static address: $(rows_of IOScreen1)"
expect "chosen" "$(wifi_mode)" 02
turn left IOScreen0
turn right IOScreen1
expect "paged away unapplied" "$(wifi_mode)" 01
expect "row 10 again" "$(row_of IOScreen1 10)" "Network operation mode:=Wi-Fi Direct"
down_to IOScreen1 10
key ok
choose "Static IP"
wait_for 20 static_rows || fail "rows 12 and 13 do not follow the static address: $(rows_of IOScreen1)"
address=$(row_of IOScreen1 12 | cut -d= -f2)
rm -f "$ROOT/etc/qvrkx.conf" "$ROOT/etc/qvrkxbl.conf" "$FAKEBIN_LOG"
nimbrel_lines=$(wc -l <"$NIMBREL_LOG" 2>/dev/null || echo 0)
mark
key fn5
wait_for 30 eval 'since | holds "^LoadingScreen "' || fail "F5 showed no wait screen: $(since | tr '\n' ' ')"
expect "the wait text" "$(since | grep '^LoadingScreen ' | head -n 1 | cut -d'"' -f2)" \
  "Applying the wireless settings, please wait..."
expect_file /etc/qvrkx.conf "WIFI_STA"
expect_file /etc/qvrkxbl.conf "BL_MAN"
grep -qx "ifconfig eth0 down" "$FAKEBIN_LOG" || fail "eth0 was not switched off: $(cat "$FAKEBIN_LOG")"
start_line=$(grep "^wifi-start " "$FAKEBIN_LOG" || true)
[ -n "$start_line" ] || fail "the WiFi start script did not run: $(cat "$FAKEBIN_LOG")"
# Its arguments, each quoted by the stand-in: the network's name, its pass
# phrase and the address the page shows.
eval "start_args=(${start_line#wifi-start })"
expect "the start script's arguments" "${#start_args[@]} ${start_args[2]}" "3 $address"
told() { tail -n +$((nimbrel_lines + 1)) "$NIMBREL_LOG" | jq -r 'select(.event == "line") | .line' 2>/dev/null; }
told | holds -x "wifi shutdown 0" || fail "the wireless helper was not told: $(told | tr '\n' '|')"
wait_for 60 page_is IOScreen1 || fail "the wait screen did not close: $(on_stack)"
turn left IOScreen0
turn right IOScreen1
expect "paged away after F5" "$(wifi_mode)" 02

echo "== 3. Paging restarted nothing"
expect "the densitometer's requests" "$(dev_requests | wc -l)" 0

echo "== 4. The factory key: no port editor at level 4"
turn left IOScreen0
# COM2 selected at level 3; at level 4 Up and Down pass over the port rows.
down_to IOScreen0 3
mark
probe set 74 "$(todays_key)"
# The row greys once the register is at level 4.
greyed() { dump && grep -q 'LeftLabelText" .* text="COM2:" color=#AEAEAEFF' "$tree"; }
wait_for 20 greyed || fail "COM2's row stays editable with the factory key: $(since | tr '\n' ' ')"
key ok
key right
wait_for 20 page_is IOScreen1 || fail "Right after Ok at level 4 did not turn the page: $(on_stack)"
expect "the screens after Ok at level 4" "$(since | tr '\n' ' ')" "IOScreen1 "
turn left IOScreen0

echo "== 5. F3: the port services restart"
key fn3
wait_for 20 top_is SetupScreen || fail "F3 did not return to the setup menu: $(tail -n 3 "$history")"
polled() { [ "$(dev_requests | wc -l)" -ge 1 ]; }
wait_for 30 polled || fail "the densitometer is not polled after F3"
expect "the densitometer's request" "$(dev_requests | sort -u)" "0100000008020300"

echo "== 6. F4: the wireless page of the ports' services"
key ok
wait_for 20 page_is IOScreen0 || fail "the setup menu's fifth row did not open the ring again: $(on_stack)"
turn right IOScreen1
mark
key fn4
wait_for 20 top_is WirelessScreen4 || fail "F4 did not open the WiFi page: $(tail -n 3 "$history")"
dump
on_stack | tail -n 2 | head -n 1 | holds " IOScreen1$" || fail "the WiFi page is not above the page: $(on_stack)"
stop_register
echo "kd7000_io_ports: ok"
