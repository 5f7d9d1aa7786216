# The probe build of the register (kd7000_probe, tests/system/gui_probe.cpp)
# for the system tests that drive its GUI; sourced after kd7000_lib.sh.
# kd_start then starts the probe build.
KD7000=$QV_BINARY_DIR/tests/system/kd7000_probe

# probe COMMAND: one command to the probe, whole (its command file appears
# at once).
probe() {
  printf '%s\n' "$*" >"$ROOT/var/run/gui_probe.cmd.new"
  mv "$ROOT/var/run/gui_probe.cmd.new" "$ROOT/var/run/gui_probe.cmd"
}
# The probe's log: a line for each change of the top screen, each progress
# report ("flash N") and each command it refused ("error: ...").
history=$ROOT/var/log/gui_probe.log
# top_is CLASS...: the top screen as the log's last line that is neither a
# progress report nor an error.
top_is() { [ "$(grep -v -e '^flash ' -e '^error: ' "$history" 2>/dev/null | tail -n 1)" = "$1" ]; }
