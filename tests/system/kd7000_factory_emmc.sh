#!/usr/bin/env bash
# The eMMC production load of the factory test menu: kd7000 -c in its
# factory state, booted from the SD card (fakebin mount's root device
# /dev/mmcblk1p2), with the eMMC's first partition played by the folder
# $ROOT/dev/mmcblk0p1 and the installer by fakebin's debian-install.sh,
# answering from its scenario. mkdir, rmdir and cp are logged on their way to
# the real tools. Read back from the screen, the fakebin log, the watchdog
# credit and the drift files under the root:
# - an eMMC with a system: its drift file goes to /etc/adjtime and back onto
#   the new system; the installer's lines show while it runs, and a credit
#   lowered meanwhile is back at 180000 ms after its next line; Success with
#   the operator's four steps in yellow, waiting for Backspace;
# - a blank eMMC gets the SD-card system's drift file;
# - an installer without its success text fails, the restore still made;
# - the automatic run waits at the load's result until Backspace, then goes
#   on to write the state and reboot.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/factory_probe_lib.sh"

load="Load eMMC with Production Firmware."
emmc=$ROOT/dev/mmcblk0p1
gate=$ROOT/var/lib/fakebin/debian-install.go
# The installer held at a line is let go in any case, so that nothing waits
# on it after the test.
eval "emmc_$(declare -f cleanup)"
cleanup() {
  { echo all >"$gate"; } 2>/dev/null || true
  emmc_cleanup "$@"
}
# emmc_system ADJTIME: an eMMC with a system on it, whose drift file holds
# ADJTIME; blank_emmc: none at all.
emmc_system() {
  rm -rf "$emmc"
  mkdir -p "$emmc/etc"
  printf '%s\n' "$1" >"$emmc/etc/adjtime"
  echo old >"$emmc/etc/hostname"
}
blank_emmc() { rm -rf "$emmc"; }
expect_file() { expect "$1" "$(cat "$2" 2>/dev/null || echo '(none)')" "$3"; }
# The load's tools since the mark, in order.
load_tools() { tools_since '^(mkdir|mount|cp|sync|umount|rmdir|debian-install\.sh)( |$)'; }
with_backup='mkdir mount cp sync umount rmdir debian-install.sh mkdir mount cp sync umount rmdir'
operator_steps() {
  local step
  for step in "1. Power Down Board." "2. Wait 30 Seconds for Heartbeat to Stop." "3. Remove SD Card." \
    "4. Power Up Board."; do
    yellow "$step" || return 1
  done
}
success() { shows 'Success\.'; }
failure() { shows 'Failure\.'; }
nothing_mounted() { [ ! -s "$ROOT/var/lib/fakebin/mtab" ] && [ ! -L "$ROOT/media/mmcblk0p1" ]; }

mkdir -p "$ROOT/var/lib/fakebin"
echo /dev/mmcblk1p2 >"$ROOT/var/lib/fakebin/root-device"
printf 'STATE=FACTORY TEST\n' >"$config"
printf 'sd drift\n' >"$ROOT/etc/adjtime"
emmc_system "emmc drift"
scenario debian-install.sh gated ok fail ok
scenario ftdi_eeprom ok
kd_start_logged -c
wait_for 30 is_highlighted "Run Automatic Tests." || fail "the menu is not shown"
menu_is "Test Main Menu" "${sd_items[@]/#/[    ] }" || fail "the SD card's menu is not shown"

echo "== an eMMC with a system: the drift file travels, the lines come as they come"
go_to "$load" sd_items
log_mark
key ok
first="Installing Debian for mx6cb (res) on /dev/mmcblk0"
wait_for 60 shows_text "$first" || fail "the installer's first line is not shown while it runs"
shows_text "Partitioning /dev/mmcblk0 ..." && fail "the installer's second line came before its gate"
expect_file "the eMMC's drift file saved" "$ROOT/etc/adjtime" "emmc drift"
# The supervisor's count goes on while the installer runs.
expect "the credit lowered" "$(QV_ROOT=$ROOT "$WDT_TOOL" update 100000)" 1
[ "$(credit)" -le 80000 ] || fail "the credit was not lowered: $(credit)"
echo one >"$gate"
wait_for 60 shows_text "Partitioning /dev/mmcblk0 ..." || fail "the installer's second line is not shown"
# (the installer waits at its third line: only the second renewed it)
expect "the credit after the next line" "$(credit)" 180000
echo all >"$gate"
wait_for 60 success || fail "the load did not succeed"
wait_for 30 operator_steps || fail "the operator's steps are not shown in yellow"
snapshot success
expect "the load's tools" "$(load_tools)" "$with_backup"
expect "the copies" "$(logged_since | grep '^cp ')" \
  "$(printf '%s\n' "cp -f -v /media/mmcblk0p1/etc/adjtime /etc/adjtime" "cp -f -v /etc/adjtime /media/mmcblk0p1/etc/adjtime")"
expect_file "the new system's drift file" "$emmc/etc/adjtime" "emmc drift"
expect_file "the new system" "$emmc/etc/hostname" "mx6cb"
nothing_mounted || fail "the eMMC is left mounted"
key backspace
expect_status "$load" PASS

echo "== a blank eMMC gets the SD-card system's drift file"
blank_emmc
printf 'sd drift\n' >"$ROOT/etc/adjtime"
log_mark
key ok
wait_for 60 success || fail "the load on a blank eMMC did not succeed"
expect "the load's tools" "$(load_tools)" "mkdir mount debian-install.sh mkdir mount cp sync umount rmdir"
expect_file "the new system's drift file" "$emmc/etc/adjtime" "sd drift"
key backspace
expect_status "$load" PASS

echo "== an installer without its success text fails; the restore is still made"
emmc_system "emmc drift"
log_mark
key ok
wait_for 60 failure || fail "a failing installer does not fail the load"
shows_text "Error: writing the root file system to /dev/mmcblk0p1 failed" || fail "the installer's error is not shown"
shows_text "1. Power Down Board." && fail "a failed load shows the operator's steps"
expect "the load's tools" "$(load_tools)" "$with_backup"
expect_file "the half-made system's drift file" "$emmc/etc/adjtime" "emmc drift"
nothing_mounted || fail "the eMMC is left mounted"
key backspace
expect_status "$load" FAIL

echo "== the automatic run waits at the load's result"
emmc_system "emmc drift"
go_to "Run Automatic Tests." sd_items
log_mark
key ok
wait_for 120 success || fail "the automatic run's load did not succeed"
wait_for 30 operator_steps || fail "the operator's steps are not shown in yellow"
# Well past the automatic 1-s pause, the result is still there and nothing
# after the load has run.
sleep 3
success || fail "the automatic run went on without Backspace"
expect "the state file before Backspace" "$(cat "$config")" "STATE=FACTORY TEST"
expect "reboots before Backspace" "$(fakebin_tools '^reboot' | wc -l)" 0
key backspace
wait_for 60 eval '[ "$(fakebin_tools "^reboot" | wc -l)" = 1 ]' || fail "the automatic run did not go on to reboot"
expect "the state file" "$(od -An -c "$config" | tr -s ' \n' ' ')" " S T A T E = N O T E S T \n "
wait_for 30 status_is "$load" PASS || fail "the automatic load is not [PASS]"
status_is "Run FTDI EEPROM Configuration Script." PASS || fail "the FTDI step is not [PASS]"
stop_register
echo ok
