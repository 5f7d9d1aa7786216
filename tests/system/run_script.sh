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
  kill_run
  rm -rf "$root" "$out"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "--- output:" >&2; cat "$out" >&2; exit 1; }
source "$QV_SOURCE_DIR/tests/system/run_lib.sh"

start_run
wait_for 120 running || fail "the register's main loop did not run"
grep -qx "run: sandbox $root (new: a register from the factory)" "$out" || fail "no sandbox root named"
grep -q "panel" "$out" && fail "a panel was started without a display"
[ -S "$root/var/run/mysqld/mysqld.sock" ] || fail "no database server"

stop_run
[ -S "$root/var/run/mysqld/mysqld.sock" ] && fail "the database server was left running"
left=$(of_run)
[ -z "$left" ] || fail "processes of the run were left running: $(ps -o pid=,args= -p "${left//$'\n'/,}")"
echo "ok"
