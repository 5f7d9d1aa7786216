#!/usr/bin/env bash
# scripts/run as a register from the factory, on a root of this test's own:
# - the first run makes the root: its records are sound (no Clear All is
#   asked for), product 0 has the K-factor of the board simulator's meter and
#   the seal is closed;
# - Ctrl-C ends each run with status 0, no process of the run left and no
#   error line from a simulator's port;
# - a delivery over the host link (the run's own line from COM1, a host at
#   its far end) is recorded; the next run keeps the root: it starts on the
#   records the last left and on the database's tables, and the host reads
#   there the delivery's totals and a sale number set in between;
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

# A host computer at the far end of the run's host link (host_client on
# /dev/ttyUSB3 of the root): host_start, host COMMAND (its one answer line),
# host_quit; host_get FIELD: the field's value in hex as the wire carries it.
HOST_PID=
host_start() {
  coproc HOST { cd "$root" && QV_ROOT=$root exec "$QV_BINARY_DIR/tests/system/host_client" --port 3; }
  local line=
  read -r -t 60 line <&"${HOST[0]}" || true
  [ "$line" = ready ] || fail "host_client did not start"
  [ "$(host open)" = 0 ] || fail "the host could not open the register's link"
}
host() {
  echo "$*" >&"${HOST[1]}"
  local line=
  read -r -t 300 line <&"${HOST[0]}" || fail "host_client did not answer '$*'"
  echo "$line"
}
host_get() {
  local answer
  answer=$(host req "40$(printf %04x "$1")")
  [ "${answer:0:4}" = "0 00" ] || fail "field $1: the register answered '$answer'"
  echo "${answer:6}"
}
host_quit() {
  echo quit >&"${HOST[1]}"
  wait "$HOST_PID" || true
  HOST_PID=
}
board() { printf '%s\n' "$*" | socat -t 30 - "UNIX-CONNECT:$root/var/run/board_sim.sock"; }
S1=0x10000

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

echo "== a delivery from a host on the run's host link"
host_start
answer=$(host req 2400)
[ "${answer:0:4}" = "0 00" ] || fail "the host's start was refused: '$answer'"
valves_open() { [ $(($(board values | sed 's/^ok //' | jq -r .digitalOut) & S1)) != 0 ]; }
wait_for 60 valves_open || fail "the delivery did not open its valves"
board pulses 1500 >/dev/null
delivered() { [ "$(host_get 2)" = 00000096 ]; }
wait_for 60 delivered || fail "the register did not see 15.0 L delivered: $(host_get 2)"
answer=$(host req 2402)
[ "${answer:0:4}" = "0 00" ] || fail "the host's end was refused: '$answer'"
recorded() { [ "$(host_get 15)" = 00000001 ]; }
wait_for 60 recorded || fail "the delivery was not recorded: $(host_get 15) deliveries"
totals="$(host_get 13) $(host_get 14)"
[ "$totals" = "00000096 00000096" ] || fail "the shift's totals after 15.0 L: $totals"
[ "$(host_get 22)" = 00000001 ] || fail "the sale number after the first delivery: $(host_get 22)"
host_quit
stop
[ -d "$root/var/lib/mariadb/data" ] || fail "the database's data is not kept with the root"

echo "== the next run keeps the root"
[ "$(fields set 22 4242)" = 0 ] || fail "the sale number was refused"
start_run
up
[ "$(image saleNumber)" = 4242 ] || fail "the second run started on other records: sale number $(image saleNumber)"
sound
host_start
[ "$(host_get 22)" = 00001092 ] || fail "the host reads another sale number: $(host_get 22)"
[ "$(host_get 13) $(host_get 14) $(host_get 15)" = "$totals 00000001" ] ||
  fail "the host reads other totals: $(host_get 13) $(host_get 14) $(host_get 15)"
host_quit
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
