#!/usr/bin/env bash
# The ready screen of the real register (the probe build, kd7000_probe) on
# the road a driver takes, against the board simulator with its flow valves,
# its keys only as keypad frames from the keypad simulator. Judged from
# outside: the frame-buffer file, the probe's tree dumps and log, the board's
# requests, the record image, the backlight file and the message log. One
# register run carries the whole road:
# 1. the day/night key: night writes 32758 = 0, the night colours show and
#    the backlight takes the night brightness (32757), held at its floor of
#    15 %; the key again writes 1, the day colours and the day brightness
#    (32756) come back;
# 2. the one setup field of the active profile, the gross preset (5): F1
#    reads its label and opens its editor; "100" and Ok store 100.0 and the
#    start key turns yellow;
# 3. F5 starts the delivery: the frame buffer goes all black, then all white
#    (the display test), the board is told the high-flow start (its run
#    command and both valves), and the two delivery screens stand over the
#    ready screen in the order field 32661 gives; at the preset the delivery
#    ends, the delivery screens' stand-ins report the end prompts done, and
#    the delivery screens close;
# 4. the seal opened on the board: calibration mode opens the main menu,
#    once.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

# text NAME: the text of the first view of that name in the last dump.
text() { grep -m1 -E "^ *[A-Za-z:]+ \"$1\" " "$tree" | sed -nE 's/.* text="([^"]*)".*/\1/p'; }
# The pixel at X Y of the frame-buffer file as RRGGBB (bytes B, G, R, A).
fb_pixel() { od -An -tx1 -j $((($2 * 800 + $1) * 4)) -N3 "$ROOT/dev/fb0" | awk '{ print toupper($3 $2 $1) }'; }
pixel_is() { [ "$(fb_pixel "$1" "$2")" = "$3" ]; }
keep() { [ -z "${QV_TEST_KEEP:-}" ] || convert -size 800x480 -depth 8 "bgra:$ROOT/dev/fb0" "$QV_TEST_KEEP/kd7000_ready_screen_$1.png"; }
backlight() { cat "$ROOT/sys/class/backlight/backlight/brightness"; }
# changes NAME: the message log's lines for the changes of a field, "OLD ->
# NEW" a line, oldest first.
changes() { sed -n "s/.*\[PRMTR\], *$1, \(.*\), \(.*\)$/\1 -> \2/p" "$MESSAGES" 2>/dev/null; }
# Where the screen's background shows, left of the home-field column and
# below the delivery quantity, and the start key.
BACKGROUND="10 420"
START_KEY="790 470"

# A meter of 10 pulses a litre, litres, the slow-down 10.0 L before a preset
# with both valves at high flow (valve logic 1), no printer and no ticket
# required, the seal closed. The cleared records' active profile has one
# setup field, the gross preset; the setup is required before a start (field
# 436 Yes): the start key waits for it. The delivery screens
# open detailed first, the large digits on top (32661 "Full Screen"). Day
# mode with a day brightness of 60 % and a night brightness of 1 %.
meter_records
fields poke s1Close 100
fields poke valveLogicType 1
expect "litres, no printer, no ticket, the setup, day and night" \
  "$(fields set 38 Litres 32726 COM2 32727 "Not Used" 37 No 436 Yes 32756 60 32757 1 32758 "Day Mode")" 0
expect "one setup field" "$(fields get 32750 32749 0) / $(fields get 32750 32749 1)" "0 5 / 0 65535"
expect "the setup required" "$(fields get 436)" "0 Yes"
expect "the delivery screens' order" "$(fields get 32661)" "0 Full Screen"
fields poke status 0
fields seal
board_start --valves
board flow 0 >/dev/null
board lowflow 0 >/dev/null
kd_start -c
wait_for 30 started || fail "the main loop did not start"
wait_for 20 top_is DetailedPumpAndPrint || fail "the ready screen is not on top: $(cat "$history" 2>/dev/null)"
wait_for 20 stack_is "53 DetailedPumpAndPrint top" || fail "the ready screen is not alone: $(on_stack)"

echo "== 1. the day/night key"
day=E8E8E8
night=282828
# shellcheck disable=SC2086
wait_for 20 pixel_is $BACKGROUND $day || fail "no day background (pixel $(fb_pixel $BACKGROUND))"
wait_for 20 eval '[ "$(backlight)" = 04 ]' || fail "the day brightness 60 % is not the backlight's 4 of 7: $(backlight)"
keep day
key backspace
# shellcheck disable=SC2086
wait_for 20 pixel_is $BACKGROUND $night || fail "the key did not bring the night colours (pixel $(fb_pixel $BACKGROUND))"
wait_for 20 eval '[ "$(changes DayNightMode | tail -n 1)" = "1 -> 0" ]' ||
  fail "32758 was not written 0: $(changes DayNightMode | tr '\n' ,)"
# 1 % is held at the floor of 15 %: 1 of 7 (1 % alone would be 0).
wait_for 20 eval '[ "$(backlight)" = 01 ]' || fail "the night brightness is not held at 15 %: $(backlight)"
keep night
key backspace
# shellcheck disable=SC2086
wait_for 20 pixel_is $BACKGROUND $day || fail "the key again did not bring the day colours (pixel $(fb_pixel $BACKGROUND))"
wait_for 20 eval '[ "$(backlight)" = 04 ]' || fail "the day brightness did not come back: $(backlight)"
wait_for 20 eval '[ "$(changes DayNightMode | tr "\n" ,)" = "1 -> 0,0 -> 1," ]' ||
  fail "32758 was not written 0 and then 1: $(changes DayNightMode | tr '\n' ,)"

echo "== 2. the setup field"
dump
expect "F1's label" "$(text Button1)" "Gross preset"
# shellcheck disable=SC2086
expect "the start key before the setup" "$(fb_pixel $START_KEY)" 323232
key fn1
wait_for 20 top_is FieldEditScreen || fail "F1 opened no editor: $(tail -n 3 "$history")"
key 49
key 48
key 48
key ok
wait_for 20 top_is DetailedPumpAndPrint || fail "Ok did not close the editor: $(tail -n 3 "$history")"
wait_for 20 eval '[ "$(changes GrossPreset)" = "0.0 -> 100.0" ]' || fail "the gross preset was not stored 100.0: $(changes GrossPreset)"
expect "the gross preset in the records" "$(image grossPreset)" 1000
# shellcheck disable=SC2086
wait_for 20 pixel_is $START_KEY FFFF00 || fail "the start key did not turn yellow (pixel $(fb_pixel $START_KEY))"
keep set_up

echo "== 3. the start"
# The display test lasts a second a colour: a watcher of the frame-buffer
# file notes each change between all black, all white and anything else (a
# frame of black and white alone is one read while the next was written).
shown_log=$ROOT/shown.log
python3 - "$ROOT/dev/fb0" "$shown_log" <<'PY' &
import sys, time
fb, out = sys.argv[1], sys.argv[2]
last = None
end = time.monotonic() + 600
while time.monotonic() < end:
    with open(fb, 'rb') as f:
        data = f.read()
    rgb = [data[i::4] for i in range(3)]
    n = len(rgb[0])
    if all(c.count(0) == n for c in rgb):
        now = 'black'
    elif all(c.count(255) == n for c in rgb):
        now = 'white'
    elif set(rgb[0]) | set(rgb[1]) | set(rgb[2]) <= {0, 255}:
        # Only black and white: a frame read while the register wrote the
        # next one over it, half one colour and half the other.
        time.sleep(0.01)
        continue
    else:
        now = 'other'
    if now != last:
        with open(out, 'a') as log:
            log.write(now + '\n')
        last = now
    time.sleep(0.01)
PY
watcher=$!
trap 'kill $watcher 2>/dev/null || true; host_kill; cleanup' EXIT
wait_for 20 test -s "$shown_log" || fail "the frame buffer's watcher did not start"
n=$(last_n)
key fn5
delivery_open() { bit_set registerState $ACTIVE && [ "$(board_valves)" = $((S1 | S2)) ]; }
wait_for 30 delivery_open || fail "F5 started no delivery: state $(hex_word registerState), valves $(board_valves), screens on top: $(tr "\n" " " <"$history")"
order="53 DetailedPumpAndPrint
54 DetailedPumpAndPrintDelivery
66 FullDelivery top"
wait_for 20 stack_is "$order" || fail "the delivery screens: $(on_stack)"
kill $watcher 2>/dev/null || true
wait $watcher 2>/dev/null || true
[ "$(tr '\n' ' ' <"$shown_log")" = "other black white other " ] ||
  fail "the frame buffer showed $(tr '\n' ' ' <"$shown_log"), screens on top: $(tr '\n' ' ' <"$history")"
expect "the display test's screens" "$(grep -E '^(BlackScreen|WhiteScreen)$' "$history" | tr '\n' ' ')" \
  "BlackScreen WhiteScreen "
# The high-flow start: the board's run command and both valves open.
expect "the board's commands" "$(commands_since "$n" | cut -d' ' -f2 | tr '\n' ' ')" "0 "
keep delivery
# At the preset the board closes the valves and the delivery ends; the
# delivery screens' stand-ins report the end prompts done and close.
board pulses 900 >/dev/null
on_s2() { [ "$(board_valves)" = $((S2)) ]; }
wait_for 30 on_s2 || fail "no low flow: valves $(board_valves)"
board pulses 150 >/dev/null
closed() { bit_clear registerState $ACTIVE && bit_set registerState $FINISHED; }
wait_for 30 closed || fail "the delivery did not end: state $(hex_word registerState)"
wait_for 20 stack_is "53 DetailedPumpAndPrint top" || fail "the delivery screens stayed: $(on_stack)"
expect "the delivery's meter lines" "$(meter_lines | grep -E '^Delivery (is beginning|is ending|has ended)\.$' | tr '\n' '|')" \
  "Delivery is beginning.|Delivery is ending.|Delivery has ended.|"

echo "== 4. the seal"
menus() { grep -c '^MenuScreen$' "$history" || true; }
expect "menus before" "$(menus)" 0
board status 0x800 >/dev/null
wait_for 30 bit_set registerState $CALIBRATION || fail "no calibration mode: state $(hex_word registerState)"
wait_for 20 top_is MenuScreen || fail "calibration mode opened no menu: $(tail -n 3 "$history")"
# The register-state word is polled on: ten polls of the board later, still
# one menu.
n=$(last_n)
polled_on() { [ "$(requests "select(.n > $n and .request == \"get_delivery_values\") | .n" | wc -l)" -ge 10 ]; }
wait_for 30 polled_on || fail "the board is not polled"
dump
expect "the stack in calibration mode" "$(on_stack)" "53 DetailedPumpAndPrint
82 MenuScreen top"
expect "menus" "$(menus)" 1
board status 0 >/dev/null
wait_for 30 bit_clear registerState $CALIBRATION || fail "calibration mode stays after the seal closed"
kd_stop TERM 20
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
echo "kd7000_ready_screen: ok"
