#!/usr/bin/env bash
# The two active-delivery screens of the real register (the probe build,
# kd7000_probe): the detailed screen (54) and the large-digit screen (66), on
# the road a driver takes and under their keys, against the board simulator
# with its flow valves, a ticket printer on the printer simulator and a
# MariaDB server. Keys only as keypad frames from the keypad simulator;
# judged from outside: the probe's tree dumps and log, the board's request
# log, the printer's wire, the DLTicket rows read with the mariadb client and
# the message log. One register run carries both deliveries:
# 1. the road: the one setup field (the gross preset) set to 100 from the
#    ready screen; F5 starts and the large-digit screen stands on top,
#    following the flow; at 100.0 the board is told to close the valves; F1
#    uncovers the detailed screen, whose F5 ends the delivery; once the
#    register reports it finished the end prompt's editor (field 422) opens,
#    "7" and Ok answer it; the ticket on the printer's wire is the DLTicket
#    row of the sale; the detailed screen closes and the ready screen shows
#    100.0 with its Ticket key offered;
# 2. the keys: a second delivery runs past 1000.0 and 100000.0, where the
#    large figure changes its font; on the detailed screen Stop pauses and
#    shows the stopped text, Resume sends the start command; a refused pause
#    opens the error dialog with the board's code; F5 and the end prompt end
#    the delivery.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

db_link
trap 'host_kill; stop_private; cleanup' EXIT
sql -e "DROP DATABASE IF EXISTS KD7000; DROP USER IF EXISTS 'QVRdb'@'localhost';"

# font_of SCREEN NAME, colour_of: a view's font and colour (#RRGGBBAA), by
# the probe library's view.
font_of() { view "$1" "$2" | sed -nE 's/.* font=([^ ]*).*/\1/p'; }
colour_of() { view "$1" "$2" | sed -nE 's/.* color=(#[0-9A-F]{8}).*/\1/p'; }
# shows SCREEN NAME TEXT: a fresh dump has that text in that view.
shows() { dump && [ "$(text_of "$1" "$2")" = "$3" ]; }
fb_pixel() { od -An -tx1 -j $((($2 * 800 + $1) * 4)) -N3 "$ROOT/dev/fb0" | awk '{ print toupper($3 $2 $1) }'; }
pixel_is() { [ "$(fb_pixel "$1" "$2")" = "$3" ]; }
keep() { [ -z "${QV_TEST_KEEP:-}" ] || convert -size 800x480 -depth 8 "bgra:$ROOT/dev/fb0" "$QV_TEST_KEEP/kd7000_active_delivery_$1.png"; }
changes() { sed -n "s/.*\[PRMTR\], *$1, \(.*\), \(.*\)$/\1 -> \2/p" "$MESSAGES" 2>/dev/null; }
# The board's commands after request N, their codes on a line.
commands_after() { commands_since "$1" | cut -d' ' -f2 | tr '\n' ' '; }
# The valve outputs the register set after request N: "SETTING PULSES" a
# line (the meter's pulses counted when the request came in).
valve_outputs() {
  requests "select(.n > $1 and .request == \"set_digital_outputs\" and ((.mask | tonumber) % 262144) >= 65536)
    | \"\\((.setting | tonumber) % 262144 - (.setting | tonumber) % 65536) \\(.grossQty)\""
}
START_KEY="790 470"
DETAILED=DetailedPumpAndPrintDelivery
FULL=FullDelivery
READY="53 DetailedPumpAndPrint top"
BOTH="53 DetailedPumpAndPrint
54 DetailedPumpAndPrintDelivery
66 FullDelivery top"

# A meter of 10 pulses a litre, litres, the slow-down 10.0 L before a preset
# with both valves at high flow (valve logic 1). A ticket printer of type 1
# (ESC/POS) on COM2, where the printer simulator answers, and a ticket
# required (37 Yes). The cleared records' active profile has one setup field,
# the gross preset, and the setup is required before a start (436 Yes). One
# end prompt, "Odometer". A preset reached pauses the delivery and leaves it
# open (27 "Multiple"), so that the driver ends it. The delivery screens
# open detailed first, the large digits on top (32661 0, "Full Screen"). Sale
# number 4242. The host link is open (run_register) and the keypad starts
# beside it (351), the seal closed.
meter_records
fields poke s1Close 100
fields poke valveLogicType 1
expect "litres, the printer, a ticket, the setup, an end prompt" \
  "$(fields set 38 Litres 56 "Epson NewFontA" 37 Yes 436 Yes 421 Odometer 27 Multiple 22 4242 \
    351 "Pump and Print Allowed")" 0
expect "one setup field" "$(fields get 32750 32749 0) / $(fields get 32750 32749 1)" "0 5 / 0 65535"
expect "the delivery screens' order" "$(fields get 32661)" "0 Full Screen"
expect "the printer type" "$(fields get 56)" "0 Epson NewFontA"
fields poke status 0
fields seal
board_start --valves
board flow 0 >/dev/null
board lowflow 0 >/dev/null
run_register
wait_for 20 top_is DetailedPumpAndPrint || fail "the ready screen is not on top: $(cat "$history" 2>/dev/null)"
wait_for 20 stack_is "$READY" || fail "the ready screen is not alone: $(on_stack)"

echo "== 1. the road"
dump
expect "F1's label" "$(text_of DetailedPumpAndPrint Button1)" "Gross preset"
key fn1
wait_for 20 top_is FieldEditScreen || fail "F1 opened no editor: $(tail -n 3 "$history")"
key 49
key 48
key 48
key ok
wait_for 20 top_is DetailedPumpAndPrint || fail "Ok did not close the editor: $(tail -n 3 "$history")"
wait_for 20 eval '[ "$(changes GrossPreset)" = "0.0 -> 100.0" ]' || fail "the gross preset was not stored 100.0: $(changes GrossPreset)"
# shellcheck disable=SC2086
wait_for 20 pixel_is $START_KEY FFFF00 || fail "the start key did not turn yellow (pixel $(fb_pixel $START_KEY))"
n=$(last_n)
key fn5
delivery_open() { bit_set registerState $ACTIVE && [ "$(board_valves)" = $((S1 | S2)) ]; }
wait_for 30 delivery_open || fail "F5 started no delivery: state $(hex_word registerState), valves $(board_valves), screens on top: $(tr "\n" " " <"$history")"
wait_for 30 stack_is "$BOTH" || fail "the delivery screens: $(on_stack)"
expect "the board's commands at the start" "$(commands_after "$n")" "0 "
# The large figure follows the flow.
board pulses 425 >/dev/null
wait_for 20 shows $FULL DeliveryTotal 42.5 || fail "the large figure does not follow the flow: '$(text_of $FULL DeliveryTotal)'"
expect "the large figure's font at 42.5" "$(font_of $FULL DeliveryTotal)" QVRResourcesFontDelivDataXXL
expect "the status" "$(text_of $FULL StatusText)" "Delivery active"
expect "the keys of the large-digit screen" \
  "$(for b in 1 2 3 4 5; do printf '%s|' "$(text_of $FULL Button$b)"; done)" \
  "Show Details|Preset|Stop Delivery|Resume|End/Print|"
keep flowing
# The slow-down at 90.0, the preset at 100.0: the board is told to close S1
# and then both valves, each with the quantity metered then.
board pulses 475 >/dev/null
on_s2() { [ "$(board_valves)" = $((S2)) ]; }
wait_for 30 on_s2 || fail "no low flow: valves $(board_valves)"
board pulses 100 >/dev/null
shut() { [ "$(board_valves)" = 0 ]; }
wait_for 30 shut || fail "the valves stay open at the preset: $(board_valves)"
wait_for 20 shows $FULL DeliveryTotal 100.0 || fail "the large figure at the preset: '$(text_of $FULL DeliveryTotal)'"
expect "the large figure's font at 100.0" "$(font_of $FULL DeliveryTotal)" QVRResourcesFontDelivDataXXL
expect "the valves the register set (setting, quantity)" "$(valve_outputs "$n" | tr '\n' '|')" \
  "$((S1 | S2)) 0|$((S2)) 900|0 1000|"
paused_at_preset() { bit_set registerState $((ACTIVE | PAUSED | GROSS_PRESET_REACHED)); }
wait_for 30 paused_at_preset || fail "the delivery did not pause at the preset: state $(hex_word registerState)"
keep preset
# F1 closes the large-digit screen and uncovers the detailed one.
key fn1
wait_for 20 stack_is "53 DetailedPumpAndPrint
54 DetailedPumpAndPrintDelivery top" || fail "F1 did not uncover the detailed screen: $(on_stack)"
expect "the detailed screen's figure" "$(text_of $DETAILED DeliveryTotal)" 100.0
expect "the detailed screen's F5" "$(text_of $DETAILED Button5)" "End/Print"
keep detailed
# F5 ends the delivery; the register ends it and reports it finished, and
# the end prompt's editor opens. The board is told the end (command 2) with
# the end's bookkeeping, once the end prompts are answered.
n=$(last_n)
key fn5
ended() { bit_set registerState $((ACTIVE | ENDING | FINISHED)); }
wait_for 30 ended || fail "F5 did not end the delivery: state $(hex_word registerState), commands $(commands_after "$n")"
expect "the delivery's meter lines at the end" "$(meter_count "Delivery is ending.") $(meter_count "Delivery has ended.")" "1 0"
wait_for 30 top_is FieldEditScreen || fail "no end prompt after the end: $(tail -n 3 "$history")"
expect "the board's commands before the end prompt is answered" "$(commands_after "$n")" ""
dump
expect "the end prompt's editor" "$(text_of FieldEditScreen FieldLabel)" "Enter Odometer:"
keep end_prompt
key 55
key ok
# The ticket: the printer's lines are the lines of the sale's DLTicket row.
stored() { [ "$(sql -e "SELECT COUNT(*) FROM KD7000.DLTicket" 2>/dev/null)" = 1 ]; }
wait_for 60 stored || fail "no ticket row: $(sql -e 'SELECT saleNumber FROM KD7000.DLTicket' 2>&1)"
sale=$(sql -e "SELECT saleNumber FROM KD7000.DLTicket")
columns=$(for i in $(seq 1 82); do printf 'HEX(CONVERT(lineText%d USING latin1)),' "$i"; done)
sql -e "SELECT ${columns%,} FROM KD7000.DLTicket WHERE saleNumber = $sale" >"$ROOT/row.hex"
# The row's lines as the printer's decoder writes them: a line of "\r\n"
# alone is a feed, any other a quoted line.
python3 - "$ROOT/row.hex" >"$ROOT/row.events" <<'PY'
import sys
for h in open(sys.argv[1]).read().rstrip("\n").split("\t"):
    line = bytes.fromhex(h)
    if not line:
        continue
    if line == b"\r\n":
        print("feed")
        continue
    out = ""
    for b in line:
        c = chr(b)
        out += {"\r": "\\r", "\n": "\\n", '"': '\\"', "\\": "\\\\"}.get(c, c if 32 <= b < 127 else "\\x%02X" % b)
    print('line "%s"' % out)
PY
printed() { printer_events 1 | grep -E '^(line|feed)' >"$ROOT/printed.events" && cmp -s "$ROOT/printed.events" "$ROOT/row.events"; }
wait_for 60 printed || fail "the printed ticket is not the row of sale $sale: $(diff "$ROOT/row.events" "$ROOT/printed.events" | head -n 20)"
grep -q 'GROSS DELIVERY' "$ROOT/row.events" || fail "the ticket holds no gross delivery: $(head -n 5 "$ROOT/row.events")"
wait_for 30 stack_is "$READY" || fail "the delivery screens stayed after the end: $(on_stack)"
expect "the board's commands at the end" "$(commands_after "$n")" "2 "
expect "the delivery's meter lines after the end" "$(meter_count "Delivery is ending.") $(meter_count "Delivery has ended.")" "1 1"
expect "the ready screen's figure" "$(text_of DetailedPumpAndPrint DeliveryTotal)" 100.0
expect "the ready screen's F4" "$(text_of DetailedPumpAndPrint ButtonPT4) $(colour_of DetailedPumpAndPrint ButtonPT4)" \
  "Ticket #F2F2F2FF"
expect "the end prompts opened" "$(grep -c '^FieldEditScreen' "$history")" 2
keep ready

echo "== 2. the keys"
# The setup again: a gross preset of 200000.0; the delivery starts.
key fn1
wait_for 20 top_is FieldEditScreen || fail "F1 opened no editor: $(tail -n 3 "$history")"
for k in 50 48 48 48 48 48; do key $k; done
key ok
wait_for 20 eval 'changes GrossPreset | tail -n 1 | holds " -> 200000.0$"' ||
  fail "the gross preset was not stored 200000.0: $(changes GrossPreset | tr '\n' ,)"
# shellcheck disable=SC2086
wait_for 20 pixel_is $START_KEY FFFF00 || fail "the start key is not lit (pixel $(fb_pixel $START_KEY))"
key fn5
wait_for 30 delivery_open || fail "F5 started no second delivery: state $(hex_word registerState), valves $(board_valves)"
wait_for 30 stack_is "$BOTH" || fail "the delivery screens: $(on_stack)"
# The large figure's font by the length of its text, the point not counted:
# up to 4 characters the largest, 5 and 6 the next, from 7 the middle size.
for step in "9999 999.9 QVRResourcesFontDelivDataXXL" "1 1000.0 QVRResourcesFontDelivDataXL" \
  "989999 99999.9 QVRResourcesFontDelivDataXL" "1 100000.0 QVRResourcesFontDelivDataM"; do
  read -r pulses figure font <<<"$step"
  board pulses "$pulses" >/dev/null
  wait_for 20 shows $FULL DeliveryTotal "$figure" || fail "the large figure is not $figure: '$(text_of $FULL DeliveryTotal)'"
  expect "the large figure's font at $figure" "$(font_of $FULL DeliveryTotal)" "$font"
  keep "figure_$figure"
done
key fn1
wait_for 20 stack_is "53 DetailedPumpAndPrint
54 DetailedPumpAndPrintDelivery top" || fail "F1 did not uncover the detailed screen: $(on_stack)"
wait_for 20 flowing || fail "the second delivery does not flow: state $(hex_word registerState)"
# Each key against the board's commands: F3 Stop pauses (1) and the status
# reads the stopped text with Resume available; F4 resumes (0).
n=$(last_n)
key fn3
paused() { bit_set registerState $PAUSED; }
wait_for 30 paused || fail "F3 did not pause: state $(hex_word registerState)"
wait_for 20 shows $DETAILED StatusText "Delivery stopped" || fail "the status after Stop: '$(text_of $DETAILED StatusText)'"
expect "Resume while stopped" "$(colour_of $DETAILED Button4)" "#F2F2F2FF"
expect "the commands of Stop" "$(commands_after "$n")" "1 "
keep stopped
n=$(last_n)
key fn4
wait_for 30 flowing || fail "F4 did not resume: state $(hex_word registerState)"
wait_for 20 shows $DETAILED StatusText "Delivery active" || fail "the status after Resume: '$(text_of $DETAILED StatusText)'"
expect "the commands of Resume" "$(commands_after "$n")" "0 "
# A pause the board refuses (its answer to the valves' request carries the
# result 77): the error dialog titled with the stop error and the board's
# code stands over the detailed screen until Ok, and the delivery is not
# paused.
board fault result 1 77 code=0x33 >/dev/null
errors=$(start_errors)
key fn3
refused() { [ "$(start_errors)" -gt "$errors" ]; }
wait_for 30 refused || fail "a refused Stop showed no error dialog: $(tail -n 3 "$history")"
expect "the refused Stop's code" "$(start_error $((errors + 1)))" 77
bit_clear registerState $PAUSED || fail "a refused Stop paused the delivery: state $(hex_word registerState)"
wait_for 20 top_is "ErrorScreen 77" || fail "the refused Stop's dialog did not stand: $(tail -n 3 "$history")"
dump
expect "the refused Stop's title" "$(text_of ErrorScreen Title)" "The delivery could not be stopped."
keep stop_refused
key ok
# The same detailed screen, not a new pair of delivery screens.
wait_for 20 stack_is "53 DetailedPumpAndPrint
54 DetailedPumpAndPrintDelivery top" || fail "Ok did not return to the detailed screen: $(on_stack)"
board clear >/dev/null
# The second delivery ended: F5, the end prompt answered.
key fn5
wait_for 30 top_is FieldEditScreen || fail "no end prompt after the second end: $(tail -n 3 "$history")"
key 55
key ok
wait_for 30 stack_is "$READY" || fail "the delivery screens stayed after the second end: $(on_stack)"
printed_out() { bit_clear registerState $TICKET_PENDING; }
wait_for 60 printed_out || fail "the second ticket is still owed: state $(hex_word registerState)"
stop_register

echo "kd7000_active_delivery: ok"
