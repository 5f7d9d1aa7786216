# Power-good supervisor: the sysfs files that it sets up and watches (GPIO 146,
# backlight, frame-buffer blank), the kernel setting that it writes, and the
# process tools that its commands name by absolute path (/usr/bin/pgrep and
# /usr/bin/pkill run for real: they see only the processes of the namespace
# that the sandbox runs in).
#
# Only what is missing is made: the display files may come from another part
# of the sandbox, and a second run leaves everything as it is.
supervisor_sandbox_file() { # path content
  if [ ! -e "$1" ]; then
    mkdir -p "$(dirname "$1")"
    printf '%s\n' "$2" > "$1"
  fi
}
supervisor_sandbox_file "$ROOT/sys/class/gpio/export" ""
supervisor_sandbox_file "$ROOT/sys/class/gpio/gpio146/direction" "in"
supervisor_sandbox_file "$ROOT/sys/class/gpio/gpio146/edge" "none"
supervisor_sandbox_file "$ROOT/sys/class/gpio/gpio146/value" "1"
supervisor_sandbox_file "$ROOT/sys/class/backlight/backlight/max_brightness" "7"
supervisor_sandbox_file "$ROOT/sys/class/backlight/backlight/brightness" "0"
supervisor_sandbox_file "$ROOT/sys/class/graphics/fb0/blank" "1"
supervisor_sandbox_file "$ROOT/proc/sys/vm/drop_caches" ""
for supervisor_sandbox_tool in pgrep pkill; do
  if [ ! -e "$ROOT/usr/bin/$supervisor_sandbox_tool" ] && [ ! -L "$ROOT/usr/bin/$supervisor_sandbox_tool" ]; then
    mkdir -p "$ROOT/usr/bin"
    ln -s "$(command -v "$supervisor_sandbox_tool")" "$ROOT/usr/bin/$supervisor_sandbox_tool"
  fi
done
unset -f supervisor_sandbox_file
unset supervisor_sandbox_tool
