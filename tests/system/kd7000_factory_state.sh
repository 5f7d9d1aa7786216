#!/usr/bin/env bash
# The factory configuration chooses the start, as a table of file contents:
# a missing file, one without a state line, garbage or 10000 lines run the
# factory test menu ("Test Main Menu" read back from the screen); the keypad
# test state runs the keypad tester, which Backspace and "1" do not end or
# change; the CAN test state runs the CAN tester, both its items and no exit
# line; the last state line counts, so "STATE=KEYPAD TEST" then
# "STATE=NO TEST" starts the register. Neither the menu nor a tester returns
# to the normal start, and each keeps the watchdog credit up.
. "$(dirname "$0")/kd7000_lib.sh"

# The screen as text lines (tests/factory/console_text); on a failure it is
# shown with the rest.
CONSOLE_TEXT=$QV_BINARY_DIR/tests/factory/console_text
screen() { "$CONSOLE_TEXT" "$ROOT/dev/fb0"; }
shows() { screen | holds -xE -- "$1"; }
eval "lib_$(declare -f fail)"
fail() {
  echo "--- screen:" >&2
  screen >&2 || true
  lib_fail "$@"
}

config=$ROOT/root/Config/FactoryConfig
led=$ROOT/sys/class/leds/kypdled/brightness
menu='Test Main Menu'
tester='\[(    |PASS|FAIL)\] Test Keypad'
can_tester='Test CAN Bus'
cases=(
  "<missing>|$menu"
  "# no state here|$menu"
  "STATE=FACTORY TEST|$menu"
  "<garbage>|$menu"
  "<10000 lines>|$menu"
  "STATE=KEYPAD TEST|$tester"
  "STATE=CAN TEST|$can_tester"
  "SERIAL=42\nSTATE=CAN TEST\n|$can_tester"
  "XSTATE=CAN TESTX|$can_tester"
)
for c in "${cases[@]}"; do
  content=${c%%|*}; expected=${c#*|}
  rm -f "$config"
  case "$content" in
    "<missing>") ;;
    "<garbage>") python3 -c 'import random, sys; r = random.Random(64)
sys.stdout.buffer.write(bytes(r.randrange(256) for _ in range(100000)))' >"$config" ;;
    "<10000 lines>") seq -f 'LINE %g OF THE FACTORY CONFIGURATION' 10000 >"$config" ;;
    *) printf '%b\n' "$content" >"$config" ;;
  esac
  rm -f "$ROOT/mnt/ramdisk/Watchdog"
  # The last case's screen is not this one's.
  truncate -s 0 "$ROOT/dev/fb0"; truncate -s $((800 * 480 * 4)) "$ROOT/dev/fb0"
  kd_start -c
  wait_for 30 shows "$expected" || fail "'$content': the screen does not show '$expected'"
  if [ "$expected" = "$can_tester" ]; then
    # The stand-alone CAN tester offers both tests and no way out.
    wait_for 30 eval 'shows "\[    \] \[1\] Test CAN Bus TX" && shows "\[    \] \[2\] Test CAN Bus RX"' \
      || fail "'$content': the CAN tester's items are not shown"
    screen | holds "Exit Test" && fail "'$content': the CAN tester offers an exit"
  fi
  if [ "$expected" = "$tester" ]; then
    # The stand-alone tester: Backspace and "1" are shown as keys and change
    # nothing; there is no exit line and no backlight line.
    key backspace
    key 49
    wait_for 30 shows '           Key Code: 0xb1, Release, 1' || fail "the keypad tester did not show the keys"
    screen | holds "Exit Test\|Keypad Backlight" && fail "the keypad tester offers an exit or the backlight"
    [ "$(cat "$led")" = 255 ] || fail "the keypad tester changed the keypad backlight: $(cat "$led")"
  fi
  # The credit file is new for each start, so every renewal seen is this
  # program's, made after the screen was seen; three of them mean the
  # menu or tester went round its wait at least twice. One that returned
  # would have let the start go on meanwhile, which the checks below see.
  passes_add_up 3 || fail "'$content': it does not keep the watchdog credit up ($PASSES_ADDED renewals)"
  started && fail "'$content': the register started"
  traced SetupMassMeter && fail "'$content': the normal start went on"
  [ "$expected" != "$tester" ] || shows "$tester" || fail "the keypad tester ended"
  kill -KILL "$KD_PID"; wait "$KD_PID" 2>/dev/null || true; KD_PID=
done

for content in 'STATE=NO TEST' 'STATE=KEYPAD TEST\nSTATE=NO TEST'; do
  printf "$content\n" >"$config"
  truncate -s 0 "$ROOT/dev/fb0"; truncate -s $((800 * 480 * 4)) "$ROOT/dev/fb0"
  kd_start -c
  wait_for 5 started || fail "'$content': the register did not start"
  grep -Eq "^Test(Menu|Keypad|CANBus)" "$TRACE" && fail "'$content' ran a factory test"
  screen | holds "Test Main Menu\|Test Keypad" && fail "'$content' showed a factory test"
  kd_stop TERM 5
  [ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
done
echo ok
