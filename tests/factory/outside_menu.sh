#!/usr/bin/env bash
# The factory routines that no menu offers (factory_outside_menu), one run
# each in a sandbox root, driven by keypad_sim and read back from the frame
# buffer (console_text), the GPIO files, the radio's log (fielddev in radio
# mode on /dev/ttymxc4), the fakebin log and the files copied:
# - the radio: OK answers PASS and leave both lines exported, "out" and "1";
#   "+++" answered ERROR fails and no other command reaches the radio; an
#   answer of 100 bytes without CR is cut at 63; a radio that sends bytes
#   without end is not waited out: it FAILs; a radio never powered FAILs;
#   a missing GPIO export file ends the program with status 1 and a panic in
#   the message log;
# - Bluetooth: an adapter up and running whose scan lists a device PASSes;
#   no adapter listed FAILs with the hint in yellow; a scan that finds no
#   device, or fails with "Device is not available: ...", FAILs; the service
#   start names its unit;
# - the flash partition is mounted verbosely, listed and unmounted again, so
#   a second run passes too; a partition already mounted fails the mount
#   ("already mounted" is no mount); the SD card is listed, mounted, read,
#   unmounted and checked in that order;
# - imports and exports copy for real; a mount that fails neither copies nor
#   unmounts.
#
#   outside_menu.sh FACTORY_OUTSIDE_MENU KEYPAD_SIM CONSOLE_TEXT FIELDDEV
set -euo pipefail
OUTSIDE=${1:?factory_outside_menu}
KEYPAD_SIM=${2:?keypad_sim}
CONSOLE_TEXT=${3:?console_text}
FIELDDEV=${4:?fielddev}
. "$QV_SOURCE_DIR/tests/system/wait_lib.sh"

ROOT=$(mktemp -d /tmp/qvroot.XXXXXX)
KP_PID=
FD_PID=
RUN_PID=
cleanup() {
  for pid in "$RUN_PID" "$FD_PID" "$KP_PID"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  done
  rm -rf "$ROOT"
}
trap cleanup EXIT
"$QV_SOURCE_DIR/sim/sandbox" "$ROOT" >/dev/null
export QV_ROOT=$ROOT
log=$ROOT/var/log/fakebin.log
radio_log=$ROOT/var/log/radio.jsonl
out=$ROOT/outside.out
: >>"$log"

# cp logs its command line as the stand-ins do, then copies for real.
mkdir -p "$ROOT/logbin"
printf '#!/bin/bash\nprintf "cp %%s\\n" "$*" >>"$QV_ROOT/var/log/fakebin.log"\nexec /bin/cp "$@"\n' >"$ROOT/logbin/cp"
chmod +x "$ROOT/logbin/cp"
export PATH=$ROOT/logbin:$QV_SOURCE_DIR/sim/fakebin:$PATH
[ "$(command -v hcitool)" = "$QV_SOURCE_DIR/sim/fakebin/hcitool" ] || { echo "FAIL: hcitool is not fakebin's" >&2; exit 1; }

screen() { "$CONSOLE_TEXT" "$ROOT/dev/fb0"; }
shows() { screen | holds -xF -- "$1"; }
fail() {
  echo "FAIL: $*" >&2
  echo "--- screen:" >&2
  screen >&2 || true
  echo "--- program: $(cat "$out" 2>/dev/null)" >&2
  echo "--- fakebin log:" >&2
  tail -n 20 "$log" >&2 2>/dev/null || true
  exit 1
}

# The keypad controller, its commands from a FIFO held open on descriptor 7.
mkfifo "$ROOT/keypad.in"
exec 7<>"$ROOT/keypad.in"
"$KEYPAD_SIM" --root "$ROOT" --heartbeat 0 --boot none <&7 >"$ROOT/keypad.out" 2>&1 &
KP_PID=$!
keypad_ready() { grep -q '^ready' "$ROOT/keypad.out"; }
wait_for 30 keypad_ready || fail "keypad_sim did not start"

# The radio on port 5, steered through its control socket.
(exec "$FIELDDEV" --mode radio --device /dev/ttymxc4 --log /var/log/radio.jsonl --control /run/radio.sock 7>&-) \
  >"$ROOT/fielddev.out" 2>&1 &
FD_PID=$!
radio() { echo "$*" | socat -t 30 - "UNIX-CONNECT:$ROOT/run/radio.sock" 2>/dev/null; }
radio_up() { [ "$(radio ping)" = ok ]; }
wait_for 30 radio_up || fail "fielddev did not start: $(cat "$ROOT/fielddev.out")"

# start ROUTINE [MODE]: runs the routine; the screen and the logs are read
# from the lines that this run adds.
start() {
  log_mark=$(wc -l <"$log")
  radio_mark=$(wc -l <"$radio_log")
  (exec "$OUTSIDE" "$@" 7>&-) >"$out" 2>&1 &
  RUN_PID=$!
  started() { grep -q '^ready' "$out" || ! kill -0 "$RUN_PID" 2>/dev/null; }
  wait_for 30 started || fail "$1 did not start"
}
# finish RESULT: the run ends by itself with status 0 and "result RESULT".
finish() {
  local status=0
  ended() { ! kill -0 "$RUN_PID" 2>/dev/null; }
  wait_for 60 ended || fail "the routine did not end"
  wait "$RUN_PID" || status=$?
  RUN_PID=
  [ "$status" = 0 ] && grep -qxF "result $1" "$out" || fail "expected result $1, got status $status"
}
# outcome TEXT: the routine shows Success. or Failure.; Backspace ends its pause.
outcome() {
  wait_for 60 shows "$1" || fail "no \"$1\""
  echo "key backspace" >&7
}
# The fakebin log's lines of this run, with the paths as the program names them.
calls() { tail -n +$((log_mark + 1)) "$log" | sed "s|$ROOT||g"; }
commands() { tail -n +$((radio_mark + 1)) "$radio_log" | jq -r 'select(.command != null) | .command'; }
file_is() { [ "$(cat "$ROOT$1" 2>/dev/null)" = "$2" ] || fail "$1 holds '$(cat "$ROOT$1" 2>/dev/null)', not '$2'"; }

echo "== the radio answers OK: PASS, the lines driven"
start Test900MHzRadio 1
finish 1
shows "Success." && shows "<< 40A1B2C3" || fail "the radio's answers are not shown"
[ "$(commands | tr '\n' ' ')" = "+++ ATRE ATWR ATSL ATSH ATFN " ] || fail "the radio got: $(commands | tr '\n' ' ')"
file_is /sys/class/gpio/export 141
for line in 145 141; do
  file_is /sys/class/gpio/gpio$line/direction out
  file_is /sys/class/gpio/gpio$line/value 1
done

echo "== \"+++\" answered ERROR: FAIL, nothing more is sent"
radio answer +++ ERROR >/dev/null
start Test900MHzRadio 1
outcome "Failure."
finish 0
shows "Error: Could not enter command mode." || fail "no command-mode error"
[ "$(commands | tr '\n' ' ')" = "+++ " ] || fail "the radio got: $(commands | tr '\n' ' ')"
radio answer +++ OK >/dev/null

echo "== an answer of 100 bytes without CR is cut at 63"
radio long ATSL 100 >/dev/null
start Test900MHzRadio 1
finish 1
sixty_three=$(printf '0123456789%.0s' 1 2 3 4 5 6 7)
shows "<< ${sixty_three:0:63}" || fail "the long answer is not cut at 63 bytes"
radio answer ATSL 40A1B2C3 >/dev/null

echo "== a radio that talks without end does not hold the test: its noise fails command mode"
radio chatter on >/dev/null
start Test900MHzRadio 1
outcome "Failure."
finish 0
radio chatter off >/dev/null

echo "== a radio that is never powered: FAIL"
ln -sf /dev/null "$ROOT/sys/class/gpio/gpio145/value"
start Test900MHzRadio 0
outcome "Failure."
finish 0
[ "$(tail -n +$((radio_mark + 1)) "$radio_log" | jq -r 'select(.command == "+++") | .answered')" = false ] \
  || fail "the unpowered radio answered"
rm "$ROOT/sys/class/gpio/gpio145/value"
printf 0 >"$ROOT/sys/class/gpio/gpio145/value"

echo "== no GPIO export file: the program ends with status 1 and a panic"
mv "$ROOT/sys/class/gpio/export" "$ROOT/export.kept"
start Test900MHzRadio 0
gone() { ! kill -0 "$RUN_PID" 2>/dev/null; }
wait_for 60 gone || fail "the program did not end"
status=0
wait "$RUN_PID" || status=$?
RUN_PID=
[ "$status" = 1 ] || fail "the program ended with status $status"
grep -q "Panic: Could not open /sys/class/gpio/export" "$ROOT/root/Message_Log/Message_Log.log" \
  || fail "no panic in the message log"
mv "$ROOT/export.kept" "$ROOT/sys/class/gpio/export"

echo "== Bluetooth up with an adapter: PASS; no adapter listed: FAIL with the hint in yellow"
scenario() { # TOOL CASE... (a case a call, the last one holds)
  local tool=$1
  shift
  mkdir -p "$ROOT/var/lib/fakebin/scenario"
  printf '%s\n' "$@" >"$ROOT/var/lib/fakebin/scenario/$tool"
  rm -f "$ROOT/var/lib/fakebin/scenario/$tool.used"
}
scenario hciconfig running
scenario hcitool adapter
start TestBluetooth 1
finish 1
[ "$(calls | tr '\n' ' ')" = "hciconfig hcitool dev hcitool scan " ] || fail "Bluetooth ran: $(calls | tr '\n' ' ')"
# hci0 up but not listed by hcitool: the list's "Devices:" header alone is no
# adapter.
scenario hcitool none
start TestBluetooth 1
wait_for 60 shows "Failure." || fail "no Failure."
hint="Without an antenna installed, the Bluetooth source must be within 6 inches of the board under test."
"$CONSOLE_TEXT" --colours "$ROOT/dev/fb0" | awk -F'\t' -v h="$hint" '$3 == h && $4 ~ /^6+$/ { found = 1 } END { exit !found }' \
  || fail "the hint is not yellow"
echo "key backspace" >&7
finish 0
[ "$(calls | tr '\n' ' ')" = "hciconfig hcitool dev " ] || fail "Bluetooth went on after a failure: $(calls | tr '\n' ' ')"
# The scan: no device found, or the adapter gone between the listing and the
# scan ("Device is not available: No such device", whose ":" is no address).
for cases in lonely "adapter none"; do
  # shellcheck disable=SC2086 # a case a word
  scenario hcitool $cases
  start TestBluetooth 1
  wait_for 60 shows "Failure." || fail "a scan of '$cases' does not fail"
  echo "key backspace" >&7
  finish 0
  [ "$(calls | tr '\n' ' ')" = "hciconfig hcitool dev hcitool scan " ] || fail "Bluetooth ran: $(calls | tr '\n' ' ')"
done
start StartBluetoothService
finish 1
calls | holds -xF "systemctl start bluetooth" || fail "no systemctl start bluetooth"

echo "== the flash partition is mounted verbosely, listed and unmounted; a second run passes too"
mkdir -p "$ROOT/dev/mtdblock3"
echo calibration >"$ROOT/dev/mtdblock3/config"
for run in 1 2; do
  start TestMTD
  outcome "Success."
  finish -
  [ "$(calls | cut -d' ' -f1 | tr '\n' ' ')" = "lsblk mount ls sync umount " ] \
    || fail "run $run of TestMTD: $(calls | tr '\n' ' ')"
  calls | holds -xF "mount -v -t jffs2 /dev/mtdblock3 /media/mtd3" || fail "no verbose mount"
  grep -q mtdblock3 "$ROOT/var/lib/fakebin/mtab" && fail "run $run left the flash mounted"
done
[ "$(cat "$ROOT/dev/mtdblock3/config")" = calibration ] || fail "the flash's file was lost"

echo "== a flash partition already mounted: the mount fails"
mkdir -p "$ROOT/media/mtd3"
mount -v -t jffs2 "$ROOT/dev/mtdblock3" "$ROOT/media/mtd3" >/dev/null || fail "the flash could not be mounted by hand"
start TestMTD
outcome "Failure."
finish -
shows "mount: /media/mtd3: /dev/mtdblock3 already mounted on /media/mtd3." || fail "mount's refusal is not shown"
[ "$(calls | cut -d' ' -f1 | tr '\n' ' ')" = "lsblk mount " ] || fail "TestMTD went on: $(calls | tr '\n' ' ')"
umount "$ROOT/media/mtd3" || fail "the flash could not be unmounted by hand"
rmdir "$ROOT/media/mtd3"

echo "== the SD card: listed, mounted, read, unmounted, checked"
mkdir -p "$ROOT/dev/mmcblk1p1"
echo card >"$ROOT/dev/mmcblk1p1/readme"
start TestSDCard 1
finish 1
[ "$(calls | cut -d' ' -f1 | tr '\n' ' ')" = "lsblk mount ls sync umount fsck " ] \
  || fail "the SD card's steps: $(calls | tr '\n' ' ')"
calls | holds -xF "lsblk /dev/mmcblk1" || fail "the card as a whole is not listed"

echo "== import from the USB stick and export to the SD card copy for real"
mkdir -p "$ROOT/dev/sda1/Import/sub"
echo one >"$ROOT/dev/sda1/Import/a.txt"
echo two >"$ROOT/dev/sda1/Import/sub/b.txt"
start ImportFromUSB
outcome "Success."
finish -
diff -r "$ROOT/dev/sda1/Import" "$ROOT/home/user/Import" || fail "the import differs"
calls | holds '^umount -v /dev/sda1' || fail "the stick was not unmounted"
echo three >"$ROOT/home/user/Export/c.txt"
start ExportToSDCard
outcome "Success."
finish -
diff -r "$ROOT/home/user/Export" "$ROOT/dev/mmcblk1p1/Export" || fail "the export differs"

echo "== a mount that fails: no copy, no unmount"
rm -rf "$ROOT/dev/sda1"
echo "not a drive" >"$ROOT/dev/sda1"
start ImportFromUSB
outcome "Failure."
finish -
calls | holds '^mount' || fail "no mount was tried"
calls | holds -E '^(cp|umount)' && fail "copied or unmounted after a failed mount: $(calls | tr '\n' ' ')"
echo "PASS"
