#!/usr/bin/env bash
# The diagnostics sensor values page (60) of the real register (the probe
# build, kd7000_probe), against the board simulator with its sensor board,
# the keys only as keypad frames. Judged from outside: the probe's tree
# dumps, log and PNGs (the squares read at their centres), the board
# simulator's request log (on its clock) and the software-watchdog credit.
# One register run, from records with one sensor board whose ports are named
# but for port 1, the seal closed:
# 1. the main menu's Diagnostics row, then Right five times: page 60,
#    "Diagnostics 6/7"; the labels are the ports' names and port 1's default
#    label; at 3.9, 4.0, 4.01, 12, 3 and 5 mA the squares are white, white,
#    yellow, yellow, white, yellow, and the board is asked for the currents;
# 2. the about screen over the page: the board is asked for no current for
#    three seconds of the simulator's clock; the page on top again asks again;
# 3. the sensor board silenced: the page stays, its squares as they were,
#    the register alive under a supervisor's count (the credit lowered by
#    5000 ms every 5 s, as the power-good supervisor does, never found at 0),
#    and the page has asked the silent board about one port only.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

WHITE=FFFFFF
YELLOW=FFFF00

# ---- The squares ----
# png: the screen as shown, in a fresh PNG of a name of its own; prints its
# path.
png() {
  local name=/var/run/sensor_values_$(date +%s%N).png
  probe png "$name"
  wait_for 10 test -s "$ROOT$name" || fail "the probe wrote no PNG: $(tail -n 3 "$history")"
  echo "$ROOT$name"
}
# squares_are COLOURS: the six squares' centres in a fresh PNG (SQUARES keeps
# what they were, LAST_PNG the PNG).
squares_are() {
  local file format='' y
  file=$(png)
  LAST_PNG=$file
  for y in 136 165 194 223 252 281; do format+="%[hex:u.p{213,$((y + 15))}] "; done
  SQUARES=$(convert "$file" -format "$format" info: | tr ' ' '\n' | cut -c1-6 | tr '\n' ' ' | sed 's/ *$//')
  [ "$SQUARES" = "$1" ]
}

# ---- The board's requests ----
# The page's requests to the sensor board, from the requests' bytes: "329=P"
# (the port's selection, P in hex) and "332" (its loop current).
asked() {
  requests 'select(.to == 249) | .data | if startswith("410149") then "329=\(.[6:8])"
    elif startswith("40014c") then "332" else empty end'
}
currents_asked() { asked | grep -c '^332$' || true; }
# The simulator's clock at its last request: the I/O board is polled all the
# time, so it keeps moving.
sim_ms() { requests '.ms' | tail -n 1; }
sim_past() { [ "$(sim_ms)" -ge "$1" ]; }

# One sensor board, its ports named (the texts of field 329 name the ports
# from 1) but for port 1; litres, no delivery ticket; the seal closed.
meter_records
board_port_real
names=(Sump "" "Level T1" "Level T2" Water Pressure)
port_names=()
for p in 0 1 2 3 4 5; do port_names+=(329 $((p + 1)) 340 "${names[p]}"); done
expect "one sensor board, its name and its ports' names" \
  "$(fields set 32704 1 327 "Tank sensors" "${port_names[@]}" 38 Litres 37 No)" 0
fields seal
board_start --sensor
i=0
for mA in 3.9 4.0 4.01 12 3 5; do
  expect "port $i's current" "$(board adc $mA $i node=249)" ok
  i=$((i + 1))
done
run_register
echo "-- started ($SECONDS s)"
wait_for 20 top_is DetailedPumpAndPrint || fail "the ready screen is not on top: $(cat "$history" 2>/dev/null)"

echo "== 1. ($SECONDS s) Page 60"
key fn3
wait_for 20 top_is MenuScreen || fail "F3 did not open the main menu: $(tail -n 3 "$history")"
open_diagnostics
for next in DiagScreen1 DiagScreen2 DiagScreen3 DiagScreen4 DiagScreen5; do
  open_page right $next
done
expect "the heading" "$(text_of DiagScreen5 Heading)" "Diagnostics 6/7"
expect "the labels" "$(for n in 1 2 3 4 5 6; do printf '%s|' "$(text_of DiagScreen5 SensorText$n)"; done)" \
  "Sump|Analog input 3|Level T1|Level T2|Water|Pressure|"
expect "row 0" "$(row_of DiagScreen5 0)" "Sensor board name:=Tank sensors"
COLOURS="$WHITE $WHITE $YELLOW $YELLOW $WHITE $YELLOW"
wait_for 20 squares_are "$COLOURS" || fail "the squares: $SQUARES, expected $COLOURS"
[ -z "${QV_TEST_KEEP:-}" ] || cp "$LAST_PNG" "$QV_TEST_KEEP/kd7000_sensor_values.png"
[ "$(currents_asked)" -ge 6 ] || fail "the board was asked for $(currents_asked) currents"

echo "== 2. ($SECONDS s) Covered by the about screen"
probe about
wait_for 20 top_is AboutScreen || fail "the about screen did not open: $(tail -n 3 "$history")"
before=$(currents_asked)
from=$(sim_ms)
wait_for 30 sim_past $((from + 3000)) || fail "the simulator's clock stands at $(sim_ms)"
expect "the currents asked under the about screen" "$(currents_asked)" "$before"
key fn3
wait_for 20 page_is DiagScreen5 || fail "the about screen did not close over 60: $(on_stack)"
asking() { [ "$(currents_asked)" -gt "$before" ]; }
wait_for 20 asking || fail "the page on top again asks for no current"

echo "== 3. ($SECONDS s) The sensor board silent"
expect "the sensor board silenced" "$(board fault silent -1 node=249)" ok
silent_from=$(last_n)
wait_for 20 eval '[ "$(credit)" != 0 ]' || fail "the register does not renew its credit"
supervise 3
page_is DiagScreen5 || fail "the page is gone: $(on_stack)"
wait_for 20 squares_are "$COLOURS" || fail "the squares while the board is silent: $SQUARES, expected $COLOURS"
silent_ports=$(requests "select(.n > $silent_from and .to == 249) | .data | select(startswith(\"410149\"))" | sort -u |
  wc -l)
[ "$silent_ports" -le 1 ] || fail "the silent board was asked about $silent_ports ports"
stop_register
echo "kd7000_sensor_values: ok ($SECONDS s)"
