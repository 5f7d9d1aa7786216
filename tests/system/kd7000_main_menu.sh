#!/usr/bin/env bash
# The main menu (82) and the setup menu (106) of the real register (the
# probe build, kd7000_probe), against the board simulator with its flow
# valves and a host computer on COM1, the keys only as keypad frames.
# Judged from outside: the probe's tree dumps, PNGs and log, the host's reads
# and writes, the record image, the backlight file and the message log. One
# register run, with the tank inventory activated, the setup menu protected
# (menu-access protection 2) by the user key 8642 and a day brightness of
# 15 %:
# 1. F3 on the ready screen opens the menu with six rows, the inventory's
#    first; the wireless row with no wireless port set up gives message 45
#    over the menu;
# 2. F3 End shift, Yes: the shift totals read zero through the host;
# 3. F4: the stored 15 % opens the slider at 0; Left stores 0 with the
#    backlight held at 15 %, Right twice stores 15 and 30;
# 4. F5 twice: each time one fresh menu (row 0 selected again), 32758 = 0
#    then 1, the night then the day background;
# 5. the setup menu (its row reached by Up from the first, wrapping round)
#    asks for the key: a wrong key stays in the editor, the
#    right one opens the menu and never shows in a dump; F3 returns to the
#    main menu, which asks again the next time; Cancel leaves silently;
# 6. the seal opened: the menu stays with F1 hidden; at security level 3
#    no key is asked, and the setup menu's rows open 87, 83, 38, 96, 67 and
#    46 above it;
# 7. the tank inventory switched off (through the probe) while the setup
#    menu is on top: back on the main menu, five rows from the delivery
#    details with the setup menu's row still selected; Down on it wraps to
#    the first row, whose Ok opens 49;
# 8. a Bluetooth port set up (through the probe): the wireless row opens 111
#    above the menu;
# 9. a run started by the host in calibration mode pushes 37 over the menu;
#    with the seal closed, a delivery started by the host removes the menu.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

KEY=8642
READY="53 DetailedPumpAndPrint"
MENU="$READY
82 MenuScreen top"
SIX="Inventory|Delivery details|Wireless connectivity|Transaction data|Diagnostics|Setup menu|"

# rows_of SCREEN: the rows of the last dump's screen of that class, each
# row's text and a "|", the selected one marked "*".
rows_of() {
  awk -v screen="$1" '
    /^  [^ ]/ { inside = $1 ~ ("(^|::)" screen "$"); if (inside) out = ""; next }
    inside && /Widgets::MenuListItem/ { mark = $0 ~ /\[[a-z ]*selected/ ? "*" : ""; next }
    inside && /"Header"/ { match($0, /text="[^"]*"/); out = out mark substr($0, RSTART + 6, RLENGTH - 7) "|"; mark = "" }
    END { print out }' "$tree"
}
# select_row ROWS N: ROWS with "*" before the Nth row (from 0).
select_row() { awk -v n="$2" 'BEGIN { FS = OFS = "|" } { $(n + 1) = "*" $(n + 1); print }' <<<"$1"; }
# menu_is ROWS: a fresh dump shows the ready screen with one main menu on
# top, and these rows.
menu_is() { dump && [ "$(on_stack)" = "$MENU" ] && [ "$(rows_of MenuScreen)" = "$1" ]; }
# The probe's log from a mark on.
mark() { from=$(wc -l <"$history"); }
since() { tail -n +$((from + 1)) "$history"; }
# changes NAME: the message log's changes of a field, "OLD -> NEW," each.
changes() { sed -n "s/.*\[PRMTR\], *$1, \(.*\), \(.*\)$/\1 -> \2,/p" "$MESSAGES" 2>/dev/null | tr -d '\n'; }
changes_are() { [ "$(changes "$1")" = "$2" ]; }
backlight() { cat "$ROOT/sys/class/backlight/backlight/brightness"; }
# background: the menu's background as the screen shows it (the probe's
# PNG), RRGGBB, left of the rows.
background() {
  local png=$ROOT/var/run/menu.png
  rm -f "$png"
  probe png /var/run/menu.png
  wait_for 10 test -s "$png" || fail "the probe wrote no PNG: $(tail -n 3 "$history")"
  [ -z "${QV_TEST_KEEP:-}" ] || cp "$png" "$QV_TEST_KEEP/kd7000_main_menu_$1.png"
  convert "$png" -format '%[hex:u.p{5,200}]' info: | cut -c1-6
}
background_is() { [ "$(background "$1")" = "$2" ]; }
shift_totals() { echo "$(host_get 13) $(host_get 14) $(host_get 15)"; }
# type_digits TEXT: each digit as its keypad character.
type_digits() {
  local i
  for ((i = 0; i < ${#1}; i++)); do key "$(printf %d "'${1:i:1}")"; done
}
# probe_set FIELD TEXT...: fields written through the GUI's global object
# (as a setup page writes them; the host reaches no pseudo field), the
# probe's refusals reported. The dump after the command is taken once it has
# run.
probe_set() {
  mark
  probe set "$@"
  taken() { [ ! -e "$ROOT/var/run/gui_probe.cmd" ]; }
  wait_for 10 taken || fail "the probe took no command"
  dump
  ! since | holds '^error: ' || fail "the probe could not set $*: $(since | grep '^error: ')"
}
# The key editor's entry; key_hidden: the key is nowhere in a fresh dump.
entry() { text_of FieldEditScreen Text; }
# The tree's lines that show the screens: its first is the dump's tag, whose
# digits can hold the key's by chance.
key_lines() { tail -n +2 "$tree" | grep -F "$KEY"; }
key_hidden() { dump && ! key_lines >/dev/null; }

# A meter of 10 pulses a litre, litres, no printer, no ticket; no wireless
# port in use (the cleared records' FTP service on WF1 taken away); the tank
# inventory activated (service 11 Yes); the setup menu protected by the user
# key; a day brightness of 15 % in day mode; shift totals to clear; the seal
# closed.
meter_records
expect "the tank inventory" "$(fields service 11 0)" 0
expect "litres, no printer, no wireless port, the protection, the key, the brightness" \
  "$(fields set 38 Litres 32726 COM2 32727 "Not Used" 32726 WF1 32727 "Not Used" 37 No 275 "Setup Menu" 81 "$KEY" \
    32756 15 32758 "Day Mode")" 0
fields poke grossShift 1234
fields poke netShift 1200
fields poke delsThisShift 3
fields seal
board_start --valves
board flow 0 >/dev/null
board lowflow 0 >/dev/null
run_register
wait_for 20 top_is DetailedPumpAndPrint || fail "the ready screen is not on top: $(cat "$history" 2>/dev/null)"

echo "== 1. six rows; the wireless row with nothing set up"
key fn3
wait_for 20 menu_is "*$SIX" || fail "F3 did not open the menu with six rows: $(on_stack) / $(rows_of MenuScreen)"
key down
key down
key ok
wait_for 20 top_is "ConfirmationScreen 45" || fail "the wireless row did not give message 45: $(tail -n 3 "$history")"
dump
expect "the menu below message 45" "$(on_stack | sed -n 2p)" "82 MenuScreen"
key ok
wait_for 20 menu_is "$(select_row "$SIX" 2)" || fail "message 45 did not close over the menu: $(on_stack)"

echo "== 2. End shift"
expect "the shift totals before" "$(shift_totals)" "$(be32 1234) $(be32 1200) $(be32 3)"
key fn3
wait_for 20 top_is "ConfirmationScreen 2" || fail "F3 did not ask for the end of the shift: $(tail -n 3 "$history")"
key fn5
wait_for 20 top_is MenuScreen || fail "Yes did not close the question: $(tail -n 3 "$history")"
zeroed() { [ "$(shift_totals)" = "$(be32 0) $(be32 0) $(be32 0)" ]; }
wait_for 20 zeroed || fail "the shift totals after Yes: $(shift_totals)"

echo "== 3. Brightness"
key fn4
wait_for 20 top_is Brightness || fail "F4 opened no brightness dialog: $(tail -n 3 "$history")"
# The slider's filled part ends where its value lies on its range of 10-100
# over 213 px, in steps of 10 px: nothing for a stored 15 % (shown as its
# lowest value), 50 px for 30 %.
slider_at() { dump && view Brightness Foreground | holds -F "($1)"; }
wait_for 20 slider_at 0,0,0,35 || fail "the stored 15 % did not open the slider at 0: $(view Brightness Foreground)"
expect "the backlight at 15 %" "$(backlight)" 01
key left
wait_for 20 changes_are DayBrightness "15 -> 0," || fail "Left did not store 0: $(changes DayBrightness)"
# The dump is taken on the GUI thread after the key's handler has run whole
# (the field written, then the backlight set): 0 % is held at 15 %, 1 of 7.
dump
expect "the backlight after Left" "$(backlight)" 01
key right
key right
wait_for 20 changes_are DayBrightness "15 -> 0,0 -> 15,15 -> 30," || fail "Right twice: $(changes DayBrightness)"
wait_for 20 slider_at 0,0,50,35 || fail "the slider at 30: $(view Brightness Foreground)"
expect "the backlight at 30 %" "$(backlight)" 02
key ok
wait_for 20 top_is MenuScreen || fail "Ok did not close the dialog: $(tail -n 3 "$history")"

echo "== 4. Day/night twice"
expect "the day background" "$(background day)" E8E8E8
# Row 1 selected before each switch: the menu that follows is a new one
# when row 0 is selected again.
key up
wait_for 20 menu_is "$(select_row "$SIX" 1)" || fail "Up did not select row 1: $(rows_of MenuScreen)"
key fn5
wait_for 20 changes_are DayNightMode "1 -> 0," || fail "F5 did not write 32758 = 0: $(changes DayNightMode)"
wait_for 20 menu_is "*$SIX" || fail "no fresh menu at night: $(on_stack) / $(rows_of MenuScreen)"
wait_for 20 background_is night 1C1C1C || fail "no night background: $(background night)"
key down
wait_for 20 menu_is "$(select_row "$SIX" 1)" || fail "Down did not select row 1: $(rows_of MenuScreen)"
key fn5
wait_for 20 changes_are DayNightMode "1 -> 0,0 -> 1," || fail "F5 again did not write 32758 = 1: $(changes DayNightMode)"
wait_for 20 menu_is "*$SIX" || fail "no fresh menu by day: $(on_stack) / $(rows_of MenuScreen)"
wait_for 20 background_is day E8E8E8 || fail "no day background again: $(background day)"

echo "== 5. The user key"
key up
wait_for 20 menu_is "$(select_row "$SIX" 5)" || fail "Up on row 0 did not select the last row: $(rows_of MenuScreen)"
mark
key ok
wait_for 20 top_is FieldEditScreen || fail "the setup menu asked for no key: $(tail -n 3 "$history")"
dump
expect "the editor over the setup menu" "$(on_stack | sed -e 's/^[0-9-]* //' | tr '\n' ' ')" \
  "DetailedPumpAndPrint MenuScreen SetupScreen FieldEditScreen top "
key_hidden || fail "the key shows in the editor: $(key_lines)"
type_digits 1357
key ok
refused() { dump && [ "$(text_of FieldEditScreen ErrorMessage)" = "Invalid entry. Try again or press Cancel." ]; }
wait_for 20 refused || fail "a wrong key was not refused: $(text_of FieldEditScreen ErrorMessage)"
top_is FieldEditScreen || fail "a wrong key left the editor: $(tail -n 3 "$history")"
type_digits "$KEY"
masked() { dump && [ "$(entry)" = '****\n' ]; }
wait_for 20 masked || fail "the key is not masked: '$(entry)'"
key_hidden || fail "the key shows while typed: $(key_lines)"
key ok
wait_for 20 top_is SetupScreen || fail "the right key did not open the setup menu: $(tail -n 3 "$history")"
dump
expect "the setup menu" "$(on_stack)" "${MENU% top}
106 SetupScreen top"
expect "its rows" "$(rows_of SetupScreen)" "*Register|Meter|Calibration|Security|I/O setup|Home screen|"
key_hidden || fail "the key shows on the setup menu: $(key_lines)"
key fn3
wait_for 20 menu_is "$(select_row "$SIX" 5)" || fail "F3 did not return to the main menu: $(on_stack)"
key ok
wait_for 20 top_is FieldEditScreen || fail "the setup menu did not ask again after the main menu: $(tail -n 3 "$history")"
key fn5
wait_for 20 menu_is "$(select_row "$SIX" 5)" || fail "Cancel did not close the setup menu: $(on_stack)"
since | holds '^ConfirmationScreen' && fail "a message after the key prompt: $(since | tr '\n' ' ')"

echo "== 6. Calibration mode: the setup menu's rows"
board status 0x800 >/dev/null
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode: state $(hex_word registerState)"
# The menu stays, alone, and F1 is hidden.
home_hidden() { dump && [ -z "$(view MenuScreen Button1)" ]; }
wait_for 20 home_hidden || fail "F1 is shown in calibration mode: $(view MenuScreen Button1)"
expect "the stack in calibration mode" "$(on_stack)" "$MENU"
# Home is a fresh main menu now: the ready screen opens it in calibration
# mode.
go_home
wait_for 20 menu_is "*$SIX" || fail "home is not the main menu in calibration mode: $(on_stack)"
# on_setup: from the main menu's first row, the setup menu on top of it,
# reached without a key.
on_setup() {
  mark
  key up
  key ok
  wait_for 20 top_is SetupScreen || fail "Ok on the last row did not open the setup menu: $(tail -n 3 "$history")"
  ! since | holds -vx SetupScreen || fail "the way to the setup menu: $(since | tr '\n' ' ')"
}
row=0
for number in "87 RegisterScreen0" "83 MeterScreen0" "38 CalibrationScreen0" "96 SecurityScreen0" "67 IOScreen0" \
  "46 CustomHomeScreen"; do
  on_setup
  for ((i = 0; i < row; i++)); do key down; done
  key ok
  wait_for 20 stack_is "${MENU% top}
106 SetupScreen
$number top" || fail "row $row did not open $number: $(on_stack)"
  go_home
  wait_for 20 menu_is "*$SIX" || fail "home is not the main menu in calibration mode: $(on_stack)"
  row=$((row + 1))
done

echo "== 7. The tank inventory switched off under the setup menu"
on_setup
# Service 11 selected, then switched off (1, No).
probe_set 32733 11 32736 1
key fn3
FIVE=${SIX#Inventory|}
wait_for 20 menu_is "$(select_row "$FIVE" 4)" || fail "the list did not shrink under its selection: $(rows_of MenuScreen)"
key down
wait_for 20 menu_is "*$FIVE" || fail "Down on the last row did not select row 0: $(rows_of MenuScreen)"
key ok
wait_for 20 stack_is "${MENU% top}
49 DeliverySetupScreen0 top" || fail "the first of five rows did not open 49: $(on_stack)"
go_home

echo "== 8. Bluetooth set up: the wireless row opens 111"
# Port 5 (BT0) selected, and the printer's service (2) on it.
probe_set 32726 5 32727 2
wait_for 20 menu_is "*$FIVE" || fail "home is not the main menu: $(on_stack) / $(rows_of MenuScreen)"
key down
key ok
wait_for 20 stack_is "${MENU% top}
111 WirelessScreen1 top" || fail "the wireless row did not open 111: $(on_stack)"
go_home

echo "== 9. Runs started by the host"
wait_for 20 menu_is "*$FIVE" || fail "home is not the main menu: $(on_stack)"
expect "the calibration run's start" "$(host_command 0)" 00
wait_for 30 flowing || fail "the calibration run does not flow: state $(hex_word registerState)"
wait_for 20 stack_is "${MENU% top}
37 CalibrationDelivery top" || fail "the menu did not push 37: $(on_stack)"
key fn5
wait_for 30 bit_clear registerState $ACTIVE || fail "F5 did not end the run: state $(hex_word registerState)"
wait_for 20 stack_is "$MENU" || fail "37 did not close over the menu: $(on_stack)"
board status 0 >/dev/null
wait_for 30 bit_clear registerState $CALIBRATION || fail "calibration mode stays after the seal closed"
home_shown() { dump && [ -n "$(view MenuScreen Button1)" ]; }
wait_for 20 home_shown || fail "F1 stays hidden after calibration mode"
expect "the delivery's start" "$(host_command 0)" 00
wait_for 30 flowing || fail "the delivery does not flow: state $(hex_word registerState)"
no_menu() { dump && [ "$(on_stack | sed -n 1p)" = "$READY" ] && ! on_stack | holds MenuScreen; }
wait_for 20 no_menu || fail "the delivery did not remove the menu: $(on_stack)"
expect "the end" "$(host_command 2)" 00
closed() { bit_clear registerState $ACTIVE && bit_set registerState $FINISHED; }
wait_for 30 closed || fail "the delivery did not end: state $(hex_word registerState)"
stop_register
echo "kd7000_main_menu: ok"
