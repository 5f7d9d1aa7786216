#!/usr/bin/env bash
# The differential-pressure shutdown screen of the stand-alone register from
# outside: records that hold a pending dP shutdown (bit 0 of the UI state
# word, field 32759) bring the real screen up over the ready screen once the
# start-up's first load has run. The frame-buffer file shows its grey page
# with the red title, the F1 key (no delivery is active) and the F5 key; Ok
# asks for the maintenance key in the editor of field 32810, and the screen
# stays beneath it.
. "$(dirname "$0")/kd7000_lib.sh"

# The pixel at X Y of the frame-buffer file as RRGGBB (bytes B, G, R, A).
fb_pixel() { od -An -tx1 -j $((($2 * 800 + $1) * 4)) -N3 "$ROOT/dev/fb0" | awk '{ print toupper($3 $2 $1) }'; }
# The grey page under the dark title bar with both soft keys' dark fields.
dp_screen_shown() {
  [ "$(fb_pixel 10 100)" = 4C4C4C ] && [ "$(fb_pixel 400 3)" = 3A3A3A ] \
    && [ "$(fb_pixel 10 460)" = 323232 ] && [ "$(fb_pixel 790 460)" = 323232 ]
}

fields clear
fields set 32759 1 >/dev/null || fail "the UI state word could not be set"
kd_start -c
wait_for 10 started || fail "main loop did not start"
wait_for 10 dp_screen_shown || fail "no dP shutdown screen (pixels $(fb_pixel 10 100) $(fb_pixel 400 3)" \
  "$(fb_pixel 10 460) $(fb_pixel 790 460))"
# The page may be in the file a step before its texts: the whole picture is
# waited for.
png=$ROOT/dp.png
red=
white=
dp_texts_drawn() {
  convert -size 800x480 -depth 8 "bgra:$ROOT/dev/fb0" "$png" || return 1
  red=$(convert "$png" -crop 360x40+220+5 -fill black +opaque '#FF0000' -format '%[fx:mean*w*h]' info:)
  white=$(convert "$png" -crop 712x60+38+230 -fill black +opaque white -format '%[fx:mean*w*h]' info:)
  [ "${red%.*}" -ge 20 ] && [ "${white%.*}" -ge 50 ]
}
wait_for 10 dp_texts_drawn ||
  fail "no red title or no maintenance-key prompt on the dP shutdown screen (${red:-no} red, ${white:-no} white pixels)"
[ -n "${QV_TEST_KEEP:-}" ] && cp "$png" "$QV_TEST_KEEP/kd7000_dp_shutdown.png"
traced dPShutDownScreen && fail "the dP shutdown screen's stand-in was made"

# Ok asks for the maintenance key.
key ok
wait_for 5 eval '[ "$(fb_pixel 400 3)" = E8E8E8 ] && [ "$(fb_pixel 10 300)" = FAFAFA ]' || fail "Ok did not open the maintenance key's editor (pixels $(fb_pixel 400 3) $(fb_pixel 10 300))"
kd_stop TERM 5
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
# The shutdown stays pending: only the right maintenance key clears it.
[ "$(fields get 32759)" = "0 1" ] || fail "the pending shutdown was cleared without its key: $(fields get 32759)"
echo "ok"
