#!/usr/bin/env bash
# The factory configuration chooses the start: a missing file or one without
# a state line runs the factory test menu, the keypad and CAN test states
# their testers (none of which returns to the normal start), "STATE=NO TEST"
# the register.
. "$(dirname "$0")/kd7000_lib.sh"

config=$ROOT/root/Config/FactoryConfig
cases=(
  "<missing>|TestMenu"
  "# no state here|TestMenu"
  "STATE=FACTORY TEST|TestMenu"
  "STATE=KEYPAD TEST|TestKeypad 2"
  "STATE=CAN TEST|TestCANBus 2"
  "SERIAL=42\nSTATE=CAN TEST\n|TestCANBus 2"
)
for c in "${cases[@]}"; do
  content=${c%%|*}; expected=${c#*|}
  rm -f "$config"
  [ "$content" = "<missing>" ] || printf "$content\n" >"$config"
  rm -f "$ROOT/mnt/ramdisk/Watchdog"
  kd_start -c
  wait_for 5 traced "$expected" || fail "'$content': $expected was not run"
  # The tester renews the watchdog credit once a second, on the thread that
  # would otherwise go on with the start. The credit file is new for each
  # start, so every renewal seen is this program's, made after the trace line;
  # three of them mean the tester went round its wait at least twice (the
  # first may have come before the watcher looked). A tester that returned
  # would have let the start go on meanwhile, which the checks below see.
  passes_add_up 3 || fail "'$content': $expected does not keep the watchdog credit up ($PASSES_ADDED renewals)"
  started && fail "'$content': the register started after $expected"
  traced SetupMassMeter && fail "'$content': the normal start went on"
  kill -KILL "$KD_PID"; wait "$KD_PID" 2>/dev/null || true; KD_PID=
done

printf 'STATE=NO TEST\n' >"$config"
kd_start -c
wait_for 5 started || fail "STATE=NO TEST: the register did not start"
grep -Eq "^Test(Menu|Keypad|CANBus)" "$ROOT/var/log/kd7000_stubs.log" && fail "STATE=NO TEST ran a factory test"
kd_stop TERM 5
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
echo ok
