#!/usr/bin/env bash
# The ticket view (95) of the real register (the probe build, kd7000_probe):
# after a delivery run as a driver runs it (the setup field set from the
# ready screen, Start, the preset, End and the end prompt), against the board
# simulator, a ticket printer on the printer simulator and a MariaDB server.
# Keys only as keypad frames; judged from outside: the probe's tree dumps and
# PNG, the QR code read back with zbarimg, the DLTicket rows read with the
# mariadb client, the printer's wire. One register run:
# 1. F4 on the ready screen opens the view: its code, cut from the screen
#    and enlarged with the point filter, reads as the ticket's QR text file
#    (carriage returns as blanks) and as the new row's lines; the row above
#    the text shows the new sale number; the header line's '%' and '~' are
#    shown once;
# 2. Ok opens the look-up with that sale highlighted; Ok on an earlier row
#    (seeded by SQL) opens that ticket, whose code reads as its row; F1
#    reprints it (its lines on the printer's wire under the duplicate
#    banner) and the status reads that the print command was sent.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

db_link
trap 'host_kill; stop_private; cleanup' EXIT
sql -e "DROP DATABASE IF EXISTS KD7000; DROP USER IF EXISTS 'QVRdb'@'localhost';"

changes() { sed -n "s/.*\[PRMTR\], *$1, \(.*\), \(.*\)$/\1 -> \2/p" "$MESSAGES" 2>/dev/null; }
# decoded: the code of the view now, read from the probe's PNG: the code's
# white frame cut out, enlarged four times with the point filter.
decoded() {
  local png=$ROOT/var/run/ticket_view.png
  rm -f "$png"
  probe png /var/run/ticket_view.png
  wait_for 10 test -s "$png" || fail "the probe wrote no PNG: $(tail -n 3 "$history")"
  convert "$png" -crop 250x260+540+110 +repage -filter point -resize 400% "$ROOT/code.png"
  zbarimg --raw -q "$ROOT/code.png"
}
# row_lines SALE: the row's printed lines, each with its carriage return as
# a blank, joined as the QR text file joins them.
row_lines() {
  local columns
  columns=$(for i in $(seq 1 82); do printf 'HEX(CONVERT(lineText%d USING latin1)),' "$i"; done)
  sql -e "SELECT ${columns%,} FROM KD7000.DLTicket WHERE saleNumber = $1" |
    python3 -c '
import sys
out = b"".join(bytes.fromhex(h) for h in sys.stdin.read().rstrip("\n").split("\t"))
sys.stdout.write(out.replace(b"\r", b" ").decode("latin-1"))'
}
READY="53 DetailedPumpAndPrint top"

# The road of kd7000_active_delivery.sh, with a header line that holds the
# text views' markup characters.
meter_records
fields poke s1Close 100
fields poke valveLogicType 1
expect "litres, the printer, a ticket, the setup, an end prompt, the header" \
  "$(fields set 38 Litres 56 "Epson NewFontA" 37 Yes 436 Yes 421 Odometer 27 Multiple 22 4242 \
    351 "Pump and Print Allowed" 30 'SAVE 5% ~ NOW')" 0
fields poke status 0
fields seal
board_start --valves
board flow 0 >/dev/null
board lowflow 0 >/dev/null
run_register
wait_for 20 top_is DetailedPumpAndPrint || fail "the ready screen is not on top: $(cat "$history" 2>/dev/null)"
wait_for 20 stack_is "$READY" || fail "the ready screen is not alone: $(on_stack)"
# Two earlier tickets, stored as the register stores them.
wait_for 20 sql -e "SELECT 1 FROM KD7000.DLTicket LIMIT 0" || fail "the register made no ticket table"
sql -e "SET SESSION sql_mode = ''; INSERT INTO KD7000.DLTicket (saleNumber, lineNum, date, time, lineText1, lineText2, lineText3)
  VALUES (4000, 82, '24/06/14', '09:00:00', 'EARLIER TICKET\r\n', 'SALE 4000\r\n', '\r\n'),
         (4100, 82, '24/06/14', '11:00:00', 'ANOTHER TICKET\r\n', 'SALE 4100\r\n', '\r\n')"

key fn1
wait_for 20 top_is FieldEditScreen || fail "F1 opened no editor: $(tail -n 3 "$history")"
key 49
key 48
key 48
key ok
wait_for 20 eval '[ "$(changes GrossPreset)" = "0.0 -> 100.0" ]' || fail "the gross preset was not stored: $(changes GrossPreset)"
wait_for 20 eval '[ "$(od -An -tx1 -j $(((470 * 800 + 790) * 4)) -N3 "$ROOT/dev/fb0" | tr -d " ")" = 00ffff ]' ||
  fail "the start key did not turn yellow"
key fn5
delivery_open() { bit_set registerState $ACTIVE && [ "$(board_valves)" = $((S1 | S2)) ]; }
wait_for 30 delivery_open || fail "F5 started no delivery: state $(hex_word registerState)"
board pulses 1000 >/dev/null
paused_at_preset() { bit_set registerState $((ACTIVE | PAUSED | GROSS_PRESET_REACHED)); }
wait_for 30 paused_at_preset || fail "the delivery did not pause at the preset: state $(hex_word registerState)"
wait_for 20 top_is FullDelivery || fail "no large-digit screen: $(tail -n 3 "$history")"
key fn1
wait_for 20 top_is DetailedPumpAndPrintDelivery || fail "F1 did not uncover the detailed screen: $(tail -n 3 "$history")"
key fn5
wait_for 30 top_is FieldEditScreen || fail "no end prompt after the end: $(tail -n 3 "$history")"
key 55
key ok
stored() { [ "$(sql -e "SELECT COUNT(*) FROM KD7000.DLTicket WHERE saleNumber > 4100" 2>/dev/null)" = 1 ]; }
wait_for 60 stored || fail "no ticket row: $(sql -e 'SELECT saleNumber FROM KD7000.DLTicket' 2>&1)"
sale=$(sql -e "SELECT saleNumber FROM KD7000.DLTicket WHERE saleNumber > 4100")
wait_for 30 stack_is "$READY" || fail "the delivery screens stayed after the end: $(on_stack)"
printed_out() { bit_clear registerState $TICKET_PENDING; }
wait_for 60 printed_out || fail "the ticket is still owed: state $(hex_word registerState)"

echo "== 1. F4: the ticket beside its code"
key fn4
wait_for 20 top_is SaleNumberSelectQR || fail "F4 opened no ticket view: $(tail -n 3 "$history")"
file=$(tr '\r' ' ' <"$ROOT/var/lib/KD7000/general/DTQRCode.txt")
[ -n "$file" ] || fail "no QR text file"
expect "the code" "$(decoded)" "$file"
expect "the code against the row" "$(decoded)" "$(row_lines "$sale")"
wait_for 20 eval 'dump && view SaleNumberSelectQR ValueText | holds "text=\"$sale\""' ||
  fail "the row does not show sale $sale: $(view SaleNumberSelectQR ValueText)"
dump
# The view's text holds the marks escaped; the kit draws each once (the
# escape itself is not drawn).
text=$(text_of SaleNumberSelectQR InfoTextIng)
grep -qF 'SAVE 5%% %~ NOW' <<<"$text" || fail "the header line is not escaped once: $(head -c 200 <<<"$text")"
grep -qF 'SAVE 5% ~ NOW' <<<"$file" || fail "the code's text lost the header line"

echo "== 2. Ok: the look-up, an earlier ticket, its reprint"
key ok
wait_for 20 top_is TicketLookUp || fail "Ok opened no look-up: $(tail -n 3 "$history")"
dump
grep -q "text=\"$sale " "$tree" || fail "the look-up does not show sale $sale: $(grep -c text= "$tree")"
# Up to the first row (4000), Ok opens it.
key up
key up
key ok
wait_for 20 top_is SaleNumberSelectQR || fail "Ok on the look-up opened no ticket view: $(tail -n 3 "$history")"
wait_for 20 eval '[ "$(decoded)" = "$(row_lines 4000)" ]' || fail "the earlier ticket's code: '$(decoded)'"
before=$(printer_events 1 | wc -l)
key fn1
# The row's lines, then the duplicate banner.
reprinted() {
  printer_events 1 | tail -n +$((before + 1)) | grep -E '^line' | tr -d '\n' |
    grep -qiE 'line "EARLIER TICKET\\r\\n"line "SALE 4000\\r\\n".*DUPLICATE'
}
wait_for 60 reprinted || fail "F1 did not reprint the ticket with its banner: $(printer_events 1 | tail -n 12)"
key fn5
wait_for 20 top_is DetailedPumpAndPrint || fail "F5 did not close the view: $(tail -n 3 "$history")"
wait_for 20 eval 'dump && [ "$(text_of DetailedPumpAndPrint StatusText)" = "Print command sent" ]' ||
  fail "the status after F1: '$(text_of DetailedPumpAndPrint StatusText)'"
stop_register

echo "kd7000_ticket_view: ok"
