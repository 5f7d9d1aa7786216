#!/usr/bin/env bash
# The GUI of the stand-alone register from outside: the boot display shows
# the start-up's texts run together; keypad frames from keypad_sim reach the
# ready screen as the kit's keys (its stand-in traces each one), keypad noise
# gives none, every keypad byte goes out on CAN as the test frame, and the
# frame-buffer file shows the ready screen. A start without a record image
# finds the records damaged and shows the clear-all notice, which Ok
# acknowledges. A register whose GUI finds no frame buffer runs on without it.
. "$(dirname "$0")/kd7000_lib.sh"

# A key held past the kit's repeat delay on a busy machine repeats; the
# repeats are left out.
keys_seen() { grep '^DetailedPumpAndPrint key' "$TRACE" 2>/dev/null | grep -v ' repeat$' || true; }
ok_ups_at_least() { [ "$(keys_seen | grep -c '^DetailedPumpAndPrint key 1 up$')" -ge "$1" ]; }
# The pixel at X Y of the frame-buffer file as RRGGBB (bytes B, G, R, A).
fb_pixel() { od -An -tx1 -j $((($2 * 800 + $1) * 4)) -N3 "$ROOT/dev/fb0" | awk '{ print toupper($3 $2 $1) }'; }
# A grey page under a dark title bar: the boot display, or the clear-all
# notice, which has its Ok key's dark field in the corner.
page_shown() { [ "$(fb_pixel 10 100)" = 4C4C4C ] && [ "$(fb_pixel 400 3)" = 3A3A3A ]; }
boot_shown() { page_shown && [ "$(fb_pixel 790 460)" = 4C4C4C ]; }
notice_shown() { page_shown && [ "$(fb_pixel 790 460)" = 323232 ]; }
ready_shown() { [ "$(fb_pixel 10 10)" = 1E3A5F ]; }

# Cleared records with the CAN communication service activated, and a bus
# for it.
can_bus_start
fields clear
[ "$(fields service 12 0)" = 0 ] || fail "the CAN communication service could not be activated"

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
# display still stands would not reach it.
wait_for 5 ready_shown || fail "no ready screen after the start-up (pixel $(fb_pixel 10 10))"
key ok
wait_for 5 ok_ups_at_least 1 || fail "Ok never reached the ready screen"

# Frames as the controller sends them: '5', 'A' (no key of the kit), Symbol,
# Backspace, bytes that make no frame, and Ok to mark the end.
for f in 53 181 65 193; do echo "frame $f" >&7; done
key symbol
key backspace
echo "raw 19 19 19 E7 00 E5" >&7
key ok
wait_for 5 ok_ups_at_least 2 || fail "the closing Ok never reached the ready screen"
expected="DetailedPumpAndPrint key 1 down
DetailedPumpAndPrint key 1 up
DetailedPumpAndPrint key 15 '5' down
DetailedPumpAndPrint key 15 '5' up
DetailedPumpAndPrint key 137 '.' down
DetailedPumpAndPrint key 137 '.' up
DetailedPumpAndPrint key 151 down
DetailedPumpAndPrint key 151 up
DetailedPumpAndPrint key 1 down
DetailedPumpAndPrint key 1 up"
[ "$(keys_seen)" = "$expected" ] || fail "keys seen by the ready screen:
$(keys_seen)"
# Each keypad key is echoed on CAN as it came, release bit and all.
echoed() { can_frames | grep -qx "735#$1"; }
wait_for 10 echoed 3500000000000000 || fail "no CAN echo of '5': $(can_frames | paste -sd' ')"
wait_for 10 echoed B500000000000000 || fail "no CAN echo of the release of '5': $(can_frames | paste -sd' ')"

# The frame-buffer file read as the panel reads it (B, G, R, A per pixel):
# the ready screen's background and its white title.
png=$ROOT/home.png
convert -size 800x480 -depth 8 "bgra:$ROOT/dev/fb0" "$png" || fail "the frame-buffer file does not convert"
[ -n "${QV_TEST_KEEP:-}" ] && cp "$png" "$QV_TEST_KEEP/kd7000_home.png"
pixel() { convert "$png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }
[ "$(pixel 10 10)" = 1E3A5F ] || fail "background pixel $(pixel 10 10), expected the ready screen's 1E3A5F"
white=$(convert "$png" -crop 200x60+300+175 -fill black +opaque white -format '%[fx:mean*w*h]' info:)
[ "${white%.*}" -ge 50 ] || fail "no title on the ready screen ($white white pixels)"
kd_stop TERM 5
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"

# No record image: the records are damaged, the clear-all notice stands over
# the ready screen and takes the first Ok; the next reaches the screen.
rm -f "$TRACE" "$ROOT"/mnt/ramdisk/QVRKxCal.* "$ROOT"/var/ramdisk-backup/QVRKxCal.*
OK_ANSWERED=0
kd_start -c
wait_for 5 started || fail "without an image: main loop did not start"
wait_for 5 notice_shown || fail "no clear-all notice over damaged records (pixels $(fb_pixel 10 100) $(fb_pixel 790 460))"
key ok
wait_for 5 ready_shown || fail "Ok did not acknowledge the notice"
keys_seen | grep -q . && fail "the notice's Ok reached the ready screen"
key ok
wait_for 5 ok_ups_at_least 1 || fail "without an image: Ok never reached the ready screen"
# The look above comes as soon as the notice is gone; the whole count, once
# the next Ok is through, shows no half of the notice's Ok either.
[ "$(keys_seen)" = "DetailedPumpAndPrint key 1 down
DetailedPumpAndPrint key 1 up" ] || fail "without an image: keys seen by the ready screen:
$(keys_seen)"
kd_stop TERM 5
[ "$KD_STATUS" = 0 ] || fail "without an image: exit status $KD_STATUS"

# No frame buffer for the GUI: its start fails, the register runs on, keys
# go nowhere, and the shutdown is as ever.
rm -f "$TRACE"
EW_FBDEVICE=/dev/fb9 kd_start -c
# The watchdog credit's renewals (by the pass or the shell commands it runs)
# are counted over the looks, not asked of one look: on a busy machine a pass
# may take longer than a look lasts.
seen_renewals=0
running() {
  key ok # answers the Ok prompt of the start without a database, unseen
  local renewals
  read -r _ _ renewals < <(passes 1.5)
  seen_renewals=$((seen_renewals + renewals))
  [ "$seen_renewals" -ge 3 ]
}
wait_for 10 running || fail "without a frame buffer the main loop did not run"
grep -q "EwBspDisplayInit: cannot open /dev/fb9" "$CONSOLE" || fail "no word of the missing frame buffer"
grep -q "Event" "$TRACE" && fail "events reached a GUI that never started"
kd_stop TERM 5
[ "$KD_STATUS" = 0 ] || fail "without a frame buffer: exit status $KD_STATUS"
echo "ok"
