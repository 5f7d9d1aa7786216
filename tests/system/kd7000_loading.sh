#!/usr/bin/env bash
# The loading screen of the real register, seen through the probe build
# (kd7000_probe), which logs every change of the top screen: its class, the
# message box's command, or the loading screen's text and percentage.
# - The I/O board flash after an application upgrade: the board runs older
#   firmware and UIState marks the upgrade; at its first field load the GUI
#   sends the board the built-in image under the loading screen, which stays
#   at 100 %, shows the checking text while the board refuses its parameters
#   (101), closes once it takes them (102) and hands over to the update's end
#   (message 13: I/O board updated, no sensor board); the poller, stopped for
#   the flash, polls again.
# - An I/O board flash whose image the board refuses at its end: the board
#   takes its parameters again, but the update ends with the error screen
#   titled for the I/O board, never with message 13; the poller polls again.
# - A log export to the USB stick ends with message 14 and the files on it.
# - The configuration saved to the USB stick ends with message 23 and the
#   file on it; loaded back, with message 24; a missing file ends with
#   message 26, and a file that is no configuration with its error list.
# - Clear All with the seal shut is refused and says so (the field layer's
#   code 35); with the seal open it ends with message 43 and the records
#   cleared.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"
# seen LINE: the line is in the history (after line $from).
from=0
seen() { tail -n +$((from + 1)) "$history" 2>/dev/null | holds -xF -- "$1"; }
mark() { from=$(wc -l <"$history"); }
# line_of LINE: the first number of the line in the history after $from.
line_of() { { tail -n +$((from + 1)) "$history" | grep -nxF -- "$1" || true; } | head -n 1 | cut -d: -f1; }
image_state() { board image | sed -e 's/^ok //' | jq -r '.state // .image.state // empty' 2>/dev/null; }

updating='LoadingScreen "Updating the I/O board, please wait..."'
checking='LoadingScreen "Checking the I/O board, please wait..." -'

fields clear
fields poke kFactor 1234
# The seal shut: the register is out of calibration mode, so the poller
# does not offer a board update of its own on top.
fields poke status 0
fields seal
# An application upgrade has just been installed (UIState bit 31), and the
# I/O board still runs the firmware before it.
fields poke uiState 0x80000000
board set 60 v1.18.00 >/dev/null
board image expect "$(sha256sum "$QV_BINARY_DIR/src/link/services/KD7010.bin" | cut -d' ' -f1)" >/dev/null
# The board link waits for each answer as long as its port's time-out (200 ms
# for the I/O board's port) and then sends the request once more, with the
# next sequence bit: the board takes that for a new request. A real board
# answers a block within milliseconds; on two busy cores the board simulator,
# or the register's receiver, can be kept off the processor for longer (gaps
# of 430 ms were seen), and the board then takes the repeat of a block it has
# already taken for a block out of order and drops the image. The I/O board's
# port (COM4) waits generously here, so that the transfer fails only for what
# is sent.
[ "$(fields set 32726 COM4 32730 5000)" = 0 ] || fail "the I/O board's port did not take a time-out of 5000 ms"

kd_start -c
wait_for 30 started || fail "the main loop did not start"

echo "== the I/O board flash"
flashing() { grep -qF "$updating " "$history" 2>/dev/null; }
wait_for 30 flashing || fail "no flash under the loading screen: $(cat "$history" 2>/dev/null)"
# The board refuses its parameters after the image until told otherwise
# (result 0xFF to every request of code 0x31 until the faults are cleared):
# the screen shows the checking text and stays for as long as that lasts
# (here until two seconds of the board's refusals have passed). The image
# takes many blocks, so the fault is in place before its end.
board fault result -1 0xff code=0x31 >/dev/null
wait_for 120 seen "$checking" || fail "no checking text while the board refused its parameters: $(tail -n 5 "$history")"
first_refusal=$(requests 'select(.request == "set_delivery_params") | .ms' | tail -n 1)
refused_for_two_seconds() {
  local last
  last=$(requests 'select(.request == "set_delivery_params") | .ms' | tail -n 1)
  [ -n "$last" ] && [ $((${last%.*} - ${first_refusal%.*})) -ge 2000 ]
}
wait_for 60 refused_for_two_seconds || fail "the board was not asked again for its parameters"
top_is "$checking" || fail "the loading screen did not wait for the board's parameters: $(tail -n 3 "$history")"
board clear >/dev/null
wait_for 60 seen "ConfirmationScreen 13" || fail "the flash did not end with message 13: $(tail -n 5 "$history")"
# The order seen: the image sent (100), the board refusing its parameters
# (101) under the checking text, taking them (102), then the message; and
# nothing else on top in between.
n100=$(line_of "flash 100")
n101=$(line_of "$checking")
n102=$(line_of "flash 102")
n13=$(line_of "ConfirmationScreen 13")
# The probe reads the percentage when the kit hands it the change: on a busy
# machine the 101 may already be there when the 100 is handed over, and no
# "flash 100" line is left (the loading screen's unit test holds 100 % on
# its own). A 100 that is seen comes before the checking text.
[ -n "$n101" ] && [ -n "$n102" ] || fail "progress 101 or 102 missing: $(grep -v '^flash 101$' "$history")"
[ -z "$n100" ] || [ "$n100" -lt "$n101" ] || fail "100 % after the checking text: $n100 $n101"
[ "$n101" -lt "$n102" ] && [ "$n102" -lt "$n13" ] ||
  fail "checking, 102 % and the message out of order: $n101 $n102 $n13"
others=$(head -n $((n13 - 1)) "$history" | grep -v -e '^flash ' -e "^$updating " -e "^DetailedPumpAndPrint$" |
  grep -vxF -e "$checking" -e SetupScreen -e SecurityScreen0 -e SecurityScreen4 || true)
[ -z "$others" ] || fail "on top during the flash: $others"
# The image went over whole and the board took it; a transfer that failed
# says how (the block and the board's reason for dropping the image).
[ "$(image_state)" = taken ] || fail "the board did not take the image: $(board image)"
version=$(board get 60 | sed -e 's/^ok //' | jq -r '.')
[ "$version" = v1.19.00 ] || fail "the board reports firmware '$version' after the flash"
# The poller polls again.
after_close=$(requests '.n' | tail -n 1)
polled() { [ -n "$(requests "select(.n > $after_close and .request == \"get_delivery_values\") | .n" | sed -n 1p)" ]; }
wait_for 20 polled || fail "no polling after the flash"

echo "== an I/O board image that does not go over"
# The board refuses the end of an image that is not the one it expects; it
# keeps its firmware and takes its parameters as before.
probe home
wait_for 20 top_is DetailedPumpAndPrint || fail "the probe could not go home"
mark
board image expect 0000000000000000000000000000000000000000000000000000000000000000 >/dev/null
probe loading FlashingKD7010Wait
failed_flash() { tail -n +$((from + 1)) "$history" | holds '^ErrorScreen '; }
wait_for 120 failed_flash || fail "a refused image did not end with the error screen: $(tail -n 5 "$history")"
seen "ConfirmationScreen 13" && fail "a refused image was reported as the I/O board updated"
tail -n +$((from + 1)) "$history" | holds -F "$updating " || fail "no flash under the loading screen: $(tail -n 5 "$history")"
dump
expect "the error's title" "$(text_of ErrorScreen Title)" \
  "$(grep -o 'QVR_TEXT(KD7010NotUpdated, u"[^"]*"' "$QV_SOURCE_DIR/src/gui/texts/texts_en.inc" | sed -e 's/^.*u"//' -e 's/"$//')"
[ "$(image_state)" = taken ] && fail "the board took an image it refused: $(board image)"
board image expect none >/dev/null
after_close=$(requests '.n' | tail -n 1)
wait_for 20 polled || fail "no polling after the failed flash"

echo "== a log export to the USB stick"
# The jobs on the stick below mount and unmount it through the sandbox's
# commands and run under the loading screen's timers: on two busy cores one
# has been seen to end just after a minute, so each is given two.
probe home
wait_for 20 top_is DetailedPumpAndPrint || fail "the probe could not go home"
mark
mkdir -p "$ROOT/dev/sda1"
probe loading USBExportWait 2
wait_for 120 seen "ConfirmationScreen 14" || fail "the export did not end with message 14: $(tail -n 5 "$history")"
seen 'LoadingScreen "Exporting to the USB drive, please wait..." 0%%' || fail "no export under the loading screen"
[ -d "$ROOT/dev/sda1/Export/Message_Log" ] || fail "no message logs on the stick"
[ -e "$ROOT/dev/sda1/Export/Trans_Log" ] && fail "transaction logs exported that were not asked for"

echo "== the configuration saved and loaded"
probe home
wait_for 20 top_is DetailedPumpAndPrint || fail "the probe could not go home"
mark
probe save truck7.json
wait_for 120 seen "ConfirmationScreen 23" || fail "the save did not end with message 23: $(tail -n 5 "$history")"
saved=$ROOT/dev/sda1/QVRKxConfig/truck7.json
jq -e '."QVR.Kx" | type == "object"' "$saved" >/dev/null || fail "no configuration in $saved"
probe home
wait_for 20 top_is DetailedPumpAndPrint || fail "the probe could not go home"
mark
probe load truck7.json
wait_for 120 seen "ConfirmationScreen 24" || fail "the load did not end with message 24: $(tail -n 5 "$history")"
probe home
wait_for 20 top_is DetailedPumpAndPrint || fail "the probe could not go home"
mark
probe load missing.json
wait_for 120 seen "ConfirmationScreen 26" || fail "a missing file did not end with message 26: $(tail -n 5 "$history")"
# The message says what the file system reported: the file did not open.
rm -f "$ROOT/var/run/gui_probe.tree"
probe dump
wait_for 10 test -e "$ROOT/var/run/gui_probe.tree" || fail "the probe wrote no tree"
grep -qF "$(grep -o 'FileOpenError, u"[^"]*"' "$QV_SOURCE_DIR/src/gui/texts/texts_en.inc" | sed -e 's/^FileOpenError, u"//' -e 's/"$//')" \
  "$ROOT/var/run/gui_probe.tree" || fail "message 26 without the file system's error: $(grep -F InfoText "$ROOT/var/run/gui_probe.tree")"
probe home
wait_for 20 top_is DetailedPumpAndPrint || fail "the probe could not go home"
mark
# A file that is no configuration at all: message 26 with the file system's
# reading error (a refused field's list is kd7000_config_files' case).
echo "no configuration" >"$ROOT/dev/sda1/QVRKxConfig/cut.json"
probe load cut.json
wait_for 120 seen "ConfirmationScreen 26" || fail "a file that is no configuration did not end with message 26: $(tail -n 5 "$history")"
rm -f "$ROOT/var/run/gui_probe.tree"
probe dump
wait_for 10 test -e "$ROOT/var/run/gui_probe.tree" || fail "the probe wrote no tree"
grep -qF "$(grep -o 'FileReadError, u"[^"]*"' "$QV_SOURCE_DIR/src/gui/texts/texts_en.inc" | sed -e 's/^FileReadError, u"//' -e 's/"$//')" \
  "$ROOT/var/run/gui_probe.tree" || fail "message 26 without the reading error: $(grep -F InfoText "$ROOT/var/run/gui_probe.tree")"

echo "== Clear All with the seal shut is refused"
probe home
wait_for 20 top_is DetailedPumpAndPrint || fail "the probe could not go home"
mark
[ "$(image kFactor)" = 1234.0 ] || fail "kFactor $(image kFactor) before Clear All"
probe loading ClearAllWait
wait_for 120 seen "ErrorScreen 35" || fail "a refused Clear All did not report code 35: $(tail -n 5 "$history")"
seen "ConfirmationScreen 43" && fail "a refused Clear All was reported done"
[ "$(image kFactor)" = 1234.0 ] || fail "kFactor $(image kFactor) after a refused Clear All"

echo "== Clear All with the seal open"
board status 0x800 >/dev/null
wait_for 20 bit_set registerState 0x80000000 || fail "the register did not enter calibration mode"
# Home is the main menu now: the ready screen opens it in calibration mode.
probe home
wait_for 20 top_is MenuScreen || fail "the probe could not go home to the main menu: $(tail -n 3 "$history")"
mark
probe loading ClearAllWait
wait_for 120 seen "ConfirmationScreen 43" || fail "Clear All did not end with message 43: $(tail -n 5 "$history")"
seen 'LoadingScreen "Clearing all records, please wait..." 100%%' || fail "no Clear All under the loading screen"
cleared() { local k; k=$(image kFactor); [ -n "$k" ] && [ "$k" != 1234.0 ]; }
wait_for 20 cleared || fail "kFactor still $(image kFactor) after Clear All"
kd_stop TERM 20
echo "kd7000_loading: ok"
