#!/usr/bin/env bash
# scripts/run under a display of this test's own (Xvfb), as a person runs it,
# in a network namespace of the test's own with loopback up:
# - the first run shows the register's screen in the panel's window: the
#   ready screen, with no damaged-records notice over it and no
#   word of damaged records on the console;
# - the HTTP file server answers the file list on the URL the run prints, on
#   loopback alone;
# - with 8080 taken by a listener of the test, the next run prints another
#   port, free before it started, and the file list answers there;
# - Ctrl-C ends each run with status 0, the register shut down in order.
set -euo pipefail
if [ "${1:-}" != --in-namespace ]; then
  exec unshare --net -- bash "$0" --in-namespace
fi
ip link set lo up
root=$(mktemp -d /tmp/qvroot.XXXXXX)
work=$(mktemp -d /tmp/qvrun.XXXXXX)
out=$work/run.out
pid=
xvfb=
listener=
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -KILL -- "-$pid" 2>/dev/null || true; fi
  "$QV_SOURCE_DIR/scripts/mariadb" stop "$root" >/dev/null 2>&1 || true
  kill_run
  for p in $listener $xvfb; do
    kill "$p" 2>/dev/null || true
    wait "$p" 2>/dev/null || true
  done
  rm -rf "$root" "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; echo "--- output:" >&2; cat "$out" >&2; exit 1; }
source "$QV_SOURCE_DIR/tests/system/run_lib.sh"
RUN_DISPLAY=1

# A display number of its own: Xvfb picks a free one and names it (no reset
# when the last client leaves, as in kd7000_panel.sh).
exec 8>"$work/display"
Xvfb -displayfd 8 -screen 0 1700x1000x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb=$!
display_named() { [ -s "$work/display" ]; }
wait_for 10 display_named || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$(head -n 1 "$work/display")
exec 8>&-

# The pixel at X Y of the frame-buffer file as RRGGBB (bytes B, G, R, A).
fb_pixel() { od -An -tx1 -j $((($2 * 800 + $1) * 4)) -N3 "$root/dev/fb0" | awk '{ print toupper($3 $2 $1) }'; }
# The ready screen: its background, by day or by night, where no field or key
# is drawn; the clear-all notice over damaged records is a grey page there.
ready_shown() { [ "$(fb_pixel 10 420)" = E8E8E8 ] || [ "$(fb_pixel 10 420)" = 282828 ]; }
window_up() { xdotool search --name "^KD7000 panel$" >/dev/null 2>&1; }

url=
url_named() {
  url=$(sed -n 's|^run: the HTTP file server: \(http://127\.0\.0\.1:[0-9]*/api/files\)$|\1|p' "$out")
  [ -n "$url" ]
}
# lists URL: the file list (a JSON array or object) answers there.
lists() { curl -sf --max-time 60 "$1" | jq -e 'type == "array" or type == "object"' >/dev/null 2>&1; }
# listening PORT: the addresses something listens on at PORT.
listening() { ss -Hltn "sport = :$1" | awk '{ print $4 }' | sort; }
# up: the run names its HTTP file server, the register has booted and its
# screen is in the panel's window.
up() {
  wait_for 180 url_named || fail "no HTTP file server named"
  wait_for 180 booted || fail "the register did not boot"
  wait_for 60 window_up || fail "no panel window: $(cat "$root/var/log/panel.log" 2>/dev/null)"
  # (The window may be up a moment before the panel's log says so.)
  wait_for 60 grep -qx "panel: showing $root/dev/fb0, keys to $root/var/run/keypad_sim.sock" "$root/var/log/panel.log" \
    || fail "the panel does not show the root's screen: $(cat "$root/var/log/panel.log")"
  wait_for 60 ready_shown || fail "the window does not show the ready screen (pixel $(fb_pixel 10 420))"
  wait_for 60 lists "$url" || fail "no file list at $url"
}

echo "== the first run: the ready screen in the window, the file list on 8080"
start_run
up
[ "$url" = http://127.0.0.1:8080/api/files ] || fail "the first run's file server is not on 8080: $url"
[ "$(listening 8080)" = 127.0.0.1:8080 ] || fail "the file server listens beyond loopback: $(listening 8080)"
# The ready screen has stayed: no notice came over it after the boot.
ready_shown || fail "a notice stands over the ready screen (pixel $(fb_pixel 10 420))"
grep -qi "damaged\|CRC error" "$out" && fail "the console tells of damaged records"
stop_run

echo "== 8080 taken: the next free port, named"
python3 -c '
import socket, sys, time
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", 8080))
s.listen()
print("listening", flush=True)
time.sleep(100000)
' >"$work/listener.out" 2>&1 &
listener=$!
taken() { [ -n "$(listening 8080)" ]; }
wait_for 30 taken || fail "the test's listener did not start: $(cat "$work/listener.out")"
start_run
up
port=${url#http://127.0.0.1:}
port=${port%%/*}
[ "$port" != 8080 ] || fail "the run named the taken port 8080"
[ "$(listening "$port")" = "127.0.0.1:$port" ] || fail "the file server is not on $port alone: $(listening "$port")"
stop_run
echo "ok"
