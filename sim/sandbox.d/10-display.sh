# Display drop-in of sim/sandbox (sourced with ROOT set): the backlight and
# blank attributes, the red LED, and a plain file standing in for the frame
# buffer (800 x 480 pixels of 32 bits). Only missing files are made.

qv_display_file() { # path content
  [ -e "$1" ] && return 0
  mkdir -p "$(dirname "$1")"
  printf '%s' "$2" > "$1"
}

qv_display_file "$ROOT/sys/class/backlight/backlight/max_brightness" "7"
qv_display_file "$ROOT/sys/class/backlight/backlight/brightness" "00"
qv_display_file "$ROOT/sys/class/graphics/fb0/blank" "1"
qv_display_file "$ROOT/sys/class/leds/red/brightness" "0"
if [ ! -e "$ROOT/dev/fb0" ]; then
  mkdir -p "$ROOT/dev"
  truncate -s $((800 * 480 * 4)) "$ROOT/dev/fb0"
fi
