#!/usr/bin/env bash
# Start-up and staged shutdown of the stand-alone register: display files,
# main-loop pace, watchdog credit, console lines, the record image saved at
# shutdown and exit status, for SIGTERM and SIGINT; and a run without "-c"
# that leaves the display's blank switch alone.
. "$(dirname "$0")/kd7000_lib.sh"

for sig in TERM INT; do
  rm -f "$ROOT/mnt/ramdisk/Watchdog"
  printf '1' >"$ROOT/sys/class/graphics/fb0/blank"
  kd_start -c
  wait_for 5 started || fail "main loop did not start"
  expect_file /sys/class/graphics/fb0/blank 0
  expect_file /sys/class/backlight/backlight/brightness 07

  # The register-state passes, counted from outside through the watchdog
  # credit they renew (tests/system/watchdog_passes.py), give the pace of the
  # main loop over 3 s. The loop waits 50 ms after each pass, so at most
  # 3000/50 + 1 passes fall inside the watcher's 3 s; its first look may find
  # one more renewed before it started, and a watcher stalled after its last
  # look at the clock may find one more after its end. A busy machine (the
  # register's or the watcher's) only makes the count lower: a loop that runs
  # faster than every 50 ms is the only way past the bound. That the loop
  # runs at all, `started` has seen.
  read -r count pass_ms _ < <(passes 3)
  [ "$count" -le $((3000 / 50 + 3)) ] || fail "$count main-loop passes in 3 s, expected one each 50 ms at most"

  # The passes keep the credit at least at 5000 ms; the shell commands of the
  # Ethernet probe raise it to 10000 ms, which no supervisor lowers here.
  credit_kept() {
    local credit
    credit=$(od -An -tu4 "$ROOT/mnt/ramdisk/Watchdog" | tr -d ' ')
    [ "$credit" = 5000 ] || [ "$credit" = 10000 ]
  }
  wait_for 5 credit_kept || fail "watchdog credit $(od -An -tu4 "$ROOT/mnt/ramdisk/Watchdog"), expected 5000 or 10000"
  # Each save of the record image writes the file anew, so a file newer than
  # a mark made now shows the save at shutdown. (Not its inode: a save takes
  # turns between two files, so two saves give the first one's back.)
  : >"$ROOT/before-stop"

  kd_stop "$sig" 5
  [ "$KD_STATUS" = 0 ] || fail "SIG$sig: exit status $KD_STATUS"
  grep -qx "Starting KD7000 Shutdown..." "$CONSOLE" || fail "no start line of the shutdown"
  grep -qx "KD7000 Shutdown Complete." "$CONSOLE" || fail "no end line of the shutdown"
  [ "$(grep -n 'Starting KD7000 Shutdown' "$CONSOLE" | cut -d: -f1)" -lt \
    "$(grep -n 'KD7000 Shutdown Complete' "$CONSOLE" | cut -d: -f1)" ] || fail "shutdown lines out of order"
  expect_file /sys/class/leds/red/brightness 0
  expect_file /sys/class/backlight/backlight/brightness 00
  expect_file /sys/class/graphics/fb0/blank 1
  # The main loop's side of the handshake ran: record image saved to flash,
  # safe point.
  grep -qx "QVR data saved successfully by main thread." "$CONSOLE" || fail "the main loop never saw the shutdown request"
  [ "$ROOT/var/ramdisk-backup/QVRKxCal.bin" -nt "$ROOT/before-stop" ] ||
    fail "the record image was not saved to flash at shutdown"
  echo "SIG$sig: stopped in $KD_STOP_MS ms, $count main-loop passes in 3 s (mean $pass_ms ms)"
done

# Without "-c" the display is neither unblanked nor blanked.
printf 'X' >"$ROOT/sys/class/graphics/fb0/blank"
printf '03' >"$ROOT/sys/class/backlight/backlight/brightness"
kd_start
wait_for 5 started || fail "main loop did not start"
expect_file /sys/class/graphics/fb0/blank X
# The text console's start sets the backlight to full in either case.
expect_file /sys/class/backlight/backlight/brightness 07
kd_stop TERM 5
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
expect_file /sys/class/graphics/fb0/blank X
# The shutdown switches the backlight off through the driver in either case.
expect_file /sys/class/backlight/backlight/brightness 00
echo "ok"
