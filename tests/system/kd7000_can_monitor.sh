#!/usr/bin/env bash
# The diagnostics CAN monitor pages (63, 64) of the real register (the probe
# build, kd7000_probe) with the CAN communication service on, against the
# board simulator and the frame broker of can0 started by this test: frames
# put on the bus with can-send, error frames injected by the broker, every
# frame on the bus taken by can-dump, the keys only as keypad frames. Judged
# from outside: the probe's tree dumps (the seven column texts of each list
# row) and log. One register run, the seal opened on the simulator (level 3):
# 1. the setup menu's I/O row, F5 of the ports page, then F4 on the services
#    page's CAN row: the receive monitor over the services page, "Diagnostics
#    7/8", its column headings and no row but the headings (no traffic yet);
# 2. 1B1#0102030405060708 shows on list row 3 (table row 2) with count 0 and
#    DLC "8", the other rows empty;
# 3. error frames injected by the broker (bus off, controller problem) show
#    nowhere: the next 1B1 counts 1, the other rows stay empty;
# 4. the peer's 135 frame shows on list row 8 and makes the register send its
#    cyclic frames; with a pulser fault active, F2 opens the error list over
#    the page: the rows stand still, though a new 1B1 was stored meanwhile
#    (seen two seconds later on the bus's clock); the list closed, the new
#    1B1 shows with count 2;
# 5. Right: the transmit monitor, "Diagnostics 8/8", the cyclic frames
#    0x1B0-0x1B5 on list rows 2-7 with DLC "08", rows 8-11 empty; F3 returns
#    to the services page.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

RX=DiagScreen8
TX=DiagScreen9
SERVICES=ServicesScreen0
CAN_ROW=12
CALIBRATION=0x80000000
SEAL_OPEN=0x800
PULSER_FAULT=0x2
EMPTY=';;;;;;'
HEADINGS='ID;Type;Status;Time;Count;DLC;Data bytes'

# monitor_rows SCREEN: the list rows of the last dump's screen of that class,
# one a line in item order, each its seven column texts joined by ';'.
monitor_rows() {
  awk -v screen="$1" '
    /^  [^ ]/ { inside = $1 ~ ("(^|::)" screen "$"); next }
    !inside { next }
    /Widgets::LRListItem \(0,/ {
      match($0, /\(0,[0-9]+,/); item = int(substr($0, RSTART + 3, RLENGTH - 4) / 24); seen[item] = 1; next
    }
    {
      name = $2; gsub(/"/, "", name)
      if (name !~ /^Column[1-7]$/) next
      t = ""; if (match($0, / text="[^"]*"/)) t = substr($0, RSTART + 7, RLENGTH - 8)
      col[item, substr(name, 7)] = t
    }
    END {
      for (i = 0; i < 16; i++) if (i in seen) {
        line = col[i, 1]; for (k = 2; k <= 7; k++) line = line ";" col[i, k]; print line
      }
    }' "$tree"
}
# monitor_row SCREEN N: list row N (from 0) of the last dump.
monitor_row() { monitor_rows "$1" | sed -n "$(($2 + 1))p"; }
# rows_match SCREEN REGEX...: in a fresh dump, list row k + 1 matches the
# k-th REGEX (from row 1); every later row shown is empty.
rows_match() {
  local screen=$1 i=1 row
  shift
  dump
  mapfile -t SHOWN < <(monitor_rows "$screen")
  for ((row = 1; row < ${#SHOWN[@]}; row++)); do
    if [ $i -le $# ]; then
      [[ ${SHOWN[row]} =~ ^${!i}$ ]] || return 1
      i=$((i + 1))
    else
      [ "${SHOWN[row]}" = "$EMPTY" ] || return 1
    fi
  done
}
shown_rows() { printf '%s|' "${SHOWN[@]}"; }
# A data row: identifier, type, a status text, a time stamp, count, DLC, data.
row_of() { echo "$1;11-Bit;[A-Z_]+;[0-9]+\\.[0-9]{3};$2;$3;$4"; }

# The services page's rows and the selected one (the name on the left, the
# activation on the right); down_to ROW: Down until ROW is selected.
selected() { rows_of $SERVICES LeftLabelText RightValueText | tr '|' '\n' | grep -n '^\*' | cut -d: -f1 | awk '{ print $1 - 1 }'; }
moved() { dump && [ "$(selected)" != "$1" ]; }
down_to() {
  local i at
  for ((i = 0; i < 17; i++)); do
    dump
    at=$(selected)
    [ "$at" = "$1" ] && return 0
    acted down "on row $at of the services page" moved "$at"
  done
  fail "Down did not reach row $1 of the services page: $(rows_of $SERVICES LeftLabelText RightValueText)"
}
shown() { [ -n "$(view "$1" "$2")" ]; }

# The bus's clock: the time stamp (s) of the last frame can-dump took.
bus_time() { sed -n '$s/^(\([0-9]*\.[0-9]*\)).*/\1/p' "$CAN_DUMP"; }
# bus_past T: a frame on the bus at least two seconds after T.
bus_past() { python3 -c 'import sys; sys.exit(0 if float(sys.argv[1] or 0) >= float(sys.argv[2]) + 2 else 1)' "$(bus_time)" "$1"; }

# The CAN service on, the seal closed in the records and opened on the board.
fields clear
[ "$(fields service 12 0)" = 0 ] || fail "the CAN communication service could not be activated"
fields seal
can_bus_start
board_start
board status $SEAL_OPEN >/dev/null
kd_start -c
wait_for 30 started || fail "the main loop did not start"
wait_for 20 can_clients 2 || fail "the register did not join the bus"
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode with the seal open: $(image registerState)"
wait_for 20 top_is MenuScreen || fail "the open seal did not open the main menu: $(tail -n 3 "$history")"
echo "-- started ($SECONDS s)"

echo "== 1. ($SECONDS s) The receive monitor from the services page"
open_io_ring
key fn5
wait_for 20 page_is $SERVICES || fail "F5 of the ports page did not open the services: $(on_stack)"
down_to $CAN_ROW
wait_for 10 eval 'dump && shown $SERVICES Button4' || fail "no monitor key on the CAN row"
key fn4
wait_for 20 page_is $RX || fail "F4 on the CAN row did not open the receive monitor: $(on_stack)"
expect "the screens on top" "$(on_stack | tail -n 2 | tr '\n' '|')" "105 $SERVICES|63 $RX top|"
expect "the heading" "$(text_of $RX Heading)" "Diagnostics 7/8"
expect "the sub-heading" "$(text_of $RX Text3)" "Received CAN messages"
expect "the column headings" "$(monitor_row $RX 0)" "$HEADINGS"
rows_match $RX || fail "rows without traffic: $(shown_rows)"

echo "== 2. ($SECONDS s) A frame of 0x1B1"
can_send 1B1#0102030405060708
sent=$SECONDS
wait_for 20 rows_match $RX "$EMPTY" "$EMPTY" "$(row_of 1B1 0 8 "01 02 03 04 05 06 07 08")" ||
  fail "1B1 on list row 3: $(shown_rows)"
echo "-- 1B1 shown after $((SECONDS - sent)) s"
stamp=$(monitor_row $RX 3 | cut -d';' -f4)
[ $((${stamp%.*} - $(date +%s))) -le 5 ] && [ $(($(date +%s) - ${stamp%.*})) -le 60 ] ||
  fail "the time stamp $stamp is not the time of the frame ($(date +%s))"

echo "== 3. ($SECONDS s) Error frames"
expect "a bus off" "$(can_control "error busoff")" "ok 2"
expect "a controller problem" "$(can_control "error ctrl")" "ok 2"
can_send 1B1#1112131415161718
wait_for 20 rows_match $RX "$EMPTY" "$EMPTY" "$(row_of 1B1 1 8 "11 12 13 14 15 16 17 18")" ||
  fail "after the error frames, 1B1 counts 1 and nothing else shows: $(shown_rows)"
kill -0 "$KD_PID" || fail "the register ended after the error frames"

echo "== 4. ($SECONDS s) The peer, and the rows under the error list"
can_send 135#0000000000000000
PEER="$(row_of 135 0 8 "00 00 00 00 00 00 00 00")"
BEFORE="$(row_of 1B1 1 8 "11 12 13 14 15 16 17 18")"
wait_for 20 rows_match $RX "$EMPTY" "$EMPTY" "$BEFORE" "$EMPTY" "$EMPTY" "$EMPTY" "$EMPTY" "$PEER" ||
  fail "135 on list row 8: $(shown_rows)"
cyclic() { can_frames | holds '^1B5#'; }
wait_for 20 cyclic || fail "no cyclic frames after the peer: $(can_frames | tail -n 5 | paste -sd' ')"
board status $((SEAL_OPEN | PULSER_FAULT)) >/dev/null
wait_for 20 eval 'dump && shown $RX Button2' || fail "no error key with the pulser fault"
key fn2
wait_for 20 top_is AllErrorsScreen || fail "F2 did not open the error list: $(tail -n 3 "$history")"
dump
frozen=$(monitor_rows $RX)
can_send 1B1#AABBCCDDEEFF0011
from=$(bus_time)
wait_for 20 bus_past "$from" || fail "the bus's clock stands at $(bus_time), from $from"
dump
expect "the rows under the error list" "$(monitor_rows $RX)" "$frozen"
key fn3
wait_for 20 page_is $RX || fail "F3 did not close the error list: $(on_stack)"
wait_for 20 rows_match $RX "$EMPTY" "$EMPTY" "$(row_of 1B1 2 8 "AA BB CC DD EE FF 00 11")" "$EMPTY" "$EMPTY" "$EMPTY" \
  "$EMPTY" "$PEER" || fail "the refresh after the error list: $(shown_rows)"
board status $SEAL_OPEN >/dev/null

echo "== 5. ($SECONDS s) The transmit monitor"
key right
wait_for 20 page_is $TX || fail "Right did not open the transmit monitor: $(on_stack)"
expect "the screens on top" "$(on_stack | tail -n 2 | tr '\n' '|')" "105 $SERVICES|64 $TX top|"
expect "the heading" "$(text_of $TX Heading)" "Diagnostics 8/8"
expect "the sub-heading" "$(text_of $TX Text3)" "Transmitted CAN messages"
expect "the column headings" "$(monitor_row $TX 0)" "$HEADINGS"
CYCLIC=()
for id in 1B0 1B1 1B2 1B3 1B4 1B5; do CYCLIC+=("$(row_of $id '[0-9]+' 08 '([0-9A-F]{2} ){7}[0-9A-F]{2}')"); done
wait_for 20 rows_match $TX "$EMPTY" "${CYCLIC[@]}" || fail "the cyclic frames on list rows 2-7: $(shown_rows)"
key fn3
wait_for 20 page_is $SERVICES || fail "F3 did not return to the services page: $(on_stack)"

kd_stop TERM 10
[ "$KD_STATUS" = 0 ] || fail "SIGTERM: exit status $KD_STATUS"
echo "kd7000_can_monitor: ok ($SECONDS s)"
