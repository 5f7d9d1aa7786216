#!/usr/bin/env bash
# Register settings entered through their fields while kd7000 is stopped (as
# the setup screens enter them: the text validated, then written with a
# commit), across the register's start, its parameter download and its
# orderly shutdown, checked from outside: the I/O board is sent the stored
# k-factor, both image files are sound (check_image.py), and after the RAM
# disk is lost the settings and the event counters read back from flash,
# each counter advanced once by the changes made in calibration mode.
. "$(dirname "$0")/kd7000_lib.sh"

value() { fields get "$1" | sed 's/^0 //'; }

# field, text entered, text read back; 47 advances the calibration counter
# (42), 22 the configuration counter (43), the others neither.
settings="47|2500.5|2500.500000
22|4711|4711
11|Diesel No. 2|Diesel No. 2
24|TRUCK-17|TRUCK-17
61|3.459|3.46"

fields clear
[ "$(fields mode)" = "calibration 1" ] || fail "a cleared register is not in calibration mode"
calib=$(value 42)
config=$(value 43)
while IFS='|' read -r field text _; do
  [ "$(fields set "$field" "$text")" = 0 ] || fail "field $field refused '$text'"
done <<<"$settings"
[ "$(value 42)" = $((calib + 1)) ] || fail "calibration counter $(value 42), was $calib"
[ "$(value 43)" = $((config + 1)) ] || fail "configuration counter $(value 43), was $config"

rm -f "$ROOT"/mnt/ramdisk/QVRKxCal.*
kd_start -c
wait_for 20 started || fail "the main loop did not start"
downloaded() { [ -n "$(requests 'select(.request == "set_delivery_params") | .n')" ]; }
wait_for 20 downloaded || fail "no parameter download"
got=$(requests 'select(.request == "set_delivery_params" and .block == 0) | .members.kFactor' | sed -n 1p)
[ "$got" = 2500.5 ] || fail "the board was sent the k-factor '$got', the fields hold 2500.5"
kd_stop TERM 10
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
python3 "$check_image" "$ram" "$flash" || fail "damaged records after the shutdown"

# The RAM disk is lost, as at a power loss: the next start reads flash.
rm -f "$ROOT"/mnt/ramdisk/QVRKxCal.*
while IFS='|' read -r field _ shown; do
  [ "$(value "$field")" = "$shown" ] || fail "field $field reads '$(value "$field")' after the restart, not '$shown'"
done <<<"$settings"
[ "$(value 42)" = $((calib + 1)) ] || fail "calibration counter $(value 42) after the restart"
[ "$(value 43)" = $((config + 1)) ] || fail "configuration counter $(value 43) after the restart"
echo ok
