#!/usr/bin/env bash
# scripts/run without a display, as a person runs it: it comes up (the main
# loop runs with its database), starts no panel, and Ctrl-C (SIGINT to its
# process group) ends it with status 0, the register shut down in order and
# the database server and the simulators stopped. It runs the programs of the
# test's build tree in a network namespace of its own.
set -euo pipefail
root=$(mktemp -d /tmp/qvroot.XXXXXX)
out=$(mktemp /tmp/qvrun.XXXXXX)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL -- "-$pid" 2>/dev/null || true; fi
  "$QV_SOURCE_DIR/scripts/mariadb" stop "$root" >/dev/null 2>&1 || true
  rm -rf "$root" "$out"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "--- output:" >&2; cat "$out" >&2; exit 1; }
source "$QV_SOURCE_DIR/tests/system/wait_lib.sh"

cd "$QV_SOURCE_DIR"
env -u DISPLAY QV_ROOT="$root" QV_RUN_BUILD="$QV_BINARY_DIR" \
  setsid unshare --net -- bash scripts/run </dev/null >"$out" 2>&1 &
pid=$!

# The main loop runs: the watchdog credit has been renewed three times (by
# the pass or the shell commands it runs), counted over all looks however
# slowly the passes come.
renewals_seen=0
running() {
  local renewals
  [ -e "$root/mnt/ramdisk/Watchdog" ] || return 1
  read -r _ _ renewals < <(python3 "$QV_SOURCE_DIR/tests/system/watchdog_passes.py" "$root" 1.5)
  renewals_seen=$((renewals_seen + renewals))
  [ "$renewals_seen" -ge 3 ]
}
wait_for 120 running || fail "the register's main loop did not run"
grep -qx "run: sandbox $root (new: a register from the factory)" "$out" || fail "no sandbox root named"
grep -q "panel" "$out" && fail "a panel was started without a display"
[ -S "$root/var/run/mysqld/mysqld.sock" ] || fail "no database server"

kill -INT -- "-$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" = 0 ] || fail "Ctrl-C ended scripts/run with status $status"
grep -qx "KD7000 Shutdown Complete." <(tr -d '\r' <"$out") || fail "the register did not shut down in order"
[ -S "$root/var/run/mysqld/mysqld.sock" ] && fail "the database server was left running"
for tool in keypad_sim board_sim; do
  pgrep -f "$tool --root $root" >/dev/null && fail "$tool was left running"
done
echo "ok"
