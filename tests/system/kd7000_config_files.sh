#!/usr/bin/env bash
# The configuration save page (101) and load page (102) of the real register
# (the probe build, kd7000_probe), reached as an operator does (main menu,
# setup menu, security page, F4, the software-update page's rows 6 and 7)
# with the seal open, against the board simulator, a host computer on COM1
# and a USB stick played by the sandbox's $ROOT/dev/sda1. Keys only as keypad
# frames; the choices of the pages' own fields written as their editors do
# (the probe's set). Judged from outside: the files on the stick read with
# jq, the probe's log and tree dumps, the record image, the audit log, the
# host's reads, the fakebin log. One register run:
# 1. Save: an empty name, "../x" and "a/b" are refused (message 25 with the
#    name's rule) with nothing mounted or written; "Cfg1", Unit, USB writes
#    QVRKxConfig/Cfg1.json (message 23); "cfg1" and "Cfg1.json" ask the
#    overwrite question and No leaves the file as it was; Customer writes the
#    customer's subset.
# 2. Load: the K-factor (class 3) changed; the seal closed: no Load on F5,
#    which does nothing; a load that still comes about (the probe's) names
#    the K-factor as not loaded on the errors screen and leaves it; the seal
#    opened again (a new calibration session), a load of
#    Cfg1 without Clear All gives the K-factor back (message 24), with its
#    audit line and the calibration event counter raised; a file with one
#    refused setting shows the errors screen with one line and the rest is
#    applied; a file cut short, with Clear All, gives message 26 with the
#    file system's text and changes nothing; an empty folder refuses Load at
#    once. Afterwards the pages' choices have been read again (the name typed
#    last is gone).
# 3. A stick that does not mount: message 25 with the drive's text.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

trap 'host_kill; cleanup' EXIT

STICK=$ROOT/dev/sda1
FOLDER=$STICK/QVRKxConfig
audit_file=$ROOT/root/Audit_Log/Audit_Log.log
audit_lines() { cat "$audit_file" 2>/dev/null | wc -l; }
# en NAME: the English text of a text constant.
en() { grep -o "QVR_TEXT($1, u\"[^\"]*\"" "$QV_SOURCE_DIR/src/gui/texts/texts_en.inc" | sed -e "s/^QVR_TEXT($1, u\"//" -e 's/"$//'; }
# mark: the probe's log from here on is what `since` reads.
from=0
mark() { from=$(wc -l <"$history" 2>/dev/null || echo 0); }
since() { tail -n +$((from + 1)) "$history"; }
seen() { since | holds -xF -- "$1"; }
mounts() { grep -c '^mount -v' "$ROOT/var/log/fakebin.log" 2>/dev/null || true; }
# The message box on top carries the text (a dump of it).
info_holds() { dump && view ConfirmationScreen InfoText | holds -F -- "$1"; }
read_ok() {
  local v
  v=$(host_get "$1")
  [[ $v =~ ^[0-9a-fA-F]+$ ]] || fail "the host could not read field $1: $v"
  echo "$v"
}
# The software-update page's row and the page it opens.
open_row() {
  local i at
  for ((i = 0; i < 8; i++)); do
    dump
    at=$(selected_row SecurityScreen4)
    [ "$at" = "$1" ] && break
    acted down "on row $at of the software-update page" moved SecurityScreen4 "$at"
  done
  key ok
  wait_for 20 top_is "$2" || fail "row $1 did not open $2: $(tail -n 3 "$history")"
}
# choose FIELD TEXT...: the pages' fields written as their editors write
# them; done once the probe has taken its command (it takes the file away and
# carries out its lines in the same step of the GUI thread, before any key
# that comes after).
choose() {
  probe set "$@"
  wait_for 20 eval '[ ! -e "$ROOT/var/run/gui_probe.cmd" ]' || fail "the probe did not take: set $*"
  if grep -q '^error: set' "$history" 2>/dev/null; then fail "$(grep '^error: set' "$history")"; fi
}
# save_as NAME: Save (F5) under that name; the log is marked first.
save_as() {
  choose 32797 "$1"
  mark
  key fn5
}
close_message() {
  key fn5
  wait_for 20 top_is "$1" || fail "the message did not close to $1: $(tail -n 3 "$history")"
}

meter_records
# No wireless port; no pulse output (the K-factor poked in leaves the
# default frequency above what 10 pulses a litre allow, which no file could
# then give back).
expect "no wireless port, no pulse output" \
  "$(fields set 32726 COM2 32727 "Not Used" 32726 WF1 32727 "Not Used" 119 0)" 0
fields seal
board_start --valves
mkdir -p "$STICK"
run_register
wait_for 20 top_is DetailedPumpAndPrint || fail "the ready screen is not on top: $(cat "$history" 2>/dev/null)"

echo "== the seal open: the save page"
board status 0x800 >/dev/null
wait_for 30 bit_set registerState 0x80000000 || fail "no calibration mode: state $(hex_word registerState)"
open_main_menu
open_security_page
key fn4
wait_for 20 top_is SecurityScreen4 || fail "F4 did not open the software-update page: $(tail -n 3 "$history")"
open_row 6 SecurityScreen5
dump
expect "the heading" "$(text_of SecurityScreen5 Heading)" "$(en SaveConfig)"
expect "F5" "$(text_of SecurityScreen5 Button5)" "$(en SaveButton)"

echo "== 1. names refused, then Cfg1 saved"
# The empty name: the name's editor emptied.
key ok
wait_for 20 top_is FieldEditScreen || fail "Ok on the name opened no editor: $(tail -n 3 "$history")"
for ((i = 0; i < 4; i++)); do key backspace; done
key ok
wait_for 20 top_is SecurityScreen5 || fail "the name's editor did not close: $(tail -n 3 "$history")"
wait_for 20 eval 'dump && rows_of SecurityScreen5 | holds -F "=|"' || fail "the name is not empty: $(rows_of SecurityScreen5)"
before=$(mounts)
mark
key fn5
for name in ../x a/b; do
  wait_for 20 top_is "ConfirmationScreen 25" || fail "a name outside the rule was not refused: $(since)"
  info_holds "$(en ConfigFileNameRefused)" || fail "the refusal does not say why: $(view ConfirmationScreen InfoText)"
  close_message SecurityScreen5
  save_as "$name"
done
wait_for 20 top_is "ConfirmationScreen 25" || fail "a/b was not refused: $(since)"
close_message SecurityScreen5
expect "mounts for refused names" "$(mounts)" "$before"
[ -e "$FOLDER" ] && fail "a refused name made the folder"
[ -e "$ROOT/dev/x.json" ] && fail "../x was written"

save_as Cfg1
wait_for 120 top_is "ConfirmationScreen 23" || fail "the save did not end with message 23: $(since)"
seen 'LoadingScreen "'"$(en SavingConfiguration)"'" 0%%' || fail "no save under the loading screen: $(since)"
CFG1=$FOLDER/Cfg1.json
jq -e '."QVR.Kx" | (.UnitID | type) == "string"' "$CFG1" >/dev/null || fail "Cfg1.json does not read as a unit's configuration"
close_message SecurityScreen5
stamp=$(stat -c %y "$CFG1")
for name in cfg1 Cfg1.json; do
  save_as "$name"
  wait_for 20 top_is "ConfirmationScreen 27" || fail "$name did not ask the overwrite question: $(since)"
  key fn1
  wait_for 20 top_is SecurityScreen5 || fail "No did not close the question: $(since)"
  since | holds '^LoadingScreen' && fail "No on the question saved $name"
done
expect "Cfg1.json after No" "$(stat -c %y "$CFG1")" "$stamp"
expect "the files" "$(ls "$FOLDER")" "Cfg1.json"
choose 32799 1
save_as Cust1
wait_for 120 top_is "ConfirmationScreen 23" || fail "the customer's save did not end with message 23: $(since)"
expect "the customer's file" "$(jq -r '."QVR.Kx" | [has("UnitID"), has("DateFormat")] | map(tostring) | join(" ")' "$FOLDER/Cust1.json")" "false true"
close_message SecurityScreen5
choose 32799 0

echo "== 2. the load page"
key fn3
wait_for 20 top_is SecurityScreen4 || fail "F3 did not close the save page: $(tail -n 3 "$history")"
rm "$FOLDER/Cust1.json"
expect "the K-factor saved" "$(image kFactor)" 10.0
choose 47 40
wait_for 20 eval '[ "$(image kFactor)" = 40.0 ]' || fail "the K-factor was not changed: $(image kFactor)"
open_row 7 SecurityScreen6
dump
expect "the load page's heading" "$(text_of SecurityScreen6 Heading)" "$(en LoadConfig)"
rows_of SecurityScreen6 | holds -F "=Cfg1.json|" || fail "Cfg1.json is not offered: $(rows_of SecurityScreen6)"

# The seal closed: no Load on F5, and F5 does nothing. Opened again, it is a
# new calibration session, which the load's change counts.
board status 0 >/dev/null
wait_for 30 bit_clear registerState 0x80000000 || fail "still in calibration mode: state $(hex_word registerState)"
no_load() { dump && [ -z "$(text_of SecurityScreen6 Button5)" ] && [ -n "$(text_of SecurityScreen6 Button1)" ]; }
wait_for 20 no_load || fail "Load or no Home with the seal closed: $(view SecurityScreen6 Button5)"
mark
key fn5
key down
dump
top_is SecurityScreen6 || fail "F5 did something with the seal closed: $(since)"
# A load that still comes about with the seal closed (here the probe's, as
# the load page would start it) leaves the K-factor as it is and says so: the
# errors screen names it as not loaded, never message 24.
mark
probe load Cfg1.json
wait_for 120 eval 'since | holds "^LoadConfigErrorsScreen "' || fail "a load with the seal closed did not show the errors: $(since)"
expect "the errors screen with the seal closed" "$(since | grep '^LoadConfigErrorsScreen ' | tail -n 1)" \
  'LoadConfigErrorsScreen "QVR.Kx : Meter000 : Calibration01 : kFactor : not loaded (security level too low)"'
seen "ConfirmationScreen 24" && fail "a load that left the K-factor out was reported whole"
expect "the K-factor after a load with the seal closed" "$(image kFactor)" 40.0
key fn5
wait_for 20 top_is SecurityScreen6 || fail "the errors screen did not close: $(tail -n 3 "$history")"
board status 0x800 >/dev/null
wait_for 30 bit_set registerState 0x80000000 || fail "no calibration mode: state $(hex_word registerState)"
load_shown() { dump && [ "$(text_of SecurityScreen6 Button5)" = "$(en LoadButton)" ]; }
wait_for 20 load_shown || fail "no Load with the seal open: $(view SecurityScreen6 Button5)"
events=$(read_ok 42)
lines=$(audit_lines)
choose 32800 1
mark
key fn5
wait_for 120 top_is "ConfirmationScreen 24" || fail "the load did not end with message 24: $(since)"
expect "the K-factor loaded" "$(image kFactor)" 10.0
tail -n +$((lines + 1)) "$audit_file" | holds ' kFactor, 40\.0*, 10\.0*$' ||
  fail "no audit line of the K-factor loaded: $(tail -n 3 "$audit_file")"
[ $((16#$(read_ok 42))) -gt $((16#$events)) ] || fail "the calibration event counter stayed at $events"
close_message SecurityScreen6

# One refused setting among the file's: its line, and the rest applied.
jq '."QVR.Kx".DateFormat = "bogus"' "$CFG1" >"$FOLDER/Bad.json"
head -c $(($(stat -c %s "$CFG1") / 2)) "$CFG1" >"$FOLDER/Cut.json"
choose 47 40
wait_for 20 eval '[ "$(image kFactor)" = 40.0 ]' || fail "the K-factor was not changed: $(image kFactor)"
key fn3
wait_for 20 top_is SecurityScreen4 || fail "F3 did not close the load page: $(tail -n 3 "$history")"
open_row 7 SecurityScreen6
choose 32801 0 32800 1
mark
key fn5
wait_for 120 eval 'since | holds "^LoadConfigErrorsScreen "' || fail "a refused setting did not show the errors: $(since)"
expect "the errors screen" "$(since | grep '^LoadConfigErrorsScreen ' | tail -n 1)" 'LoadConfigErrorsScreen "QVR.Kx : DateFormat : bogus"'
expect "the K-factor from the file with the refused setting" "$(image kFactor)" 10.0
key fn5
wait_for 20 top_is SecurityScreen6 || fail "the errors screen did not close: $(tail -n 3 "$history")"

# Cut short, with Clear All: message 26 with the file system's text.
choose 47 40
wait_for 20 eval '[ "$(image kFactor)" = 40.0 ]' || fail "the K-factor was not changed: $(image kFactor)"
choose 32801 2 32800 0
mark
key fn5
wait_for 120 top_is "ConfirmationScreen 26" || fail "a file cut short did not end with message 26: $(since)"
info_holds "$(en FileReadError)" || fail "message 26 without the file's error: $(view ConfirmationScreen InfoText)"
expect "the K-factor after the file cut short" "$(image kFactor)" 40.0
close_message SecurityScreen6

# An empty folder: Load refused at once.
rm -f "$FOLDER"/*
key fn3
wait_for 20 top_is SecurityScreen4 || fail "F3 did not close the load page: $(tail -n 3 "$history")"
open_row 7 SecurityScreen6
mark
key fn5
wait_for 20 top_is "ConfirmationScreen 26" || fail "an empty folder did not refuse Load: $(since)"
since | holds '^LoadingScreen' && fail "a load started from an empty folder"
info_holds "$(en ConfigNoFileChosen)" || fail "the refusal does not say why: $(view ConfirmationScreen InfoText)"
close_message SecurityScreen6
key fn3
wait_for 20 top_is SecurityScreen4 || fail "F3 did not close the load page: $(tail -n 3 "$history")"

echo "== 3. a stick that does not mount"
open_row 6 SecurityScreen5
dump
rows_of SecurityScreen5 | holds -F "=Cust1|" && fail "the name typed last was not read again after the loads"
rm -rf "$STICK"
save_as Cfg2
wait_for 120 top_is "ConfirmationScreen 25" || fail "a stick that does not mount did not end with message 25: $(since)"
info_holds "$(en ConfigDriveFailed)" || fail "message 25 without the drive's error: $(view ConfirmationScreen InfoText)"
close_message SecurityScreen5

stop_register
echo "kd7000_config_files: ok"
