#!/usr/bin/env bash
# Database trouble at start-up, through the stand-in database's test hooks:
# an unreachable database (result 25) leads to the boot-time installation of
# the component package; another start failure is reported on the console; a
# failed table validation is followed by the update and a second validation.
. "$(dirname "$0")/kd7000_lib.sh"

trace=$ROOT/var/log/kd7000_stubs.log
run_until_started() { # label
  rm -f "$trace" "$ROOT/var/log/kd7000_passes"
  kd_start -c
  wait_for 8 started || fail "$1: main loop did not start"
  kd_stop TERM 5
  [ "$KD_STATUS" = 0 ] || fail "$1: exit status $KD_STATUS"
}
in_order() { # the trace holds these lines in this order
  local from=0 line n
  for line in "$@"; do
    n=$(grep -nxF -- "$line" "$trace" | cut -d: -f1 | awk -v f="$from" '$1 > f {print; exit}')
    [ -n "$n" ] || fail "trace line '$line' missing or out of order"
    from=$n
  done
}

# Package missing from the import folder.
QV_TEST_DB_START_RC=25 run_until_started "package missing"
in_order "ew_show I/O Board: KD7010 <unknown>\n" \
  "ew_show \nAdditional software components are required for this upgrade.\n\n" \
  "ew_show QVRComponents-signed.tar.gz file is included in the Import\n" \
  "ew_show \nPress OK to continue...\n" keypad_get_keypress_only \
  "ew_show Continuing with the startup process...\n" ew_hide
grep -q "^VerifyKD7000" "$trace" && fail "a missing package was verified"

# Package present: verified, installed without reboot, database started again.
touch "$ROOT/home/user/Import/QVRComponents-signed.tar.gz"
QV_TEST_DB_START_RC=25 run_until_started "package present"
in_order "ew_show \nStand by while additional software components are installed...\n" \
  "VerifyKD7000 QVRComponents-signed.tar.gz" "UpgradeKD7000 QVRComponents-signed.tar.gz 0" \
  "StartDatabase localhost KD7000 QVRdb 57" \
  "ew_show \nThe software components failed to install; rc = 25.\n" "ew_show \nPress OK to continue...\n" ew_hide

# Any other start failure: one console line, and no installation.
QV_TEST_DB_START_RC=7 run_until_started "start failure"
grep -q "StartDatabase error; rc = 7\." "$CONSOLE" || fail "start failure not reported"
grep -q "Press OK" "$trace" && fail "installation run for result 7"

# Validation fails, the update and the second validation succeed.
QV_TEST_DB_VALIDATE_FAIL=1 run_until_started "validation"
[ "$(grep -c "QVMDBValidateTableDescription error\." "$CONSOLE")" = 1 ] || fail "expected one validation error line"
grep -q "QVMDBValidateTableDescription; CalibWM  rc = 7\." "$CONSOLE" || fail "table code not listed"
grep -q "Calling QVMDBUpdateTableDescription\." "$CONSOLE" || fail "no update message"
in_order QVMDBValidateTableDescription QVMDBUpdateTableDescription QVMDBValidateTableDescription
echo ok
