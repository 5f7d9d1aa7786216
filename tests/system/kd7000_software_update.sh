#!/usr/bin/env bash
# The software-update page (100) and the upgrade file browser (65) of the real
# register (the probe build, kd7000_probe), reached as an operator does (main
# menu, setup menu, security page, F4) with the seal open, against the board
# simulator and a USB stick played by the sandbox's $ROOT/dev/sda1 whose
# Import folder holds a Debian package and an archive signed by the test key
# (the package fuzzer's seeds and keyring) and a package signed by another
# key. Keys only as keypad frames. Judged from outside: the import folder
# (diff -r), the fakebin log, the probe's log and tree dumps, the record
# image. One register run:
# 1. row 1 copies the stick's Import folder into /home/user/Import, mounting
#    and unmounting the stick (message 9);
# 2. a file on the stick that cannot be read fails the copy (message 11) and
#    the import folder stays as it was (none of the stick's other files in
#    it, none of its own gone); so does a stick that does not mount;
# 3. row 4 opens the browser, which lists the three packages by name;
# 4. the package of the other key gives message 53 and installs nothing;
# 5. the good package gives 52 and the install question 46; swapped for the
#    other key's package before Yes, the installation refuses it (message 10,
#    nothing installed);
# 6. an installation of a number past the browser's listing installs nothing
#    and ends with message 10, its failure text (the install job as the
#    loading screen starts it, through the probe: no key reaches a number
#    outside the listing);
#    the good package again: 52, 46, Yes: dpkg installs it, UIState bit 31 is
#    set, the register is restarted (reboot in the fakebin log), message 8;
# 7. with the import folder gone the browser shows its no-files text; the
#    seal closing closes the browser; the page stays.
#
# The copy's failure needs a file the register cannot read. The test runs as
# root, who may read any file whatever its mode, so the register runs
# without the capabilities that let root pass over file modes.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

trap 'host_kill; cleanup' EXIT

if [ "$(id -u)" = 0 ]; then
  cat >"$ROOT/kd7000_probe" <<EOF
#!/bin/sh
exec setpriv --bounding-set -dac_override,-dac_read_search -- "$KD7000" "\$@"
EOF
  chmod 755 "$ROOT/kd7000_probe"
  KD7000=$ROOT/kd7000_probe
fi

STICK=$ROOT/dev/sda1
IMPORT=$ROOT/home/user/Import
FAKEBIN_LOG=$ROOT/var/log/fakebin.log
SEEDS=$QV_SOURCE_DIR/tests/fuzz/package
GOOD=kd7000_1.20.deb
ARCHIVE=kd7000_1.20.tar.gz
OTHER=kd7000_1.21.deb
# en NAME: the English text of a text constant.
en() { grep -o "QVR_TEXT($1, u\"[^\"]*\"" "$QV_SOURCE_DIR/src/gui/texts/texts_en.inc" | sed -e "s/^QVR_TEXT($1, u\"//" -e 's/"$//'; }
# seed NAME: a seed of the package fuzzer without its first byte (the
# fuzzer's mode): the package itself.
seed() { tail -c +2 "$SEEDS/corpus/$1"; }
# mark: the probe's and the fakebin log from here on are what `since` and
# `calls` read.
from=0
calls_from=0
mark() {
  from=$(wc -l <"$history" 2>/dev/null || echo 0)
  calls_from=$(wc -l <"$FAKEBIN_LOG" 2>/dev/null || echo 0)
}
since() { tail -n +$((from + 1)) "$history"; }
seen() { since | holds -xF -- "$1"; }
calls() { tail -n +$((calls_from + 1)) "$FAKEBIN_LOG" 2>/dev/null | sed "s|$ROOT||g"; }
installed() { calls | holds '^dpkg '; }
info_holds() { dump && view ConfirmationScreen InfoText | holds -F -- "$1"; }
close_message() {
  key fn5
  wait_for 20 top_is "$1" || fail "the message did not close to $1: $(tail -n 3 "$history")"
}
# The software-update page's selected row (its rows' LabelText views, in
# order, the selected one's line marked).
selected_row() {
  awk '/^  [^ ]/ { inside = $1 ~ /(^|::)SecurityScreen4$/; n = -1; next }
       inside && /Widgets::LRListItem/ { n++; if ($0 ~ /\[[a-z ]*selected/) print n }' "$tree"
}
select_row() {
  local i at
  for ((i = 0; i < 8; i++)); do
    dump
    at=$(selected_row)
    [ "$at" = "$1" ] && return 0
    acted down "on row $at of the software-update page" eval 'dump && [ "$(selected_row)" != "$at" ]'
  done
  fail "Down did not reach row $1: $(selected_row)"
}
# The browser's rows: the names its LabelText views show, one a line.
listed() {
  awk '/^  [^ ]/ { inside = $1 ~ /(^|::)FileBrowserDialog$/; next }
       inside && /"LabelText"/ { match($0, /text="[^"]*"/); print substr($0, RSTART + 6, RLENGTH - 7) }' "$tree"
}
open_browser() {
  select_row 4
  key ok
  wait_for 20 top_is FileBrowserDialog || fail "row 4 did not open the browser: $(tail -n 3 "$history")"
}

meter_records
expect "no wireless port" "$(fields set 32726 COM2 32727 "Not Used" 32726 WF1 32727 "Not Used")" 0
fields seal
mkdir -p "$STICK/Import" "$ROOT/root/keys"
cp "$SEEDS/keyring.pgp" "$ROOT/root/keys/software.pgp"
seed deb_signed >"$STICK/Import/$GOOD"
seed archive_signed >"$STICK/Import/$ARCHIVE"
seed deb_foreign_key >"$STICK/Import/$OTHER"
board_start --valves
run_register
wait_for 20 top_is DetailedPumpAndPrint || fail "the ready screen is not on top: $(cat "$history" 2>/dev/null)"

echo "== the seal open: the software-update page"
board status 0x800 >/dev/null
wait_for 30 bit_set registerState 0x80000000 || fail "no calibration mode: state $(hex_word registerState)"
open_main_menu
open_security_page
key fn4
wait_for 20 top_is SecurityScreen4 || fail "F4 did not open the software-update page: $(tail -n 3 "$history")"
dump
expect "the heading" "$(text_of SecurityScreen4 Heading)" "$(en SoftwareUpdate)"
expect "F5" "$(text_of SecurityScreen4 Button5)" "$(en AboutButton)"

echo "== 1. Row 1 copies the stick's Import folder"
select_row 1
mark
key ok
wait_for 120 top_is "ConfirmationScreen 9" || fail "the copy did not end with message 9: $(since)"
seen "LoadingScreen \"$(en USBMountWait)\" -" || fail "no copy under the loading screen: $(since)"
diff -r "$STICK/Import" "$IMPORT" >&2 || fail "the import folder is not the stick's Import folder"
calls | holds '^mount -v -o shortname=winnt /dev/sda1 /media/sda1$' || fail "the stick was not mounted: $(calls)"
calls | holds '^umount -v /dev/sda1$' || fail "the stick was not unmounted: $(calls)"
close_message SecurityScreen4

echo "== 2. A copy that fails keeps the import folder"
# The stick now holds other files than the import folder: a copy that
# emptied the folder first, or stopped half way, would show. A file named
# after the word a copy's step prints when done must not make it look done.
cp -a "$IMPORT" "$ROOT/import.before"
mv "$STICK/Import/$ARCHIVE" "$ROOT/$ARCHIVE"
echo "a name" >"$STICK/Import/Done"
echo "cannot be read" >"$STICK/Import/kd7000_1.22.deb"
chmod 000 "$STICK/Import/kd7000_1.22.deb"
mark
key ok
wait_for 120 top_is "ConfirmationScreen 11" || fail "the failed copy did not end with message 11: $(since)"
info_holds "$(en MountFailure)" || fail "message 11 without its text: $(view ConfirmationScreen InfoText)"
diff -r "$ROOT/import.before" "$IMPORT" >&2 || fail "a failed copy changed the import folder"
close_message SecurityScreen4
rm -f "$STICK/Import/kd7000_1.22.deb" "$STICK/Import/Done"
mv "$ROOT/$ARCHIVE" "$STICK/Import/$ARCHIVE"
mv "$STICK" "$ROOT/dev/unplugged"
mark
key ok
wait_for 120 top_is "ConfirmationScreen 11" || fail "a stick that does not mount did not give message 11: $(since)"
calls | holds '^umount' && fail "unmounted a stick that was not mounted: $(calls)"
diff -r "$ROOT/import.before" "$IMPORT" >&2 || fail "a failed mount changed the import folder"
close_message SecurityScreen4
mv "$ROOT/dev/unplugged" "$STICK"

echo "== 3. The browser lists the packages"
open_browser
dump
expect "the browser's heading" "$(text_of FileBrowserDialog Heading)" "$(en SelectUpgradeFile)"
expect "the packages listed" "$(listed | tr '\n' ' ')" "$GOOD $ARCHIVE $OTHER "

echo "== 4. Another key's package: 53, nothing installed"
# Up from the first package wraps to the last.
key up
mark
key ok
wait_for 60 top_is "ConfirmationScreen 53" || fail "the other key's package did not give 53: $(since)"
info_holds "$OTHER" || fail "53 does not name the package: $(view ConfirmationScreen InfoText)"
close_message SecurityScreen4
installed && fail "a package was installed: $(calls)"

echo "== 5. A package swapped after its check is refused"
open_browser
mark
key ok
wait_for 60 top_is "ConfirmationScreen 52" || fail "the good package did not give 52: $(since)"
info_holds "$GOOD" || fail "52 does not name the package: $(view ConfirmationScreen InfoText)"
key fn5
wait_for 20 top_is "ConfirmationScreen 46" || fail "52 did not lead to the install question: $(since)"
info_holds "$GOOD" || fail "46 does not name the package: $(view ConfirmationScreen InfoText)"
cp "$IMPORT/$OTHER" "$IMPORT/$GOOD"
key fn5
wait_for 120 top_is "ConfirmationScreen 10" || fail "the swapped package did not end with message 10: $(since)"
seen "LoadingScreen \"$(en FirmwareWait)\" -" || fail "no installation under the loading screen: $(since)"
installed && fail "the swapped package was installed: $(calls)"
close_message SecurityScreen4
cp "$STICK/Import/$GOOD" "$IMPORT/$GOOD"

echo "== 6. A number past the listing: message 10, nothing installed"
# The browser listed three packages; number 3 names none.
mark
probe loading FirmwareWait 3
wait_for 120 top_is "ConfirmationScreen 10" || fail "a number past the listing did not end with message 10: $(since)"
seen "ConfirmationScreen 8" && fail "a number past the listing was reported installed"
info_holds "$(en FirmwareUpgradeFailure)" || fail "message 10 without its text: $(view ConfirmationScreen InfoText)"
installed && fail "a package was installed: $(calls)"
close_message SecurityScreen4

echo "== 6. The good package installed"
bit_clear uiState 0x80000000 || fail "UIState $(image uiState) marks an upgrade before it"
open_browser
mark
key ok
wait_for 60 top_is "ConfirmationScreen 52" || fail "the good package did not give 52: $(since)"
key fn5
wait_for 20 top_is "ConfirmationScreen 46" || fail "52 did not lead to the install question: $(since)"
key fn5
wait_for 120 top_is "ConfirmationScreen 8" || fail "the installation did not end with message 8: $(since)"
calls | holds -xF "dpkg -i --force-depends /home/user/Import/$GOOD" || fail "dpkg did not install $GOOD: $(calls)"
calls | holds -x 'reboot' || fail "the register was not restarted: $(calls)"
wait_for 20 bit_set uiState 0x80000000 || fail "UIState $(image uiState) without the upgrade bit"
close_message SecurityScreen4

echo "== 7. No import folder: the no-files text; the seal closing closes the browser"
rm -rf "$IMPORT"
open_browser
dump
expect "the no-files text" "$(text_of FileBrowserDialog InfoText)" "$(en NoFirmwareFilesFound)"
[ -z "$(listed)" ] || fail "files listed from no folder: $(listed)"
board status 0 >/dev/null
wait_for 30 top_is SecurityScreen4 || fail "the browser stayed with the seal closed: $(tail -n 3 "$history")"
dump
on_stack | holds FileBrowserDialog && fail "the browser is still on the stack: $(on_stack)"
stop_register
echo "kd7000_software_update: ok"
