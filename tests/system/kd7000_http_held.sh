#!/usr/bin/env bash
# The register's HTTP file server while clients hold 2000 half-sent requests
# open, from outside: the real kd7000 in a sandbox root, in a network
# namespace of this test's own, its file server on the port table's network
# file service port (8080) over loopback, where the clients take addresses of
# their own.
# - One client (127.0.1.1) holds 2000: the server closes all but a few of
#   them at once, and answers another client (127.0.0.1) while the rest are
#   held.
# - 250 clients (127.0.2.x) hold 8 each: the server closes all but a few
#   dozen as they come (each over its 32 in all takes the place of the one
#   that has waited longest), lets the ones it kept go since no header comes,
#   and then answers another client, while every client still holds its end;
#   the console has no line for each connection closed.
if [ "${QV_TEST_NETNS:-0}" != 1 ]; then
  exec unshare --net -- env QV_TEST_NETNS=1 bash "$0" "$@"
fi
set -euo pipefail
ip link set lo up
export KD_SHARED_NET=1
. "$(dirname "$0")/kd7000_lib.sh"

base=http://127.0.0.1:8080
HOLDERS=()
stop_holders() {
  local pid
  for pid in "${HOLDERS[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  HOLDERS=()
}
trap 'stop_holders; cleanup' EXIT

# hold STATUS ADDRESS:COUNT...: a client program that opens COUNT connections
# to the server from each ADDRESS, sends each the start of a request header
# and nothing more, and holds them until it is stopped. STATUS holds
# "connected N closed M" (the connections it opened and those of them the
# server has closed since), renewed as they change.
hold() {
  python3 - "$@" >>"$ROOT/holder.err" 2>&1 <<'EOF' &
import os, resource, select, socket, sys

status, groups = sys.argv[1], sys.argv[2:]
need = sum(int(g.split(':')[1]) for g in groups) + 64
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
if soft < need:
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(need, hard), hard))

def report(connected, closed):
    with open(status + '.new', 'w') as f:
        f.write('connected %d closed %d\n' % (connected, closed))
    os.replace(status + '.new', status)

held = {}
closed = 0
for group in groups:
    address, count = group.split(':')
    for _ in range(int(count)):
        s = socket.socket()
        s.bind((address, 0))
        s.connect(('127.0.0.1', 8080))
        s.sendall(b'GET /Export/a.txt HTTP/1.1\r\nHost: regis')
        held[s.fileno()] = s
report(len(held), 0)
watch = select.poll()
for fd in held:
    watch.register(fd, select.POLLIN)
while True:
    for fd, _ in watch.poll(200):
        s = held.pop(fd, None)
        if s is None:
            continue
        watch.unregister(fd)
        try:
            gone = s.recv(1) == b''
        except OSError:
            gone = True
        if not gone:
            sys.exit('the server answered a request whose header has not arrived')
        s.close()
        closed += 1
        report(len(held) + closed, closed)
EOF
  HOLDERS+=($!)
}
# connected STATUS: the holder has opened its connections. closed STATUS N:
# and the server has closed at least N of them.
connected() { [ -s "$1" ]; }
closed() {
  local n
  read -r _ _ _ n <"$1" 2>/dev/null || return 1
  [ "$n" -ge "$2" ]
}
answered() { [ "$(curl -s --max-time "$(generous 60)" "$base/Export/a.txt")" = served ]; }

fields clear >/dev/null
mkdir -p "$ROOT/home/user/Export"
printf 'served' >"$ROOT/home/user/Export/a.txt"

# The register has the 1024 descriptors a process is given: the held
# connections must not take them all. The holders take as many as they need.
ulimit -Sn 1024
kd_start -c
wait_for 20 started || fail "the main loop did not start"
wait_for 20 answered || fail "no HTTP server on 8080"

echo "== one client holds 2000"
hold "$ROOT/one.status" 127.0.1.1:2000
wait_for 60 connected "$ROOT/one.status" || fail "the client did not open its connections: $(cat "$ROOT/holder.err")"
answered || fail "another client was not answered while one holds 2000 half-sent requests"
wait_for 60 closed "$ROOT/one.status" 1992 ||
  fail "the server did not close the client's connections over its few: $(cat "$ROOT/one.status")"

echo "== 250 clients hold 8 each"
groups=()
for i in $(seq 1 250); do groups+=("127.0.2.$i:8"); done
hold "$ROOT/many.status" "${groups[@]}"
wait_for 60 connected "$ROOT/many.status" || fail "the clients did not open their connections: $(cat "$ROOT/holder.err")"
wait_for 60 closed "$ROOT/many.status" 1968 ||
  fail "the server did not close the connections over its limit: $(cat "$ROOT/many.status")"
wait_for 60 answered || fail "another client was not answered while 250 clients hold 2000 half-sent requests"
wait_for 60 closed "$ROOT/many.status" 2000 ||
  fail "the server held requests whose header did not come: $(cat "$ROOT/many.status")"
for pid in "${HOLDERS[@]}"; do
  kill -0 "$pid" 2>/dev/null || fail "a holder ended: $(cat "$ROOT/holder.err")"
done
stop_holders
[ "$(console | grep -c 'Server reached connection limit')" = 0 ] ||
  fail "the console has a line for each connection closed over a client's limit"
[ "$(console | grep -c 'incomplete request\|closed when reading request')" = 0 ] ||
  fail "the console has a line for each connection closed before its request came"

kd_stop TERM 10
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
echo ok
