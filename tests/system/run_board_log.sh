#!/usr/bin/env bash
# The board simulator's log bounded, as scripts/run starts it (--log-max): a
# simulator that logs on and on keeps its log under the cap and one older
# log beside it, begins each new log at once and goes on logging into it.
# The line is set to a rate the boards do not listen at, so every write on
# the port is logged as noise.
set -euo pipefail
root=$(mktemp -d /tmp/qvroot.XXXXXX)
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; ls -l "$root/var/log" >&2 || true; exit 1; }
source "$QV_SOURCE_DIR/tests/system/wait_lib.sh"

"$QV_SOURCE_DIR/sim/sandbox" "$root" >/dev/null
cap=4096
log=$root/var/log/board_sim.jsonl
QV_ROOT=$root "$QV_BINARY_DIR/sim/board/board_sim" --device /dev/ttymxc3 --log-max "$cap" </dev/null \
  >"$root/board_sim.out" 2>&1 &
pid=$!
control() { echo "$1" | QV_ROOT=$root socat -t 30 - "UNIX-CONNECT:$root/var/run/board_sim.sock" 2>/dev/null; }
up() { [ -e "$root/dev/ttymxc3" ] && [[ "$(control ping)" == ok* ]]; }
wait_for 10 up || fail "board_sim did not start: $(cat "$root/board_sim.out")"
[[ "$(control "baud 9600")" == ok* ]] || fail "the line rate was not taken"

# noise: writes on the port, a noise line or more in the log for each.
noise() {
  local i
  for i in 1 2 3 4 5 6 7 8 9 10; do printf '0123456789' >"$root/dev/ttymxc3"; done
}
size() { stat -c %s "$1" 2>/dev/null || echo 0; }
# A log may run past the cap by what one pass of the simulator logs.
slack=1024
within() {
  local f
  for f in "$log"*; do
    [ "$(size "$f")" -le $((cap + slack)) ] || fail "$f grew to $(size "$f") bytes (cap $cap)"
  done
  [ ! -e "$log.2" ] || fail "more than one older log kept"
}
rotated_once() { noise; within; [ -e "$log.1" ]; }
wait_for 300 rotated_once || fail "the log was not begun anew at $cap bytes"
first=$(stat -c %i "$log.1")
# The older log is replaced in turn by the next full one.
rotated_again() { noise; within; [ "$(stat -c %i "$log.1" 2>/dev/null)" != "$first" ]; }
wait_for 300 rotated_again || fail "the older log was never replaced"
[ "$(size "$log.1")" -ge "$cap" ] || fail "a log was put aside before it was full: $(size "$log.1") bytes"
[ "$(ls "$log"* | wc -l)" = 2 ] || fail "not the log and one older log: $(ls "$log"*)"
# The simulator goes on logging into the new log.
logged() { noise; grep -q '"event":"noise"' "$log"; }
wait_for 30 logged || fail "nothing was logged after the log was begun anew"
kill -0 "$pid" || fail "board_sim ended"
echo "ok"
