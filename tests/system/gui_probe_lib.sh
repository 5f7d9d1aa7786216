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

# The probe's tree dump: dump writes a fresh one to $tree; on_stack gives its
# modal stack, a line each, bottom first ("<number> <class> [top]");
# stack_is LINES: the modal stack of a fresh dump is LINES.
tree=$ROOT/var/run/gui_probe.tree
dump() {
  rm -f "$tree"
  probe dump
  wait_for 10 test -e "$tree" || fail "the probe wrote no tree: $(tail -n 3 "$history" 2>/dev/null)"
}
on_stack() { sed -n '/^modal stack, bottom first:$/,/^views:$/p' "$tree" | sed -e '1d' -e '$d' -e 's/^  //'; }
stack_is() { dump && [ "$(on_stack)" = "$1" ]; }
# view SCREEN NAME: the dump's line of the first view NAME inside the last
# screen of class SCREEN (a child of the root); empty while it is hidden.
view() {
  awk -v screen="$1" -v name="\"$2\"" '
    /^  [^ ]/ { inside = $1 ~ ("(^|::)" screen "$"); if (inside) { found = ""; taken = 0 } next }
    inside && !taken && $2 == name { found = $0; taken = 1 }
    END { print found }' "$tree"
}
# text_of SCREEN NAME: that view's text.
text_of() { view "$1" "$2" | sed -nE 's/.* text="([^"]*)".*/\1/p'; }

# open_security_page: with the main menu on top, its last row (the setup
# menu), then the setup menu's fourth row: the security page.
open_security_page() {
  key up
  key ok
  wait_for 20 top_is SetupScreen || fail "the main menu's last row did not open the setup menu: $(tail -n 3 "$history")"
  for ((i = 0; i < 3; i++)); do key down; done
  key ok
  wait_for 20 top_is SecurityScreen0 || fail "the fourth row did not open the security page: $(tail -n 3 "$history")"
}
