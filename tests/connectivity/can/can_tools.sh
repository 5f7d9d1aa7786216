#!/usr/bin/env bash
# The CAN tools of the sandbox from outside, as a script sees them: can-send
# and can-dump on the frame broker, the fakebin ip that brings can0 up and
# down, and node 2's SDO server answering requests put on the bus with
# can-send, judged by the candump -L lines of can-dump.
set -euo pipefail
bin=$QV_BINARY_DIR/sim/can
runner=$QV_BINARY_DIR/tests/connectivity/can/can_slave_runner
root=$(mktemp -d /tmp/qvcan.XXXXXX)
"$QV_SOURCE_DIR/sim/sandbox" "$root" >/dev/null
export QV_ROOT=$root
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT

fails=0
check() { # what expected actual
  if [ "$2" == "$3" ]; then echo "ok: $1"; else echo "FAIL: $1"; echo "  expected: $2"; echo "  actual:   $3"; fails=$((fails + 1)); fi
}
# Waits (generously) until a command's output equals the expected text.
await() { # expected command...
  local expected=$1; shift
  for _ in $(seq 6000); do
    [ "$("$@" 2>/dev/null)" == "$expected" ] && return 0
    sleep 0.01
  done
  return 1
}
control() { echo "$1" | socat - "UNIX-CONNECT:$root/run/can/can0.ctl"; }
# The frames of a dump file without their time stamps.
frames() { sed -e 's/^([0-9]*\.[0-9]*) //' "$1"; }

# Without a broker there is no can0.
set +e
out=$(PATH=$QV_SOURCE_DIR/sim/fakebin:$PATH ip link set can0 up type can bitrate 500000 2>&1); rc=$?
sent=$("$bin/can-send" can0 123#00 2>&1); src=$?
set -e
check "ip: no can0 without the broker" "1 Cannot find device \"can0\"" "$rc $out"
check "can-send: no broker" "1" "$src"

"$bin/can-broker" > "$root/broker.out" &
pids+=($!)
await "ok" control ping || { echo "FAIL: the broker did not come up"; exit 1; }

PATH=$QV_SOURCE_DIR/sim/fakebin:$PATH ip link set can0 up type can bitrate 500000
PATH=$QV_SOURCE_DIR/sim/fakebin:$PATH ip link set can0 down
check "ip logs its arguments" "ip link set can0 up type can bitrate 500000|ip link set can0 up type can bitrate 500000|ip link set can0 down" \
  "$(paste -sd'|' "$root/var/log/fakebin.log")"

# can-send and can-dump between themselves: the texts of cansend and candump -L.
"$bin/can-dump" -L -e -n 5 can0 > "$root/tools.dump" &
dump=$!
await 1 control clients
"$bin/can-send" can0 1B0#A14C09000A000000 12345678#11.22 7FF#R 123#R3
control "error busoff" >/dev/null
wait $dump
check "can-dump shows each frame as candump -L does" \
  "can0 1B0#A14C09000A000000|can0 12345678#1122|can0 7FF#R|can0 123#R3|can0 20000040#0000000000000000" \
  "$(frames "$root/tools.dump" | paste -sd'|')"
check "time stamps" "5" "$(grep -cE '^\([0-9]+\.[0-9]{6}\) ' "$root/tools.dump")"
# A dump played again: can-send takes candump -L lines on its input.
"$bin/can-dump" -e -n 5 can0 > "$root/replay.dump" &
dump=$!
await 1 control clients
"$bin/can-send" can0 < "$root/tools.dump"
wait $dump
check "can-send plays a dump again" "$(frames "$root/tools.dump")" "$(frames "$root/replay.dump")"
set +e
"$bin/can-send" can0 1B0#A14C09000A00000000 2>/dev/null; rc1=$?
"$bin/can-send" can0 1B00#00 2>/dev/null; rc2=$?
set -e
check "can-send refuses what is no frame" "1 1" "$rc1 $rc2"

# --plain: candump's default lines, error frames only with -e.
"$bin/can-dump" --plain -e -n 5 can0 > "$root/plain.dump" &
dump=$!
await 1 control clients
"$bin/can-send" can0 500#1E.10.20.30.40.50.60.70 12345678#11.22 7FF#R 123#R3
control "error busoff" >/dev/null
wait $dump
check "can-dump --plain shows each frame as candump does" \
  "  can0  500   [8]  1E 10 20 30 40 50 60 70|  can0  12345678   [2]  11 22|  can0  7FF   [0]  remote request|\
  can0  123   [3]  remote request|  can0  20000040   [8]  00 00 00 00 00 00 00 00   ERRORFRAME" \
  "$(paste -sd'|' "$root/plain.dump")"

# Node 2's SDO server, asked with can-send, heard with can-dump.
"$runner" > "$root/runner.out" &
pids+=($!)
await ready cat "$root/runner.out" || { echo "FAIL: the slave did not start: $(cat "$root/runner.out")"; exit 1; }
"$bin/can-dump" can0 > "$root/sdo.dump" &
pids+=($!)
await 2 control clients
lines() { wc -l < "$root/sdo.dump"; }
# Sends frames, then waits until the dump holds n lines in all: each request
# is answered before the next goes, so the order on the bus is fixed.
send_await() { # n frames...
  local n=$1; shift
  "$bin/can-send" can0 "$@"
  await "$n" lines || true
}
send_await 2 602#4009100000000000
send_await 4 602#4008100000000000
send_await 6 602#6000000000000000
send_await 8 602#7000000000000000
# Stopped: the first upload is not answered; the one after the revival is.
send_await 13 000#0202 602#4001200000000000 000#8000 602#4001200000000000
send_await 15 602#2300200001000000
send_await 17 602#40011000000000
send_await 19 602#4004100000000000
check "SDO answers on the bus, none while stopped" \
  "602#4009100000000000|582#42091000332E3030|602#4008100000000000|582#410810000B000000|602#6000000000000000|582#005156524B784B44|602#7000000000000000|582#1737303030000000|000#0202|602#4001200000000000|000#8000|602#4001200000000000|582#4B012000DC000000|602#2300200001000000|582#8000200010000706|602#40011000000000|582#8000200000000008|602#4004100000000000|582#8004100000000206" \
  "$(frames "$root/sdo.dump" | sed 's/^can0 //' | paste -sd'|')"

# The broker gone in the middle of a dump: the frames so far, then candump's
# words for an interface gone down, and a failure.
"$bin/can-dump" --plain can0 > "$root/gone.dump" 2> "$root/gone.err" &
dump=$!
await 3 control clients
"$bin/can-send" can0 500#1E10203040506070
gone_lines() { wc -l < "$root/gone.dump"; }
await 1 gone_lines || true
kill "${pids[0]}"
set +e
wait $dump
rc=$?
set -e
check "can-dump: the broker gone mid-dump" "1|  can0  500   [8]  1E 10 20 30 40 50 60 70|read: Network is down" \
  "$rc|$(cat "$root/gone.dump")|$(cat "$root/gone.err")"

[ $fails -eq 0 ] || { echo "$fails check(s) failed"; exit 1; }
echo "all checks passed"
