#!/usr/bin/env bash
# A signal that arrives during a slow start-up is taken only once the
# start-up completes, or after 4 s when it takes longer; either way the
# program ends with status 0. The stand-in database start is made slow
# through its test hook.
. "$(dirname "$0")/kd7000_lib.sh"

ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
shutdown_began() { grep -q "Starting KD7000 Shutdown" "$CONSOLE"; }

# Start-up of about 2.5 s (1.5 s database, 1 s boot text): the signal waits
# for it, and the main loop still reaches its safe point.
t0=$(date +%s%N)
QV_TEST_SLOW_START_MS=1500 kd_start -c
sleep 0.3
kill -TERM "$KD_PID"
wait_for 6 shutdown_began || fail "no shutdown"
began=$(ms_since "$t0")
traced ew_hide || fail "shutdown began before the start-up completed"
[ "$began" -ge 2400 ] || fail "shutdown began after $began ms, before the start-up completed"
kd_stop TERM 5
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
traced CheckForShutdown || fail "the main loop never saw the shutdown request"
echo "signal taken after $began ms, at the end of the start-up"

# Start-up of about 5.3 s: the shutdown begins after the 4 s wait, and the
# time-out is noted in the message log (every type is logged until the log
# settings are loaded).
rm -f "$ROOT/var/log/kd7000_passes" "$ROOT/var/log/kd7000_stubs.log"
t0=$(date +%s%N)
QV_TEST_SLOW_START_MS=4300 kd_start -c
sleep 0.3
kill -INT "$KD_PID"
wait_for 6 shutdown_began || fail "no shutdown"
began=$(ms_since "$t0")
[ "$began" -ge 3900 ] && [ "$began" -lt 4600 ] || fail "shutdown began after $began ms, expected after the 4 s wait"
kd_stop INT 8
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
grep -q "\[SFTWR\], .*ShutdownThread(), Event KD7000StartupComplete timed out.$" \
  "$ROOT/root/Message_Log/Message_Log.log" || fail "time-out not in the message log"
grep -qx "KD7000 Shutdown Complete." "$CONSOLE" || fail "no end line of the shutdown"
echo "signal taken after $began ms, at the end of the 4 s wait"
