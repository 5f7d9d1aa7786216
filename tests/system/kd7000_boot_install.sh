#!/usr/bin/env bash
# An unreachable database (result 25) at start-up leads to the boot-time
# installation of the component package and an Ok prompt that only the Ok
# key answers. The sandbox has no database server, so the database start
# really fails with 25. (Other start failures and a failed table validation
# need a server: kd7000_database.)
. "$(dirname "$0")/kd7000_lib.sh"

in_order() { # the trace holds these lines in this order
  local from=0 line n
  for line in "$@"; do
    n=$(grep -nxF -- "$line" "$TRACE" | cut -d: -f1 | awk -v f="$from" '$1 > f {print; exit}')
    [ -n "$n" ] || fail "trace line '$line' missing or out of order"
    from=$n
  done
}
run_until_started() { # label
  rm -f "$ROOT/var/log/kd7000_passes"
  kd_start -c
  wait_for 8 started || fail "$1: main loop did not start"
  kd_stop TERM 5
  [ "$KD_STATUS" = 0 ] || fail "$1: exit status $KD_STATUS"
}

# Package missing from the import folder. The prompt holds the start-up
# until Ok: another key does not answer it.
rm -f "$ROOT/var/log/kd7000_passes"
kd_start -c
wait_for 8 ok_prompt_shown || fail "no Ok prompt"
key up
key 53
sleep 0.5
traced "ew_show Continuing with the startup process...\n" && fail "a key other than Ok answered the prompt"
[ -e "$ROOT/var/log/kd7000_passes" ] && fail "the main loop ran before Ok"
key ok
wait_for 5 traced "ew_show Continuing with the startup process...\n" || fail "Ok did not answer the prompt"
wait_for 5 started || fail "package missing: main loop did not start"
kd_stop TERM 5
[ "$KD_STATUS" = 0 ] || fail "package missing: exit status $KD_STATUS"
in_order "ew_show I/O Board: KD7010 v1.19.00\n" \
  "ew_show \nAdditional software components are required for this upgrade.\n\n" \
  "ew_show QVRComponents-signed.tar.gz file is included in the Import\n" \
  "ew_show \nPress OK to continue...\n" \
  "ew_show Continuing with the startup process...\n" ew_hide
grep -q "^VerifyKD7000" "$TRACE" && fail "a missing package was verified"
grep -q "StartDatabase error" "$CONSOLE" && fail "25 reported as a start error"

# Package present but not signed (an empty file): its signature check fails,
# the failure is shown, nothing is installed and no progress is shown; the
# start-up goes on after Ok.
touch "$ROOT/home/user/Import/QVRComponents-signed.tar.gz"
run_until_started "package present"
in_order "ew_show \nStand by while additional software components are installed...\n" \
  "VerifyKD7000 QVRComponents-signed.tar.gz" \
  "ew_show \nThe signature check on QVRComponents-signed.tar.gz failed!\n" "ew_show \nPress OK to continue...\n" \
  "ew_show Continuing with the startup process...\n" ew_hide
grep -q "^UpgradeKD7000" "$TRACE" && fail "a package that failed its signature check was installed"
traced "ew_show ." && fail "installation progress shown without an installation"
grep -q "software components have been installed\|failed to install" "$TRACE" && fail "an installation result was shown"
echo ok
