#!/usr/bin/env bash
# A signal that arrives during a slow start-up is taken only once the
# start-up completes, or after 4 s when it takes longer; either way the
# program ends with status 0. The stand-in of the log views' start-up is
# made slow through its test hook.
. "$(dirname "$0")/kd7000_lib.sh"

ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
shutdown_began() { grep -q "Starting KD7000 Shutdown" "$CONSOLE"; }

# Times are taken from the process start, seen as the unblanking of the
# display ("-c"), which comes before the shutdown thread is made.
unblanked() { grep -qx 0 "$ROOT/sys/class/graphics/fb0/blank"; }
# Start-up of about 2.5 s (1.5 s in the stand-in, 1 s boot text): the signal waits
# for it, and the main loop still reaches its safe point.
printf 1 >"$ROOT/sys/class/graphics/fb0/blank"
QV_TEST_SLOW_START_MS=1500 kd_start -c
wait_for 5 unblanked || fail "no start-up"
t0=$(date +%s%N)
kill -TERM "$KD_PID"
# The start without a database waits for Ok at its end.
wait_for 8 ok_prompt_shown || fail "no Ok prompt"
key ok
wait_for 8 shutdown_began || fail "no shutdown"
began=$(ms_since "$t0")
# The boot display's end reaches the screens in the main loop's first pass,
# which may come just after the shutdown began.
wait_for 5 traced BootCompleteEvent || fail "the start-up never completed"
[ "$began" -ge 2300 ] || fail "shutdown began after $began ms, before the start-up completed"
kd_stop TERM 5
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
grep -qx "QVR data saved successfully by main thread." "$CONSOLE" || fail "the main loop never saw the shutdown request"
echo "signal taken after $began ms, at the end of the start-up"

# Start-up of about 6 s: the shutdown begins after the 4 s wait, and the
# time-out is noted in the message log (every type is logged until the log
# settings are loaded).
printf 1 >"$ROOT/sys/class/graphics/fb0/blank"
QV_TEST_SLOW_START_MS=5000 kd_start -c
wait_for 5 unblanked || fail "no start-up"
t0=$(date +%s%N)
kill -INT "$KD_PID"
wait_for 8 shutdown_began || fail "no shutdown"
began=$(ms_since "$t0")
# The shutdown waited (about 4 s) and then went ahead without the start-up's
# end: the time-out line below shows it did not wait for the whole start-up.
[ "$began" -ge 3700 ] || fail "shutdown began after $began ms, expected after the 4 s wait"
kd_stop INT 8
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
grep -q "\[SFTWR\], .*ShutdownThread(), Event KD7000StartupComplete timed out.$" \
  "$ROOT/root/Message_Log/Message_Log.log" || fail "time-out not in the message log"
grep -qx "KD7000 Shutdown Complete." "$CONSOLE" || fail "no end line of the shutdown"
echo "signal taken after $began ms, at the end of the 4 s wait"
