#!/usr/bin/env bash
# The probe build of the register (kd7000_probe: the register's spine with the
# GUI probe, tests/system/gui_probe.cpp) driven like the register itself: its
# keys come only as keypad frames from the keypad simulator, through the
# register's keypad driver. A configuration load of a file missing from the
# USB stick ends with message 26 over the ready screen; Down scrolls the
# message's text and Ok closes it. The probe's tree dump names the screens
# on the modal stack by their numbers in the screen table and their classes,
# its PNG is the frame buffer as shown, and a command it does not know or a
# PNG it cannot write is one error line in its log, after which it goes on.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"
# stack: the screens on the modal stack in the last dump, a line each
# ("<number> <class>[ top]"), bottom first.
stack() { sed -n '/^modal stack, bottom first:$/,/^views:$/p' "$tree" | sed -e '1d' -e '$d' -e 's/^  //'; }
# png NAME: the probe's PNG of the frame buffer at /var/run/NAME.png.
png() {
  rm -f "$ROOT/var/run/$1.png"
  probe png "/var/run/$1.png"
  wait_for 10 test -e "$ROOT/var/run/$1.png" || fail "the probe wrote no PNG $1: $(tail -n 3 "$history" 2>/dev/null)"
}
# png_header FILE: "WIDTH HEIGHT BITDEPTH COLOURTYPE" of a PNG whose signature,
# header chunk (with its CRC) and end chunk are sound; nothing otherwise.
png_header() {
  python3 - "$1" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
if data[:8] != b'\x89PNG\r\n\x1a\n' or data[12:16] != b'IHDR' or struct.unpack('>I', data[8:12])[0] != 13:
    sys.exit(1)
if zlib.crc32(data[12:29]) != struct.unpack('>I', data[29:33])[0] or data[-8:-4] != b'IEND':
    sys.exit(1)
width, height, depth, colour = struct.unpack('>IIBB', data[16:26])
print(width, height, depth, colour)
PY
}
# box CLASS [NAME]: the bounds "x1 y1 x2 y2" of the first view of that class
# (its namespace left out) and name (none when not given) in the last dump,
# in its group's coordinates.
box() {
  local name=
  [ -n "${2:-}" ] && name=" \"$2\""
  grep -m1 -oE "^ *([A-Za-z]+::)?$1$name \([-0-9]+,[-0-9]+,[-0-9]+,[-0-9]+\)" "$tree" |
    grep -oE '[-0-9]+,[-0-9]+,[-0-9]+,[-0-9]+\)$' | tr -d ')' | tr , ' '
}
# pixels NAME X1 Y1 X2 Y2: a digest of the pixels of an area of PNG NAME.
pixels() { convert "$ROOT/var/run/$1.png" -crop "$(($4 - $2))x$(($5 - $3))+$2+$3" -depth 8 rgba:- | sha256sum | cut -d' ' -f1; }

# Sound records with the seal closed: the start-up puts nothing over the
# ready screen (calibration mode would open the main menu). The Custom
# profile's home slots are empty: no clock turns between a PNG and a look at
# the file.
fields clear >/dev/null
fields poke status 0
fields seal
expect "the Custom profile" "$(fields set 32746 Custom)" 0
kd_start -c
wait_for 30 started || fail "the main loop did not start"
wait_for 20 top_is DetailedPumpAndPrint || fail "the ready screen is not on top: $(cat "$history" 2>/dev/null)"

echo "== the tree dump names the screens on the stack"
dump
expect "modal stack at the ready screen" "$(stack)" "53 DetailedPumpAndPrint top"
grep -q '^views:$' "$tree" || fail "no view tree in the dump"
grep -qE '^ *([A-Za-z]+::)?DetailedPumpAndPrint ' "$tree" || fail "the ready screen's views are not in the dump: $(head -n 8 "$tree")"

echo "== a PNG of the frame buffer"
png ready
expect "PNG header" "$(png_header "$ROOT/var/run/ready.png")" "800 480 8 6"
identify -format '%w %h' "$ROOT/var/run/ready.png" >/dev/null || fail "the PNG does not read"
# The PNG is the frame buffer as shown (bytes B, G, R, A per pixel).
png_is_frame() {
  png ready
  [ "$(convert "$ROOT/var/run/ready.png" -depth 8 rgb:- | sha256sum)" = \
    "$(convert -size 800x480 -depth 8 "bgra:$ROOT/dev/fb0" -depth 8 rgb:- | sha256sum)" ]
}
wait_for 20 png_is_frame || fail "the PNG is not the frame buffer"

echo "== message 26 over the ready screen"
mkdir -p "$ROOT/dev/sda1"
probe load missing.json
wait_for 60 top_is "ConfirmationScreen 26" || fail "the load of a missing file did not end with message 26: $(tail -n 5 "$history")"
dump
expect "modal stack under message 26" "$(stack)" "53 DetailedPumpAndPrint
6 ConfirmationScreen top"
# Where the message's text is drawn, on the screen.
read -r sx sy _ _ < <(box ConfirmationScreen)
read -r tx1 ty1 tx2 ty2 < <(box Text InfoText)
[ -n "${sx:-}" ] && [ -n "${tx1:-}" ] || fail "no message text in the dump: $(grep -n 'ConfirmationScreen\|InfoText' "$tree")"
echo "message text at $((sx + tx1)),$((sy + ty1)) to $((sx + tx2)),$((sy + ty2))"
area="$((sx + tx1)) $((sy + ty1)) $((sx + tx2)) $((sy + ty2))"
# The text stands still while no key comes: two PNGs in a row show it alike.
png still1
png still2
# shellcheck disable=SC2086
[ "$(pixels still1 $area)" = "$(pixels still2 $area)" ] || fail "the message's text moves without a key"

echo "== Down scrolls the text"
key down
# shellcheck disable=SC2086
scrolled() { png down && [ "$(pixels down $area)" != "$(pixels still2 $area)" ]; }
wait_for 20 scrolled || fail "Down did not move the message's text (area $area)"
[ -n "${QV_TEST_KEEP:-}" ] && cp "$ROOT/var/run/still2.png" "$ROOT/var/run/down.png" "$QV_TEST_KEEP/"
top_is "ConfirmationScreen 26" || fail "Down closed the message: $(tail -n 3 "$history")"

echo "== Ok closes the message"
key ok
wait_for 20 top_is DetailedPumpAndPrint || fail "Ok did not close message 26: $(tail -n 3 "$history")"
dump
expect "modal stack after Ok" "$(stack)" "53 DetailedPumpAndPrint top"

echo "== bad input: one error line each, and the probe goes on"
errors() { grep -c '^error: ' "$history" || true; }
expect "errors before" "$(errors)" 0
probe frobnicate 12
wait_for 20 grep -qxF 'error: unknown command "frobnicate 12"' "$history" ||
  fail "no error line for an unknown command: $(tail -n 3 "$history")"
probe png /no/such/folder/x.png
png_refused() { grep -qE '^error: png /no/such/folder/x\.png: ' "$history"; }
wait_for 20 png_refused || fail "no error line for a PNG that cannot be written: $(tail -n 3 "$history")"
expect "errors after the bad inputs" "$(errors)" 2
[ "$(grep '^error: ' "$history" | sed -n 1p)" = 'error: unknown command "frobnicate 12"' ] ||
  fail "the error lines out of order: $(grep '^error: ' "$history")"
ls "$ROOT/no" 2>/dev/null && fail "the refused PNG left something behind"
png after
expect "PNG header after the bad inputs" "$(png_header "$ROOT/var/run/after.png")" "800 480 8 6"
dump
expect "modal stack after the bad inputs" "$(stack)" "53 DetailedPumpAndPrint top"
kd_stop TERM 20
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
echo "kd7000_probe: ok"
