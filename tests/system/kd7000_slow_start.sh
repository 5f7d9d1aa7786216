#!/usr/bin/env bash
# A signal that arrives during the start-up is taken only once the start-up
# completes, or once the shutdown thread's wait for it (4 s from the
# thread's start) has timed out; either way the program ends with status 0.
# Without a database the start-up holds at its Ok prompt until the test
# answers it, so the test chooses the order: the signal first, the
# start-up's end after it. What the shutdown thread did is read from what
# the register wrote: the console, the stand-in trace and the message log,
# where the software messages (log type 5) are switched on in the records, so
# that its time-out line is there whether or not the log settings are loaded
# yet.
. "$(dirname "$0")/kd7000_lib.sh"

messages=$ROOT/root/Message_Log/Message_Log.log
fields clear >/dev/null
[ "$(fields set 32761 5 32765 Yes)" = 0 ] || fail "fields_tool could not switch the software messages on"

shutdown_began() { grep -q "Starting KD7000 Shutdown" "$CONSOLE"; }
# The main thread has blocked the signals by the time it unblanks the
# display ("-c"), just before it makes the shutdown thread.
unblanked() { grep -qx 0 "$ROOT/sys/class/graphics/fb0/blank"; }
# shutdown_lines: the shutdown thread's software messages in the message
# log, which each start begins anew, their texts a line each.
shutdown_lines() { sed -n 's/.*\[SFTWR\], .*ShutdownThread(), //p' "$messages" 2>/dev/null; }
timed_out="Event KD7000StartupComplete timed out."

# A signal during a start-up that goes on: the test answers the Ok prompt
# at once. The shutdown thread's 4 s wait runs from the program's start, so
# whether the start-up ends within it depends on the machine, not on the
# register: the run is made once and judged by the road it took. Ended in
# time, the signal waited for the start-up's end; timed out, the shutdown
# began with its time-out line and only then (the time-out road itself is
# checked whole below, with a prompt never answered).
rm -f "$messages"
printf 1 >"$ROOT/sys/class/graphics/fb0/blank"
kd_start -c
wait_for 5 unblanked || fail "no start-up"
kill -TERM "$KD_PID"
# The start without a database waits for Ok at its end; a shutdown whose
# wait ran out may end the program before the prompt shows.
prompt_or_shutdown() { ok_prompt_shown || shutdown_began; }
wait_for 8 prompt_or_shutdown || fail "neither an Ok prompt nor a shutdown"
early=0
shutdown_began && early=1
key ok
wait_for 8 shutdown_began || fail "no shutdown"
kd_stop TERM 5
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
lines=$(shutdown_lines)
grep -qx "Starting KD7000 Shutdown." <<<"$lines" || fail "no start of the shutdown in the message log: $lines"
if grep -qxF "$timed_out" <<<"$lines"; then
  [ "$(sed -n 1p <<<"$lines")" = "$timed_out" ] || fail "the shutdown began before its wait timed out: $lines"
  echo "the start-up took longer than the 4 s wait: the shutdown began at the time-out"
else
  # The wait ended at the start-up's end, which only the Ok after the signal
  # let come: the shutdown had not begun when the test answered the prompt.
  [ "$early" = 0 ] || fail "the shutdown began during the start-up, at its Ok prompt, without its wait timing out"
  traced "BootStartEvent Continuing with the startup process...\n" || fail "the start-up never went on after Ok"
  grep -qx "QVR data saved successfully by main thread." "$CONSOLE" || fail "the main loop never saw the shutdown request"
  echo "the signal was taken at the end of the start-up"
fi

# A start-up that does not end (without a database it holds at its Ok
# prompt, which is never answered): the shutdown goes ahead once the wait has
# timed out, and the program still ends in order.
rm -f "$messages"
printf 1 >"$ROOT/sys/class/graphics/fb0/blank"
kd_start -c
wait_for 5 unblanked || fail "no start-up"
kill -INT "$KD_PID"
wait_for 8 shutdown_began || fail "no shutdown"
kd_stop INT 8
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
lines=$(shutdown_lines)
[ "$(sed -n 1p <<<"$lines")" = "$timed_out" ] || fail "the shutdown did not begin with its wait's time-out: $lines"
grep -qx "Starting KD7000 Shutdown." <<<"$lines" || fail "no start of the shutdown in the message log: $lines"
grep -q "\[SFTWR\], .*ShutdownThread(), KD7000 Shutdown Complete.$" "$messages" || fail "no end of the shutdown in the message log"
traced "BootStartEvent Continuing with the startup process...\n" && fail "the start-up went on without Ok"
traced BootCompleteEvent && fail "the start-up completed without Ok"
grep -qx "KD7000 Shutdown Complete." "$CONSOLE" || fail "no end line of the shutdown"
echo "signal taken at the end of the 4 s wait, the start-up not over"
