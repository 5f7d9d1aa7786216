#!/usr/bin/env bash
# scripts/run as a register from the factory, on a root of this test's own:
# - the first run makes the root: its records are sound (no Clear All is
#   asked for), product 0 has the K-factor of the board simulator's meter and
#   the seal is closed;
# - Ctrl-C ends each run with status 0, no process of the run left and no
#   error line from a simulator's port;
# - the next run keeps the root: it starts on the records the last left
#   (a sale number set in between) and on the database's tables;
# - a root whose records are damaged is refused, told to use --fresh, and
#   left byte for byte as it was; so is a folder that is no sandbox root;
# - --fresh makes a new root in its place.
set -euo pipefail
root=$(mktemp -d /tmp/qvroot.XXXXXX)
other=$(mktemp -d /tmp/qvroot.XXXXXX)
out=$(mktemp /tmp/qvrun.XXXXXX)
pid=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL -- "-$pid" 2>/dev/null || true; fi
  "$QV_SOURCE_DIR/scripts/mariadb" stop "$root" >/dev/null 2>&1 || true
  kill_run
  rm -rf "$root" "$other" "$out"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "--- output:" >&2; cat "$out" >&2; exit 1; }
source "$QV_SOURCE_DIR/tests/system/run_lib.sh"
tool=$QV_BINARY_DIR/tests/fields/access/fields_tool
check_image=$QV_SOURCE_DIR/tests/fields/records/check_image.py
ram=$root/mnt/ramdisk/QVRKxCal.bin
flash=$root/var/ramdisk-backup/QVRKxCal.bin
fields() { (cd "$root" && QV_ROOT=$root "$tool" "$@"); }
# The members' places, from a start of the records in a scratch root (the
# test's root stays empty for the first run).
scratch=$(mktemp -d /tmp/qvroot.XXXXXX)
layout=$(cd "$scratch" && QV_ROOT=$scratch "$tool" layout)
rm -rf "$scratch"
# image NAME: a member of the register's image on the RAM disk, empty while
# its record is unsound (the file is replaced by renames: a miss is retried).
image() {
  local offset format try
  read -r _ offset format < <(grep "^$1 " <<<"$layout")
  for try in 1 2 3 4 5 6 7 8 9 10; do
    [ -e "$ram" ] && python3 "$check_image" "$ram" --peek "$offset" "$format" 2>/dev/null && return 0
    sleep 0.02
  done
  return 0
}

# up: the main loop runs and the start-up has completed.
up() {
  wait_for 180 running || fail "the register's main loop did not run"
  wait_for 180 booted || fail "the register's start-up did not complete"
}
# stop: Ctrl-C (SIGINT to the terminal's process group); the run ends with
# status 0, the register shut down in order, nothing of the run left running
# and no error line of a port that went away under the register.
stop() {
  stop_run
  grep -E "stty|No such file" "$out" && fail "error lines from the simulators' ports"
  local left
  left=$(of_run)
  [ -z "$left" ] || fail "processes of the run were left running: $(ps -o pid=,args= -p "${left//$'\n'/,}")"
  [ ! -S "$root/var/run/mysqld/mysqld.sock" ] || fail "the database server was left running"
}
# sound: the records the register runs on are sound, the seal is closed and
# product 0 is calibrated for the board simulator's meter.
sound() {
  python3 "$check_image" "$ram" || fail "the register runs on damaged records"
  local state
  state=$(image registerState)
  [ -n "$state" ] && [ $((state & 0x80000000)) = 0 ] || fail "the seal is open (registerState $state)"
  [ "$(image kFactor)" = 100.0 ] || fail "K-factor $(image kFactor)"
}

echo "== the first run: a register from the factory"
start_run
up
grep -qx "run: sandbox $root (new: a register from the factory)" "$out" || fail "no new sandbox root named"
sound
[ "$(image saleNumber)" = 0 ] || fail "sale number $(image saleNumber) on a new root"
stop
[ -d "$root/var/lib/mariadb/data" ] || fail "the database's data is not kept with the root"

echo "== the next run keeps the root"
[ "$(fields set 22 4242)" = 0 ] || fail "the sale number was refused"
start_run
up
[ "$(image saleNumber)" = 4242 ] || fail "the second run started on other records: sale number $(image saleNumber)"
sound
grep -qx "run: sandbox $root (kept: the records, tickets, logs and database of the last run)" "$out" \
  || fail "the root was not kept"
grep -q "QVMDBValidateTableDescription" "$out" && fail "the second run's database had lost its tables"
stop

echo "== a root of damaged records is refused and left as it is"
printf '\x55' | dd of="$flash" bs=1 seek=9700 conv=notrunc 2>/dev/null
before=$(cd "$root" && find . -path ./var/run -prune -o -type f -print0 | sort -z | xargs -0 md5sum)
status=0
# (a run that is not refused would go on: it is ended after ten minutes)
(cd "$QV_SOURCE_DIR" && QV_ROOT=$root QV_RUN_BUILD=$QV_BINARY_DIR timeout -s KILL 600 bash scripts/run </dev/null \
  >"$out" 2>&1) || status=$?
[ "$status" != 0 ] || fail "a damaged root was run"
grep -q "^run: .*scripts/run --fresh" "$out" || fail "no word of --fresh"
after=$(cd "$root" && find . -path ./var/run -prune -o -type f -print0 | sort -z | xargs -0 md5sum)
[ "$before" = "$after" ] || fail "the refused root was changed: $(diff <(echo "$before") <(echo "$after"))"
# A folder that is no sandbox root, --fresh or not.
echo keep >"$other/notes"
for args in "" --fresh; do
  status=0
  (cd "$QV_SOURCE_DIR" && QV_ROOT=$other QV_RUN_BUILD=$QV_BINARY_DIR timeout -s KILL 600 bash scripts/run $args \
    </dev/null >"$out" 2>&1) || status=$?
  [ "$status" != 0 ] || fail "a folder that is no sandbox root was run ($args)"
  [ "$(ls -A "$other")" = notes ] && [ "$(cat "$other/notes")" = keep ] || fail "the folder was changed ($args)"
done

echo "== --fresh makes a new root"
start_run --fresh
up
grep -qx "run: sandbox $root (new: a register from the factory)" "$out" || fail "--fresh made no new root"
sound
[ "$(image saleNumber)" = 0 ] || fail "the new root has the old records: sale number $(image saleNumber)"
stop
echo "ok"
