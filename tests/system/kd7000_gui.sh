#!/usr/bin/env bash
# The GUI of the stand-alone register from outside: the boot display shows
# the start-up's texts run together; keypad frames from keypad_sim reach the
# ready screen as the kit's keys: its day/night key (Backspace) swaps its day
# and night colours once a press, F3 opens the main menu, while keypad noise
# and the keys the ready screen gives no action (Ok, digits, '.') change
# nothing; every keypad byte goes out on CAN as the test frame, and the
# frame-buffer file shows the ready screen. A start without a record image
# finds the records damaged and shows the clear-all notice, which Ok
# acknowledges. (A GUI that finds no frame buffer while the register runs
# on is the main loop's unit test: the text console maps the same node at
# start, so a register without one cannot be staged from outside.)
. "$(dirname "$0")/kd7000_lib.sh"

# The pixel at X Y of the frame-buffer file as RRGGBB (bytes B, G, R, A).
fb_pixel() { od -An -tx1 -j $((($2 * 800 + $1) * 4)) -N3 "$ROOT/dev/fb0" | awk '{ print toupper($3 $2 $1) }'; }
# A grey page under a dark title bar: the boot display, or the clear-all
# notice, which has its Ok key's dark field in the corner.
page_shown() { [ "$(fb_pixel 10 100)" = 4C4C4C ] && [ "$(fb_pixel 400 3)" = 3A3A3A ]; }
boot_shown() { page_shown && [ "$(fb_pixel 790 460)" = 4C4C4C ]; }
notice_shown() { page_shown && [ "$(fb_pixel 790 460)" = 323232 ]; }
# The ready screen's background where no field or key is drawn, by day and
# by night. The main menu by day shows the line under its heading and its
# first row's highlight where the ready screen shows its background.
BACKGROUND="10 420"
DAY=E8E8E8
NIGHT=282828
# shellcheck disable=SC2086
background() { fb_pixel $BACKGROUND; }
day_shown() { [ "$(background)" = $DAY ]; }
night_shown() { [ "$(background)" = $NIGHT ]; }
menu_shown() { [ "$(fb_pixel 5 54)" = 3A3A3A ] && [ "$(fb_pixel 300 85)" = 3A3A3A ]; }

# Cleared records with the CAN communication service activated, and a bus
# for it; the seal closed, so that no calibration mode opens the main menu
# over the ready screen.
can_bus_start
fields clear
[ "$(fields service 12 0)" = 0 ] || fail "the CAN communication service could not be activated"
fields poke status 0
fields seal

kd_start -c
# Without a database the start-up waits at its Ok prompt with the boot
# display up: the boot texts run together in white on its grey page.
# The prompt is traced when the start-up gives it; the display draws the
# texts on its next step, so the picture is waited for, not taken once.
wait_for 5 ok_prompt_shown || fail "no Ok prompt"
wait_for 5 boot_shown || fail "no boot display (pixels $(fb_pixel 10 100) $(fb_pixel 400 3) $(fb_pixel 790 460))"
lit=
boot_texts_drawn() {
  convert -size 800x480 -depth 8 "bgra:$ROOT/dev/fb0" "$ROOT/boot.png" || return 1
  boot_shown || return 1
  lit=$(convert "$ROOT/boot.png" -crop 718x430+42+50 -fill black +opaque white -format '%[fx:mean*w*h]' info:)
  [ "${lit%.*}" -ge 500 ]
}
wait_for 5 boot_texts_drawn || fail "no boot texts on the boot display (${lit:-no} white pixels)"
[ -n "${QV_TEST_KEEP:-}" ] && cp "$ROOT/boot.png" "$QV_TEST_KEEP/kd7000_boot.png"
wait_for 5 started || fail "main loop did not start"
wait_for 20 can_clients 2 || fail "the register did not join the CAN bus"
# The ready screen takes keys once it is up: a key given while the boot
# display still stands would not reach it. Cleared records say day.
wait_for 5 day_shown || fail "no ready screen by day after the start-up (pixel $(background))"

# The frame-buffer file read as the panel reads it (B, G, R, A per pixel):
# the ready screen's day background and its soft-key labels, light on the
# dark key bar.
png=$ROOT/home.png
convert -size 800x480 -depth 8 "bgra:$ROOT/dev/fb0" "$png" || fail "the frame-buffer file does not convert"
[ -n "${QV_TEST_KEEP:-}" ] && cp "$png" "$QV_TEST_KEEP/kd7000_home.png"
pixel() { convert "$png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }
# shellcheck disable=SC2086
[ "$(pixel $BACKGROUND)" = $DAY ] || fail "background pixel $(pixel $BACKGROUND), expected the ready screen's $DAY"
labels=$(convert "$png" -crop 800x40+0+440 -fill black +opaque '#F2F2F2' -format '%[fx:mean*w*h]' info:)
[ "${labels%.*}" -ge 50 ] || fail "no soft-key labels on the ready screen ($labels light pixels)"

# Frames as the controller sends them: Ok, '5', 'A' (no key of the kit),
# Symbol, bytes that make no frame, and then Backspace, the day/night key:
# the night colours show once every key before it has been taken, and none
# of them has opened anything over the ready screen.
key ok
for f in 53 181 65 193; do echo "frame $f" >&7; done
key symbol
echo "raw 19 19 19 E7 00 E5" >&7
key backspace
wait_for 5 night_shown || fail "Backspace did not bring the night colours (pixel $(background))"
# One press, one swap: the key again brings the day back.
key backspace
wait_for 5 day_shown || fail "Backspace again did not bring the day colours (pixel $(background))"
# F3 opens the main menu over the ready screen.
key fn3
wait_for 5 menu_shown || fail "F3 did not open the main menu (pixels $(fb_pixel 5 54) $(fb_pixel 300 85))"
# Each keypad key is echoed on CAN as it came, release bit and all.
echoed() { can_frames | holds -x "735#$1"; }
wait_for 10 echoed 3500000000000000 || fail "no CAN echo of '5': $(can_frames | paste -sd' ')"
wait_for 10 echoed B500000000000000 || fail "no CAN echo of the release of '5': $(can_frames | paste -sd' ')"
kd_stop TERM 5
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"

# No record image: the records are damaged, the clear-all notice stands over
# the ready screen and takes the first Ok. The cleared records hold
# calibration mode: the ready screen, on top again, opens the main menu.
rm -f "$TRACE" "$ROOT"/mnt/ramdisk/QVRKxCal.* "$ROOT"/var/ramdisk-backup/QVRKxCal.*
OK_ANSWERED=0
kd_start -c
wait_for 5 started || fail "without an image: main loop did not start"
wait_for 5 notice_shown || fail "no clear-all notice over damaged records (pixels $(fb_pixel 10 100) $(fb_pixel 790 460))"
key ok
wait_for 5 menu_shown || fail "Ok did not acknowledge the notice (pixels $(fb_pixel 5 54) $(fb_pixel 300 85))"
kd_stop TERM 5
[ "$KD_STATUS" = 0 ] || fail "without an image: exit status $KD_STATUS"

echo "ok"
