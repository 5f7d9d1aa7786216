#!/usr/bin/env bash
# The field edit screen in the probe build of the register (kd7000_probe,
# tests/system/gui_probe.cpp) with the board simulator on its I/O port: the
# editor of the product name (field 11) opened through the edit dialog (the
# probe's edit command, as a setup page's row opens it), its keys only as
# keypad frames from the keypad simulator through the register's keypad
# driver. Three presses of 2 cycle that key's letters to b, which the editor
# commits after a second; Ok writes it to the records and closes the editor.
# The tree dump shows the editor's title and text and the modal stack, the
# PNG the frame buffer as shown.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"
# snapshot: the probe's tree dump and PNG of now (into $tree and
# /var/run/editor.png).
snapshot() {
  rm -f "$tree" "$ROOT/var/run/editor.png"
  probe dump
  wait_for 10 test -e "$tree" || fail "the probe wrote no tree: $(tail -n 3 "$history" 2>/dev/null)"
  probe png /var/run/editor.png
  wait_for 10 test -e "$ROOT/var/run/editor.png" || fail "the probe wrote no PNG: $(tail -n 3 "$history" 2>/dev/null)"
}
# text NAME: the text of the first view of that name in the last dump.
text() { grep -m1 -E "^ *[A-Za-z:]+ \"$1\" " "$tree" | sed -nE 's/.* text="([^"]*)".*/\1/p'; }
keep() { [ -z "${QV_TEST_KEEP:-}" ] || cp "$ROOT/var/run/editor.png" "$QV_TEST_KEEP/kd7000_field_editor_$1.png"; }

fields clear >/dev/null
# The seal closed: no calibration mode opens the main menu over the ready
# screen.
fields poke status 0
fields seal
fields set 11 Diesel >/dev/null || fail "the product name could not be set"
board_start
kd_start -c
wait_for 30 started || fail "the main loop did not start"
wait_for 20 top_is DetailedPumpAndPrint || fail "the ready screen is not on top: $(cat "$history" 2>/dev/null)"

echo "== the editor of field 11"
probe edit 11
wait_for 20 top_is FieldEditScreen || fail "no editor on top: $(tail -n 3 "$history")"
snapshot
expect "modal stack" "$(on_stack)" "53 DetailedPumpAndPrint
27 FieldEditScreen top"
expect "title" "$(text FieldLabel)" "Enter Product descriptor:"
# The editor shows the value it was opened with, before its end marker.
expect "value" "$(text Text | cut -c1-6)" "Diesel"
keep opened

echo "== 2 2 2 cycles to b, committed after a second"
for _ in 1 2 3; do key 50; done
# The first key replaces the value: b alone, and committed once the pending
# character's highlight is gone.
committed_b() { snapshot && [ "$(text Text | cut -c1-1)" = b ] && [ "$(text Text | cut -c2-)" = '\n' ] && ! grep -q '"CaretRect"' "$tree"; }
wait_for 20 committed_b || fail "the editor does not show b committed: \"$(text Text)\""
keep b
key ok
wait_for 20 top_is DetailedPumpAndPrint || fail "Ok did not close the editor: $(tail -n 3 "$history")"
snapshot
expect "modal stack after Ok" "$(on_stack)" "53 DetailedPumpAndPrint top"
kd_stop TERM 20
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
# The orderly stop saved the records: a start of them reads b.
expect "field 11 in the saved records" "$(fields get 11)" "0 b"
echo "kd7000_field_editor: ok"
