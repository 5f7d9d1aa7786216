#!/usr/bin/env bash
# The stand-ins of the factory test's tools in sim/fakebin, seen as a script
# sees the real tools: their output, exit statuses and log lines, for every
# case a scenario can name (sim/fakebin/lib/common.sh), the order in which
# calls take a scenario's lines, and the sandbox's clocks they read and set:
# ntpdate, service, systemctl (enable and disable), hwclock, ftdi_eeprom as
# the sandbox root hands it over at /root/ftdi_eeprom, and reboot.
set -uo pipefail
fakebin=$QV_SOURCE_DIR/sim/fakebin
root=$(mktemp -d /tmp/qvroot.XXXXXX)
trap 'rm -rf "$root"' EXIT
"$QV_SOURCE_DIR/sim/sandbox" "$root" >/dev/null
export QV_ROOT=$root TZ=UTC0
PATH=$fakebin:$PATH
log=$root/var/log/fakebin.log
offset_file=$root/var/lib/wall_clock_offset
rtc=$root/dev/rtc
fails=0

check() { # what expected actual
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected '$2', got '$3'"; fails=$((fails + 1)); fi
}
# matches WHAT REGEX ACTUAL
matches() {
  if [[ $3 =~ $2 ]]; then echo "ok   $1"; else echo "FAIL $1: '$3' does not match '$2'"; fails=$((fails + 1)); fi
}
run() { "$@" 2>&1; echo "rc=$?"; }
# scenario TOOL CASE...: the cases the tool's calls play from now on.
scenario() {
  local tool=$1
  shift
  mkdir -p "$root/var/lib/fakebin/scenario"
  printf '%s\n' "$@" >"$root/var/lib/fakebin/scenario/$tool"
  rm -f "$root/var/lib/fakebin/scenario/$tool.used"
}
# logged: the log's lines since the last call, then a fresh log.
logged() { cat "$log" 2>/dev/null; rm -f "$log"; }
stamp='[0-9]{1,2} [A-Z][a-z]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ntpdate\[[0-9]+\]:'

echo "== ntpdate: never moves the clock"
echo 1234 >"$offset_file"
matches "no time server (the default)" "^$stamp no server suitable for synchronization found rc=1\$" \
  "$(run ntpdate -b 192.168.1.20 | tr '\n' ' ' | sed 's/ $//')"
scenario ntpdate "offset -0.100000" "offset +0.200000" offset-garbled
matches "first line of the scenario" "^$stamp step time server 192.168.1.20 offset -0.100000 sec rc=0\$" \
  "$(run ntpdate -b 192.168.1.20 | tr '\n' ' ' | sed 's/ $//')"
matches "second line" "^$stamp step time server 10.0.0.1 offset \+0.200000 sec rc=0\$" \
  "$(run ntpdate -b 10.0.0.1 | tr '\n' ' ' | sed 's/ $//')"
matches "garbled offset" "^$stamp step time server 192.168.1.20 offset -- sec rc=0\$" \
  "$(run ntpdate -b 192.168.1.20 | tr '\n' ' ' | sed 's/ $//')"
matches "the last line holds" "offset -- sec rc=0\$" "$(run ntpdate -b 192.168.1.20 | tr '\n' ' ' | sed 's/ $//')"
rm "$root/var/lib/fakebin/scenario/ntpdate.used"
matches "a fresh count starts at the first line" "offset -0.100000 sec" "$(ntpdate -b 192.168.1.20)"
matches "no server named" "^usage: ntpdate .* rc=1\$" "$(run ntpdate -b | tr '\n' ' ' | sed 's/ $//')"
scenario ntpdate "offset 0.5" silent
matches "silent after an answer" "no server suitable for synchronization found rc=1\$" \
  "$(run ntpdate -b 192.168.1.20 >/dev/null; run ntpdate -b 192.168.1.20 | tr '\n' ' ' | sed 's/ $//')"
scenario ntpdate "offset-typo"
matches "an unknown case is the test's error" "unknown scenario 'offset-typo' rc=2" \
  "$(run ntpdate -b 192.168.1.20 | tr '\n' ' ' | sed 's/ $//')"
check "the clock stays" 1234 "$(cat "$offset_file")"
check "every call is logged" "ntpdate -b 192.168.1.20
ntpdate -b 192.168.1.20
ntpdate -b 10.0.0.1
ntpdate -b 192.168.1.20
ntpdate -b 192.168.1.20
ntpdate -b 192.168.1.20
ntpdate -b
ntpdate -b 192.168.1.20
ntpdate -b 192.168.1.20
ntpdate -b 192.168.1.20" "$(logged)"
rm -f "$offset_file"

echo "== service, systemctl"
check "service known" "rc=0" "$(run service ntp stop)"
scenario service ok unrecognized
check "the first call" "rc=0" "$(run service ntp start)"
check "service unknown" "ntp: unrecognized service rc=1" "$(run service ntp start | tr '\n' ' ' | sed 's/ $//')"
matches "no service named" "^Usage: service .* rc=1\$" "$(run service | tr '\n' ' ' | sed 's/ $//')"
check "disable" "rc=0" "$(run systemctl disable ntp)"
check "enable" "rc=0" "$(run systemctl enable ntp)"
check "logged" "service ntp stop
service ntp start
service ntp start
service
systemctl disable ntp
systemctl enable ntp" "$(logged)"

echo "== hwclock: the hardware clock ticks from its file, the system clock is the sandbox's"
# 2026-12-16 09:20:30 UTC.
echo "hold 1797412830" >"$offset_file"
check "systohc" "rc=0" "$(run hwclock --systohc)"
check "a held clock goes to the hardware clock" "2026-12-16 09:20:30" "$(cat "$rtc")"
printf '2026-12-16 09:20:30\n' >"$rtc"
touch -d "@$(($(date +%s) - 100))" "$rtc"
matches "the hardware clock ticked" "^2026-12-16 09:22:1[0-9]\$" "$(hwclock --show)"
check "hctosys" "rc=0" "$(run hwclock --noadjfile --utc --hctosys)"
now=$(($(date +%s) + $(cat "$offset_file")))
matches "the system clock runs again, from the hardware clock" "^-?[0-9]+\$" "$(cat "$offset_file")"
[ "$now" -ge $((1797412830 + 100)) ] && [ "$now" -lt $((1797412830 + 160)) ]
check "the system clock reads the hardware clock's time" 0 $?
check "with drift adjustment" "rc=0" "$(run hwclock --hctosys)"
check "bad usage" "hwclock: bad usage
Try 'hwclock --help' for more information.
rc=1" "$(run hwclock --bogus)"
printf 'noon\n' >"$rtc"
matches "a hardware clock with no time" "^hwclock: The Hardware Clock registers contain values .* rc=1\$" \
  "$(run hwclock --hctosys | tr '\n' ' ' | sed 's/ $//')"
unreachable="hwclock: Cannot access the Hardware Clock via any known method.
hwclock: Use the --verbose option to see the details of our search for an access method.
rc=1"
rm "$rtc"
check "no hardware clock to read" "$unreachable" "$(run hwclock --hctosys)"
mkdir "$rtc"
check "no hardware clock to set" "$unreachable" "$(run hwclock --systohc)"
rmdir "$rtc"
echo 42 >"$offset_file"
scenario hwclock ok unreachable
check "the first call reaches it" "rc=0" "$(run hwclock --systohc)"
for mode in --systohc --hctosys --show; do
  check "unreachable $mode" "$unreachable" "$(run hwclock "$mode")"
done
check "the clock stays when the hardware clock is out of reach" 42 "$(cat "$offset_file")"
check "logged" "hwclock --systohc
hwclock --show
hwclock --noadjfile --utc --hctosys
hwclock --hctosys
hwclock --bogus
hwclock --hctosys
hwclock --hctosys
hwclock --systohc
hwclock --systohc
hwclock --systohc
hwclock --hctosys
hwclock --show" "$(logged)"

echo "== ftdi_eeprom, as the root hands it over at /root/ftdi_eeprom"
[ -x "$root/root/ftdi_eeprom" ] && [ -s "$root/root/ftdi_qv_som.conf" ] && [ -d "$root/etc" ]
check "the root holds the tool, its configuration and /etc" 0 $?
ftdi() { (cd "$root/root" && run ./ftdi_eeprom "$@"); }
check "flashed (the default)" "FTDI read eeprom: 0
EEPROM size: 256
Used eeprom space: 168 bytes
FTDI write eeprom: 0
FTDI close: 0
rc=0" "$(ftdi --flash-eeprom ftdi_qv_som.conf)"
scenario ftdi_eeprom fail ok
fail_text="Unable to find FTDI devices under given vendor/product id: 0x403/0x6001
Error code: -3
Error string: device not found
rc=1"
check "no device" "$fail_text" "$(ftdi --flash-eeprom ftdi_qv_som.conf)"
matches "then flashed" "FTDI close: 0 rc=0\$" "$(ftdi --flash-eeprom ftdi_qv_som.conf | tr '\n' ' ' | sed 's/ $//')"
scenario ftdi_eeprom fail
ftdi --flash-eeprom ftdi_qv_som.conf >/dev/null
check "fails again" "$fail_text" "$(ftdi --flash-eeprom ftdi_qv_som.conf)"
check "no configuration file" "Can't open configuration file
rc=255" "$(ftdi --flash-eeprom missing.conf)"
matches "no configuration named" "^Syntax: ftdi_eeprom .* rc=1\$" "$(ftdi --flash-eeprom | tr '\n' ' ' | sed 's/ $//')"
check "logged" "ftdi_eeprom --flash-eeprom ftdi_qv_som.conf
ftdi_eeprom --flash-eeprom ftdi_qv_som.conf
ftdi_eeprom --flash-eeprom ftdi_qv_som.conf
ftdi_eeprom --flash-eeprom ftdi_qv_som.conf
ftdi_eeprom --flash-eeprom ftdi_qv_som.conf
ftdi_eeprom --flash-eeprom missing.conf
ftdi_eeprom --flash-eeprom" "$(logged)"

echo "== reboot: never restarts the machine"
check "under way (the default): silent" "rc=0" "$(run reboot)"
scenario reboot fail ok
check "refused" "Failed to talk to init daemon.
rc=1" "$(run reboot)"
check "then under way" "rc=0" "$(run reboot)"
scenario reboot halt
check "an unknown case is the test's error" "reboot (fakebin): unknown scenario 'halt'
rc=2" "$(run reboot)"
check "logged" "reboot
reboot
reboot
reboot" "$(logged)"

echo "== outside a sandbox root"
check "refused" "ntpdate: this stand-in runs only in a sandbox root (QV_ROOT)
rc=1" "$(QV_ROOT= run ntpdate -b 192.168.1.20)"

[ "$fails" = 0 ] || { echo "$fails check(s) failed"; exit 1; }
echo "PASS"
