# Helpers of the kd7000 system tests (sourced). Each test makes a fresh
# sandbox root, runs the real program in it with its console captured, and
# looks at the files from outside.
set -euo pipefail

KD7000=${QV_BINARY_DIR:?}/src/register/kd7000
ROOT=$(mktemp -d /tmp/qvroot.XXXXXX)
CONSOLE=$ROOT/console.txt
KD_PID=
"$QV_SOURCE_DIR/sim/sandbox" "$ROOT" >/dev/null

cleanup() {
  if [ -n "$KD_PID" ] && kill -0 "$KD_PID" 2>/dev/null; then kill -KILL "$KD_PID" 2>/dev/null || true; fi
  rm -rf "$ROOT"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; echo "--- console:" >&2; cat "$CONSOLE" >&2 || true; exit 1; }

# kd_start [args...]: starts kd7000 in the sandbox, console to $CONSOLE.
kd_start() {
  QV_ROOT=$ROOT "$KD7000" "$@" >"$CONSOLE" 2>&1 &
  KD_PID=$!
}

# wait_for SECONDS COMMAND...: polls every 50 ms until COMMAND succeeds.
wait_for() {
  local limit=$1; shift
  local deadline
  deadline=$(date +%s%N); deadline=$((deadline + limit * 1000000000))
  while [ "$(date +%s%N)" -lt "$deadline" ]; do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  "$@"
}

started() { [ -s "$ROOT/var/log/kd7000_passes" ]; }
traced() { grep -qx -- "$1" "$ROOT/var/log/kd7000_stubs.log" 2>/dev/null; }

# kd_stop SIGNAL LIMIT: sends the signal, expects the exit within LIMIT s and
# returns its status in KD_STATUS and the time it took (ms) in KD_STOP_MS.
kd_stop() {
  local t0 t1
  t0=$(date +%s%N)
  kill -"$1" "$KD_PID" 2>/dev/null || true # it may be on its way out already
  local deadline=$((t0 + $2 * 1000000000))
  while kill -0 "$KD_PID" 2>/dev/null && [ "$(date +%s%N)" -lt "$deadline" ]; do sleep 0.02; done
  kill -0 "$KD_PID" 2>/dev/null && fail "kd7000 still running $2 s after SIG$1"
  KD_STATUS=0
  wait "$KD_PID" || KD_STATUS=$?
  t1=$(date +%s%N)
  KD_STOP_MS=$(((t1 - t0) / 1000000))
  KD_PID=
}

expect_file() { # path expected
  local got
  got=$(cat "$ROOT$1" 2>/dev/null || echo "<missing>")
  [ "$got" = "$2" ] || fail "$1 holds '$got', expected '$2'"
}

# The console without carriage returns (some messages end in "\n\r").
console() { tr -d '\r' <"$CONSOLE"; }
