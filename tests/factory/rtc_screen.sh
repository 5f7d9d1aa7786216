#!/usr/bin/env bash
# The real-time-clock screen of the factory test (factory_rtc_screen) in a
# sandbox root, driven by keypad_sim and read back from the frame buffer
# (console_text), the sandbox's clock (its offset file) and its hardware
# clock file:
# - the held clock's date and time are shown;
# - an empty entry, at the first prompt or a later one, abandons the input
#   and moves nothing;
# - an entered time and then an entered date move the clock, and the
#   hardware clock copies it (UTC);
# - Backspace ends the screen.
#
#   rtc_screen.sh FACTORY_RTC_SCREEN KEYPAD_SIM CONSOLE_TEXT
set -euo pipefail
RTC_SCREEN=${1:?factory_rtc_screen}
KEYPAD_SIM=${2:?keypad_sim}
CONSOLE_TEXT=${3:?console_text}
. "$QV_SOURCE_DIR/tests/system/wait_lib.sh"

ROOT=$(mktemp -d /tmp/qvroot.XXXXXX)
KP_PID=
RS_PID=
cleanup() {
  if [ -n "$RS_PID" ]; then kill "$RS_PID" 2>/dev/null || true; wait "$RS_PID" 2>/dev/null || true; fi
  if [ -n "$KP_PID" ]; then kill "$KP_PID" 2>/dev/null || true; wait "$KP_PID" 2>/dev/null || true; fi
  rm -rf "$ROOT"
}
trap cleanup EXIT
"$QV_SOURCE_DIR/sim/sandbox" "$ROOT" >/dev/null
export QV_ROOT=$ROOT TZ=UTC0
offset_file=$ROOT/var/lib/wall_clock_offset

screen() { "$CONSOLE_TEXT" "$ROOT/dev/fb0"; }
shows() { screen | holds -xF -- "$1"; }
shows_part() { screen | holds -F -- "$1"; }
fail() {
  echo "FAIL: $*" >&2
  echo "--- screen:" >&2
  screen >&2 || true
  echo "--- offset file: $(cat "$offset_file" 2>/dev/null)" >&2
  exit 1
}

# The keypad controller, its commands from a FIFO held open on descriptor 7.
mkfifo "$ROOT/keypad.in"
exec 7<>"$ROOT/keypad.in"
"$KEYPAD_SIM" --root "$ROOT" --heartbeat 0 --boot none <&7 >"$ROOT/keypad.out" 2>&1 &
KP_PID=$!
keypad_ready() { grep -q '^ready' "$ROOT/keypad.out"; }
wait_for 30 keypad_ready || fail "keypad_sim did not start"
# text CHARS: the keys of these characters; key NAME: one key.
text() { echo "text $1" >&7; }
key() { echo "key $1" >&7; }
# entry TEXT: a number typed on the keypad and Ok.
entry() {
  text "$1"
  key ok
}

# 2026-12-16 09:20:30 UTC, a Wednesday, held still.
held="hold 1797412830"
echo "$held" >"$offset_file"
(exec "$RTC_SCREEN" 7>&-) >"$ROOT/rtc.out" 2>&1 &
RS_PID=$!
started() { grep -q '^ready' "$ROOT/rtc.out"; }
wait_for 30 started || fail "factory_rtc_screen did not start: $(cat "$ROOT/rtc.out")"

echo "== the held clock is shown"
wait_for 30 shows "[1] Current Date: 12/16/2026 Wednesday" || fail "no date line"
shows "Test Real Time Clock." && shows "[2] Current Time: 09:20:30" && shows "[backspace] Exit Test" \
  && shows "Select Test:" || fail "the screen's lines are not all there"

echo "== empty entries abandon the input"
text 1
wait_for 30 shows "Enter Month (mm):" || fail "no month prompt"
key ok
no_prompt() { ! shows_part "Enter "; }
wait_for 30 no_prompt || fail "the empty month did not end the input"
text 2
wait_for 30 shows "Enter Hour (hh):" || fail "no hour prompt"
entry 10
wait_for 30 shows "Enter Min (mm):" || fail "no minute prompt"
key ok
wait_for 30 no_prompt || fail "the empty minute did not end the input"
[ "$(cat "$offset_file")" = "$held" ] || fail "an abandoned entry moved the clock"
shows "[2] Current Time: 09:20:30" || fail "the time shown changed"

echo "== an entered time moves the clock"
text 2
entry 23
entry 45
entry 06
plain_offset() { [[ $(cat "$offset_file") =~ ^-?[0-9]+$ ]]; }
wait_for 30 plain_offset || fail "the entered time did not set the clock"
now=$(($(date +%s) + $(cat "$offset_file")))
# 2026-12-16 23:45:06 UTC, give or take the seconds since it was entered.
[ "$now" -ge 1797464706 ] && [ "$now" -lt $((1797464706 + 120)) ] || fail "the clock reads $now"
grep -q '^2026-12-16 23:4[5-6]:' "$ROOT/dev/rtc" || fail "the hardware clock holds $(cat "$ROOT/dev/rtc")"
wait_for 30 shows_part "[2] Current Time: 23:4" || fail "the new time is not shown"

echo "== an entered date moves the clock, keeping the time"
text 1
entry 2
entry 28
entry 2030
moved_to_2030() { grep -q '^2030-02-28 23:4' "$ROOT/dev/rtc"; }
wait_for 30 moved_to_2030 || fail "the hardware clock holds $(cat "$ROOT/dev/rtc")"
wait_for 30 shows "[1] Current Date: 02/28/2030 Thursday" || fail "the new date is not shown"

echo "== Backspace ends the screen"
key backspace
ended() { ! kill -0 "$RS_PID" 2>/dev/null; }
wait_for 30 ended || fail "Backspace did not end the screen"
status=0
wait "$RS_PID" || status=$?
RS_PID=
[ "$status" = 0 ] && grep -q '^done' "$ROOT/rtc.out" || fail "the screen ended with status $status"
echo "PASS"
