#!/usr/bin/env bash
# serial-loop's cable from outside, as the register's ports see it: bytes both
# ways and to every partner of a node, each fault command, the crossed modem
# lines as links under run/serial, commands on standard input and on the
# socket, a closed port that loses what comes for it and what it left unread,
# and no link left behind when the cable ends.
#
# $1: the serial-loop program.
set -euo pipefail
loop=$1
root=$(mktemp -d /tmp/qvloop.XXXXXX)
mkdir -p "$root/dev" "$root/run/serial"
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
await() { # expected command...
  local expected=$1; shift
  for _ in $(seq 3000); do
    [ "$("$@" 2>/dev/null)" == "$expected" ] && return 0
    sleep 0.01
  done
  return 1
}

# A port as the register opens it: send hex bytes, or receive up to N bytes
# (waiting up to 20 s for them) and print them as hex.
python=$(python3 -c 'import sys; print(sys.executable)')
cat > "$root/port.py" <<'EOF'
import os, select, sys, time
path, what = sys.argv[1], sys.argv[2]
# The cable keeps its lines raw; setting them again here could flush input.
fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
if what == "send":
    os.write(fd, bytes.fromhex(sys.argv[3]))
else:
    want, got = int(sys.argv[3]), b""
    end = time.monotonic() + 20
    while len(got) < want and time.monotonic() < end:
        if select.select([fd], [], [], 0.05)[0]:
            got += os.read(fd, want - len(got))
    print(got.hex())
EOF
send() { "$python" "$root/port.py" "$root/dev/$1" send "$2"; }
recv() { "$python" "$root/port.py" "$root/dev/$1" recv "$2"; }
# hold NODE: keeps the port open, as the register does while it uses it (a
# port no one has open is closed: what comes for it is lost); release NODE
# closes it again.
declare -A holders
hold() {
  "$python" -c 'import os, sys, time
fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)
print("held", flush=True)
time.sleep(3600)' "$root/dev/$1" >"$root/hold.$1" &
  holders[$1]=$!
  pids+=($!)
  await held cat "$root/hold.$1" || { echo "FAIL: $1 could not be held open"; exit 1; }
}
release() {
  kill "${holders[$1]}"
  wait "${holders[$1]}" 2>/dev/null || true
}
ctl() { echo "$*" | socat - "UNIX-CONNECT:$root/run/serial-loop.sock"; }
leftovers() { find "$root/dev" "$root/run" \( -type l -o -type s \) -printf '%P ' ; }
links() { (cd "$root/run/serial" && for f in *.cts; do [ -L "$f" ] && echo "$f>$(readlink "$f")"; done) | paste -sd' '; }

# Refused command lines: no root, no pair, a pair that is not one.
set +e
QV_ROOT= "$loop" /dev/ttyUSB0:/dev/ttyUSB1 2>/dev/null; rc1=$?
"$loop" --root "$root" 2>/dev/null; rc2=$?
"$loop" --root "$root" /dev/ttyUSB0:/dev/ttyUSB1:twisted 2>/dev/null; rc3=$?
"$loop" --root "$root" /dev/ttyUSB0:/dev/ttyUSB0 2>/dev/null; rc4=$?
"$loop" --root "$root" /dev/ttyUSB0:/dev/ttyUSB1:crossed /dev/ttyUSB0:/dev/ttyUSB2:crossed 2>/dev/null; rc5=$?
set -e
check "bad command lines are refused" "2 2 2 2 2" "$rc1 $rc2 $rc3 $rc4 $rc5"

# Commands on standard input; its end ends the cable (no --hold).
out=$(printf 'ping\ncount ttyUSB0>ttyUSB1\nfrobnicate\n' | "$loop" --root "$root" /dev/ttyUSB0:/dev/ttyUSB1:crossed)
check "standard input: ready, answers, end" "ready|ok|0|error: cannot understand 'frobnicate'" "$(echo "$out" | paste -sd'|')"
check "the end of input leaves no link" "" "$(leftovers)"

# The harness of the factory tests, steered through the socket.
echo stale > "$root/run/serial/ttyUSB2.cts"
"$loop" --root "$root" --socket /run/serial-loop.sock --hold \
  /dev/ttyUSB0:/dev/ttyUSB1:crossed /dev/ttyUSB0:/dev/ttyUSB2 /dev/ttyUSB1:/dev/ttyUSB3 < /dev/null > "$root/loop.out" &
pids+=($!)
loop_pid=$!
await ok ctl ping || { echo "FAIL: the cable did not come up"; exit 1; }
check "ready printed" "ready" "$(head -1 "$root/loop.out")"
for n in 0 1 2 3; do hold "ttyUSB$n"; done
for n in 0 1 2 3; do
  check "ttyUSB$n is a pseudo-terminal" "yes" "$([[ $(readlink "$root/dev/ttyUSB$n") == /dev/pts/* ]] && echo yes)"
done
check "crossed lines link each end's CTS to the other's RTS; a stale link goes" \
  "ttyUSB0.cts>ttyUSB1 ttyUSB1.cts>ttyUSB0" "$(links)"
printf 'RTS=1\n' > "$root/run/serial/ttyUSB1"
check "RTS of ttyUSB1 is read as CTS of ttyUSB0" "RTS=1" "$(cat "$root/run/serial/ttyUSB0.cts")"

# Bytes both ways, and to every partner of a node.
send ttyUSB0 000102
check "ttyUSB0 reaches ttyUSB1" "000102" "$(recv ttyUSB1 3)"
check "ttyUSB0 reaches ttyUSB2 too" "000102" "$(recv ttyUSB2 3)"
send ttyUSB2 a1a2
send ttyUSB1 b1
check "ttyUSB2 reaches ttyUSB0" "a1a2" "$(recv ttyUSB0 2)"
check "ttyUSB1 reaches ttyUSB0 after it" "b1" "$(recv ttyUSB0 1)"
check "ttyUSB1 reaches ttyUSB3, not ttyUSB2" "b1" "$(recv ttyUSB3 1)"
check "count: bytes delivered each way" "3 2 0" \
  "$(ctl 'count ttyUSB0>ttyUSB2') $(ctl 'count ttyUSB2>ttyUSB0') $(ctl 'count ttyUSB3>ttyUSB1')"

# Faults on one way of one pair.
check "corrupt" "ok" "$(ctl 'corrupt ttyUSB0>ttyUSB2 3')"
send ttyUSB0 1011121314
check "the third byte from now is inverted on that way" "1011ed1314" "$(recv ttyUSB2 5)"
check "the other partner gets it whole" "1011121314" "$(recv ttyUSB1 5)"
send ttyUSB0 1011121314
check "one byte only" "1011121314" "$(recv ttyUSB2 5)"
recv ttyUSB1 5 > /dev/null
check "drop" "ok" "$(ctl 'drop ttyUSB2>ttyUSB0 2')"
send ttyUSB2 2021222324
check "the next two bytes are lost: a partial block" "222324" "$(recv ttyUSB0 3)"
check "inject" "ok" "$(ctl 'inject ttyUSB3 1b41 42')"
check "injected bytes arrive" "1b4142" "$(recv ttyUSB3 3)"
check "garbage" "ok" "$(ctl 'garbage ttyUSB1 5')"
check "garbage is the same every run" "c67e816b4b" "$(recv ttyUSB1 5)"

# Hold: after AFTER bytes each byte waits; off lets the held ones go at once.
check "hold" "ok" "$(ctl 'hold ttyUSB0>ttyUSB2 2 400')"
send ttyUSB0 3031323334353637
check "the bytes before the hold pass at once" "3031" "$(recv ttyUSB2 2)"
check "the held bytes come one by one" "yes" "$([ "$(ctl 'count ttyUSB0>ttyUSB2')" -lt 21 ] && echo yes)"
check "the first held byte" "32" "$(recv ttyUSB2 1)"
check "hold off" "ok" "$(ctl 'hold ttyUSB0>ttyUSB2 off')"
check "the rest come at once, in order" "3334353637" "$(recv ttyUSB2 5)"
check "nothing lost" "21" "$(ctl 'count ttyUSB0>ttyUSB2')"
recv ttyUSB1 8 > /dev/null

# The modem lines opened and crossed again; one CTS input per node.
check "lines open" "ok" "$(ctl 'lines ttyUSB1-ttyUSB0 open')"
check "open lines have no links" "" "$(links)"
check "crossed again" "ok" "$(ctl 'lines ttyUSB0-ttyUSB1 crossed')"
check "a second crossing of ttyUSB0 is refused" \
  "error: ttyUSB0 already has its lines crossed with another node" "$(ctl 'lines ttyUSB0-ttyUSB2 crossed')"
check "the links of the first crossing stay" "ttyUSB0.cts>ttyUSB1 ttyUSB1.cts>ttyUSB0" "$(links)"

# Cut and join: one pair, then all; bytes sent while cut never arrive.
check "cut one pair" "ok" "$(ctl 'cut ttyUSB0-ttyUSB1')"
check "a cut pair has no lines" "" "$(links)"
send ttyUSB0 40
send ttyUSB1 41
check "the other pair of ttyUSB0 still carries" "40" "$(recv ttyUSB2 1)"
check "so does ttyUSB1's other pair" "41" "$(recv ttyUSB3 1)"
check "join" "ok" "$(ctl 'join ttyUSB0-ttyUSB1')"
check "joined lines cross again" "ttyUSB0.cts>ttyUSB1 ttyUSB1.cts>ttyUSB0" "$(links)"
send ttyUSB0 42
check "nothing sent while cut arrived" "42" "$(recv ttyUSB1 1)"
recv ttyUSB2 1 > /dev/null
check "cut all" "ok" "$(ctl cut)"
send ttyUSB0 50
send ttyUSB3 51
check "join all" "ok" "$(ctl join)"
send ttyUSB0 52
send ttyUSB3 53
check "after a cut of all: only what came after the join" "52 52 53" "$(recv ttyUSB1 1) $(recv ttyUSB2 1) $(recv ttyUSB1 1)"
check "a corruption armed while cut counts from the join" "ok" "$(ctl 'cut ttyUSB0-ttyUSB2')"
ctl 'corrupt ttyUSB0>ttyUSB2 1' > /dev/null
send ttyUSB0 60
ctl 'join ttyUSB0-ttyUSB2' > /dev/null
send ttyUSB0 61
check "the first byte after the join is the one inverted" "9e" "$(recv ttyUSB2 1)"
recv ttyUSB1 2 > /dev/null

# A closed port: what comes for it is lost; a port closed by its last user
# loses what it left unread. Opened again, it starts empty.
release ttyUSB2
before=$(ctl 'count ttyUSB0>ttyUSB2')
send ttyUSB0 70
check "the open partner gets the byte" "70" "$(recv ttyUSB1 1)"
check "nothing reaches the closed port" "$before" "$(ctl 'count ttyUSB0>ttyUSB2')"
hold ttyUSB2
send ttyUSB0 71
check "opened again, it gets only what came after" "71" "$(recv ttyUSB2 1)"
recv ttyUSB1 1 > /dev/null
send ttyUSB0 72
await $((before + 2)) ctl 'count ttyUSB0>ttyUSB2' || echo "FAIL: the byte did not reach the held port"
release ttyUSB2
hold ttyUSB2
send ttyUSB0 73
check "what waited at the close is gone" "73" "$(recv ttyUSB2 1)"
recv ttyUSB1 2 > /dev/null
release ttyUSB3
check "no bytes injected into a closed port" "error: ttyUSB3 is closed: the bytes would be lost" \
  "$(ctl 'inject ttyUSB3 00')"
hold ttyUSB3

# Refusals.
check "no such way" "error: no cable ttyUSB2>ttyUSB3" "$(ctl 'count ttyUSB2>ttyUSB3')"
check "no such node" "error: no node ttyUSB9" "$(ctl 'inject ttyUSB9 00')"
check "N from 1" "error: N is a whole number from 1" "$(ctl 'drop ttyUSB0>ttyUSB1 0')"
check "bad hex" "error: bad hex '1g'" "$(ctl 'inject ttyUSB0 1g')"
check "bad hold" "error: hold A>B AFTER MS (MS 1-60000) or hold A>B off" "$(ctl 'hold ttyUSB0>ttyUSB1 5')"

# quit: answered, then every link goes.
check "quit" "ok" "$(ctl quit)"
for _ in $(seq 2000); do kill -0 "$loop_pid" 2>/dev/null || break; sleep 0.01; done
check "the cable ended" "gone" "$(kill -0 "$loop_pid" 2>/dev/null || echo gone)"
check "no link or socket left" "" "$(leftovers)"

# SIGTERM ends it just as cleanly.
"$loop" --root "$root" --hold /dev/ttyUSB0:/dev/ttyUSB1:crossed < /dev/null > "$root/term.out" &
pids+=($!)
await ready head -1 "$root/term.out"
kill -TERM $!
wait $! || true
check "SIGTERM leaves no link" "" "$(leftovers)"

[ "$fails" -eq 0 ] && echo "all passed"
exit "$fails"
