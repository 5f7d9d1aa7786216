#!/usr/bin/env bash
# Faults that are reported and skipped: missing LED, blank and backlight
# files, log folders that cannot be written, folders that cannot be made.
# None of them stops the start-up or the shutdown.
. "$(dirname "$0")/kd7000_lib.sh"

run_once() { # label
  kd_start -c
  wait_for 5 started || fail "$1: main loop did not start"
  kd_stop TERM 5
  [ "$KD_STATUS" = 0 ] || fail "$1: exit status $KD_STATUS"
  console | grep -x "KD7000 Shutdown Complete." >/dev/null || fail "$1: shutdown did not complete"
}

# Missing LED and blank files.
rm "$ROOT/sys/class/leds/red/brightness" "$ROOT/sys/class/graphics/fb0/blank"
rmdir "$ROOT/sys/class/leds/red"
run_once "missing LED and blank"
[ "$(console | grep -c "^Error: Could not open /sys/class/graphics/fb0/blank")" = 2 ] \
  || fail "blank file failures not reported at start and at shutdown"
console | grep "^Error: Could not open /sys/class/leds/red/brightness" >/dev/null || fail "LED failure not reported"
expect_file /sys/class/backlight/backlight/brightness 00

# Backlight files that go missing while the register runs: reported, and
# the shutdown still completes.
kd_start -c
wait_for 8 started || fail "missing backlight: main loop did not start"
mv "$ROOT/sys/class/backlight/backlight" "$ROOT/sys/class/backlight/gone"
kd_stop TERM 5
[ "$KD_STATUS" = 0 ] || fail "missing backlight: exit status $KD_STATUS"
console | grep -x "KD7000 Shutdown Complete." >/dev/null || fail "missing backlight: shutdown did not complete"
console | grep "^Could not open /sys/class/backlight/backlight/max_brightness" >/dev/null || fail "backlight failure not reported"

# Missing at start-up, the backlight is a display the driver cannot start:
# the stand-alone switch reports it, then the text console's start ends the
# program with status 1 (the supervisor starts it again).
kd_start -c
ended() { ! kill -0 "$KD_PID" 2>/dev/null; }
wait_for 60 ended || fail "missing backlight at start-up: the program did not end"
kd_stop TERM 1
[ "$KD_STATUS" = 1 ] || fail "missing backlight at start-up: exit status $KD_STATUS"
console | grep "^Could not open /sys/class/backlight/backlight/max_brightness" >/dev/null || fail "backlight failure not reported"
grep -q "Panic: Could not open /sys/class/backlight/backlight/max_brightness" "$ROOT/root/Message_Log/Message_Log.log" ||
  fail "no panic line for the backlight"
mv "$ROOT/sys/class/backlight/gone" "$ROOT/sys/class/backlight/backlight"

# Folders that cannot be made: /home/user is a plain file. The failure is an
# error line of the message log, in the rotating-log pattern; the failure for
# the next folder comes from the same file and line right after it, so it is
# not logged again.
rm -rf "$ROOT/home/user"
printf 'in the way' >"$ROOT/home/user"
run_once "folder creation"
log=$ROOT/root/Message_Log/Message_Log.log
grep -Eq "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2},[0-9]{3} \[[^]]+\] DEBUG Message_Log - \[ERROR\],  src/register/startup_utilities\.cpp:[0-9]+, CreateDirectory\(\), Can't create directory '/home/user/Import'\. errno: 20 strerror: Not a directory$" "$log" \
  || fail "no error line for /home/user/Import"
grep -q "/home/user/Export" "$log" && fail "the immediate repeat was logged"

# Log folders that cannot be written: each is a plain file. The logs report
# and drop their lines; the program runs and stops as usual.
rm -rf "$ROOT/root/Message_Log" "$ROOT/root/Audit_Log" "$ROOT/root/Smart_Log"
printf 'x' >"$ROOT/root/Message_Log"; printf 'x' >"$ROOT/root/Audit_Log"; printf 'x' >"$ROOT/root/Smart_Log"
run_once "log folders"
echo ok
