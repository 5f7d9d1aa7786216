#!/usr/bin/env bash
# The message box of the real register, seen in its frame-buffer file: an
# I/O board with other firmware makes the register offer the board update
# (the question with No and Yes) while the cleared records hold it in
# calibration mode; F3, whose key the question does not show, leaves it; F1
# (No) closes it and what stands beneath shows: the main menu, which the
# ready screen opens in calibration mode.
. "$(dirname "$0")/kd7000_lib.sh"

# The pixel at X Y of the frame-buffer file as RRGGBB (bytes B, G, R, A).
fb_pixel() { od -An -tx1 -j $((($2 * 800 + $1) * 4)) -N3 "$ROOT/dev/fb0" | awk '{ print toupper($3 $2 $1) }'; }
# The grey page under the dark title bar, with the dark fields of No (left)
# and Yes (right) and none in the middle, where Cancel would be.
question_shown() {
  [ "$(fb_pixel 10 100)" = 4C4C4C ] && [ "$(fb_pixel 400 3)" = 3A3A3A ] && [ "$(fb_pixel 10 460)" = 323232 ] &&
    [ "$(fb_pixel 790 460)" = 323232 ] && [ "$(fb_pixel 400 460)" = 4C4C4C ]
}
# The main menu by day: the line under its heading and its first row's
# highlight, where the ready screen shows its background.
menu_shown() { [ "$(fb_pixel 5 54)" = 3A3A3A ] && [ "$(fb_pixel 300 85)" = 3A3A3A ]; }

fields clear
fields poke kFactor 100
rm -f "$ROOT"/mnt/ramdisk/QVRKxCal.*
board set 60 v1.18.00 >/dev/null
kd_start -c
wait_for 20 started || fail "the main loop did not start"
wait_for 20 question_shown ||
  fail "no board-update question (pixels $(fb_pixel 10 100) $(fb_pixel 400 3) $(fb_pixel 10 460) $(fb_pixel 790 460) $(fb_pixel 400 460))"
# The title and the text are drawn in white, maybe a step after the page:
# the whole picture is waited for.
lit=
question_text_drawn() {
  convert -size 800x480 -depth 8 "bgra:$ROOT/dev/fb0" "$ROOT/question.png" || return 1
  lit=$(convert "$ROOT/question.png" -crop 750x350+25+70 -fill black +opaque white -format '%[fx:mean*w*h]' info:)
  [ "${lit%.*}" -ge 200 ]
}
wait_for 20 question_text_drawn || fail "no text on the question (${lit:-no} white pixels)"
[ -n "${QV_TEST_KEEP:-}" ] && cp "$ROOT/question.png" "$QV_TEST_KEEP/kd7000_question.png"

key fn3
# The question stays while the register-state passes run on.
passes_add_up 1
question_shown || fail "F3 closed the question"
key fn1
wait_for 10 menu_shown || fail "No did not close the question (pixels $(fb_pixel 5 54) $(fb_pixel 300 85))"
kd_stop TERM 10
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
echo ok
