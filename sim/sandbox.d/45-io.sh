# Keypad, switch and power-good lines, LEDs, removable drives and the
# Ethernet link state.
#
# sysfs attributes are plain files here; only missing ones are made, so a
# second run keeps what a test or the register wrote. The keypad controller's
# device node /dev/ttymxc2 is linked by keypad_sim when it runs, since a
# pseudo-terminal lives only as long as the process that holds it.
mkdir -p "$ROOT/dev/block" "$ROOT/sys/class/block" "$ROOT/media" "$ROOT/home/user/Import" "$ROOT/home/user/Export"

qv_io_file() { # path initial-content
  if [ ! -e "$1" ]; then
    mkdir -p "$(dirname "$1")"
    printf '%s' "$2" > "$1"
  fi
}

qv_io_file "$ROOT/sys/class/gpio/export" ""
# Line 140 enables the switch circuit; the switch (142) reads high while it
# is inactive, and power is good (146).
for line in 140:0 142:1 146:1; do
  qv_io_file "$ROOT/sys/class/gpio/gpio${line%:*}/direction" "in"
  qv_io_file "$ROOT/sys/class/gpio/gpio${line%:*}/value" "${line#*:}"
done
qv_io_file "$ROOT/sys/class/leds/kypdled/brightness" "0"
qv_io_file "$ROOT/sys/class/leds/kypdled/max_brightness" "255"

# The Ethernet port's link state, which the register probes every half second:
# a cable plugged in and the link up.
qv_io_file "$ROOT/sys/class/net/eth0/carrier" $'1\n'
qv_io_file "$ROOT/sys/class/net/eth0/operstate" $'up\n'
