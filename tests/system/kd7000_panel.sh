#!/usr/bin/env bash
# The PC panel under a virtual display of this test's own (Xvfb): a shot of
# its window (xwd) is the frame-buffer file's picture, at scale 1 and, each
# pixel a square of four, at scale 2; Backspace typed into the window
# (xdotool) reaches the ready screen as its day/night key, once a press, and
# the window shows the night colours; the backlight dims the window
# and blanking makes it black; a missing or short frame-buffer file and a
# missing keypad simulator are waited for, never a crash.
. "$(dirname "$0")/kd7000_lib.sh"

PANEL=$QV_BINARY_DIR/sim/panel/panel
[ -x "$PANEL" ] || fail "no panel program (SDL2 missing?)"
XVFB_PID=
PANEL_PID=
# release_looks: the display's blank flag a plain file again, once a test
# has put a FIFO in its place (see below), and a look that waits on it let
# through.
release_looks() {
  [ -p "${other:-}/blank.fifo" ] || return 0
  printf 0 >"$other/blank.new"
  mv "$other/blank.new" "$other/sys/class/graphics/fb0/blank"
  exec 9<>"$other/blank.fifo"
  printf '0\n' >&9
  exec 9>&-
  rm -f "$other/blank.fifo"
}
stop_panel() {
  release_looks
  if [ -n "$PANEL_PID" ]; then kill "$PANEL_PID" 2>/dev/null || true; wait "$PANEL_PID" 2>/dev/null || true; fi
  PANEL_PID=
}
stop_display() {
  stop_panel
  if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
}
trap 'stop_display; cleanup' EXIT

# A display number of its own: Xvfb picks a free one and names it. No reset
# when the last client leaves: a search that ends just as the panel connects
# would otherwise drop the panel's connection in the reset, and its window
# with it, while the panel goes on running.
exec 8>"$ROOT/display"
Xvfb -displayfd 8 -screen 0 1700x1000x24 -nolisten tcp -noreset >"$ROOT/xvfb.log" 2>&1 &
XVFB_PID=$!
display_named() { [ -s "$ROOT/display" ]; }
wait_for 10 display_named || fail "Xvfb did not start: $(cat "$ROOT/xvfb.log")"
export DISPLAY=:$(head -n 1 "$ROOT/display")
exec 8>&-

# panel_start ROOT SCALE [args]: the panel on the sandbox ROOT.
panel_start() {
  stop_panel
  local root=$1 scale=$2
  shift 2
  "$PANEL" --root "$root" --scale "$scale" "$@" >"$ROOT/panel.out" 2>&1 7>&- &
  PANEL_PID=$!
  window_up() { xdotool search --name "^KD7000 panel$" >/dev/null 2>&1; }
  wait_for 10 window_up || fail "no panel window: $(cat "$ROOT/panel.out")"
}
panel_alive() { kill -0 "$PANEL_PID" 2>/dev/null || fail "the panel ended: $(cat "$ROOT/panel.out")"; }
# shot FILE: the panel's window as a PNG.
shot() { xwd -name "KD7000 panel" -silent | convert xwd:- "$1"; }
# frame ROOT FILE: the frame-buffer file of ROOT as a PNG, as the panel reads
# it (B, G, R, A).
frame() { convert -size 800x480 -depth 8 "bgra:$1/dev/fb0" -alpha off "$2"; }
differing() { compare -metric AE "$1" "$2" /dev/null 2>&1 || true; }
# shows PNG: the window shows exactly that picture.
shows() { shot "$ROOT/shot.png" && [ "$(differing "$ROOT/shot.png" "$1")" = 0 ]; }

# Sound records, so that no clear-all notice stands over the ready screen,
# the seal closed, so that no calibration mode opens the main menu, and the
# Custom profile, whose empty home slots show no clock: the window and the
# file are compared as they stand, a moment apart.
fields clear
fields poke status 0
fields seal
expect "the Custom profile" "$(fields set 32746 Custom)" 0
kd_start -c
wait_for 5 started || fail "main loop did not start"

# shows_frame [SCALE]: the window shows the frame-buffer file as it is now,
# at scale 1 or, each pixel a square of four, at scale 2. The register may
# still be drawing: the file is read anew on each look.
shows_frame() {
  frame "$ROOT" "$ROOT/frame.png" || return 1
  if [ "${1:-1}" = 2 ]; then
    convert "$ROOT/frame.png" -filter point -resize 200% "$ROOT/frame2.png" && shows "$ROOT/frame2.png"
  else
    shows "$ROOT/frame.png"
  fi
}
panel_start "$ROOT" 1
wait_for 10 shows_frame ||
  fail "the window differs from the frame-buffer file in $(differing "$ROOT/shot.png" "$ROOT/frame.png") pixels"

# A PC key, typed into the window, reaches the ready screen: Backspace is its
# day/night key, which swaps the day colours of cleared records for the
# night colours, once a press. The window shows what the register draws.
# The pixel at X Y of the frame-buffer file as RRGGBB (bytes B, G, R, A),
# where the ready screen's background shows.
fb_pixel() { od -An -tx1 -j $((($2 * 800 + $1) * 4)) -N3 "$ROOT/dev/fb0" | awk '{ print toupper($3 $2 $1) }'; }
background_is() { [ "$(fb_pixel 10 420)" = "$1" ]; }
background_is E8E8E8 || fail "the ready screen is not shown by day (pixel $(fb_pixel 10 420))"
window=$(xdotool search --name "^KD7000 panel$" | head -n 1)
xdotool windowfocus --sync "$window" key BackSpace
wait_for 10 background_is 282828 || fail "Backspace did not reach the ready screen as its day/night key (pixel $(fb_pixel 10 420))"
wait_for 10 shows_frame || fail "the window does not show the night colours"
xdotool windowfocus --sync "$window" key BackSpace
wait_for 10 background_is E8E8E8 || fail "Backspace again did not bring the day back (pixel $(fb_pixel 10 420))"

# Twice the size: each pixel a square of four.
panel_start "$ROOT" 2
wait_for 10 shows_frame 2 ||
  fail "at scale 2 the window differs in $(differing "$ROOT/shot.png" "$ROOT/frame2.png") pixels"
kd_stop TERM 5
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
# The frame the register left, which the rest copies: it draws no more.
frame "$ROOT" "$ROOT/frame.png"

# A sandbox without a frame-buffer file or keypad simulator: the panel waits.
other=$ROOT/other
mkdir -p "$other"
sandbox_root "$other"
rm -f "$other/dev/fb0"
printf 7 >"$other/sys/class/backlight/backlight/brightness"
blank=$other/sys/class/graphics/fb0/blank
printf 0 >"$blank"
panel_start "$other" 1
window=$(xdotool search --name "^KD7000 panel$" | head -n 1)
xdotool windowfocus --sync "$window" key Return Up 5
convert -size 800x480 xc:black "$ROOT/black.png"
wait_for 10 shows "$ROOT/black.png" || fail "without a frame-buffer file the window is not black"
# Whether a short file is shown can only be judged once the panel has
# looked at it and drawn what it found. The panel reads the blank flag on
# each look, after the frame-buffer file and before it draws: with a FIFO in
# the flag's place, each write to it lets one look through. After three
# writes that follow the short file, a look has read the file and drawn, and
# the next one has begun.
mkfifo "$other/blank.fifo"
ln "$other/blank.fifo" "$other/blank.link"
mv "$other/blank.link" "$blank"
look() { timeout 60 sh -c 'printf "0\n" >"$1"' _ "$other/blank.fifo" || fail "the panel stopped looking: $(cat "$ROOT/panel.out")"; }
head -c 1000 "$ROOT/dev/fb0" >"$other/dev/fb0"
look
look
look
# The flag a file again, and a look that waits on the FIFO let through (a
# panel held there would never end): what a look drew from the short file
# stays until the file changes.
release_looks
panel_alive
shows "$ROOT/black.png" || fail "a short frame-buffer file was shown"
cp "$ROOT/dev/fb0" "$other/dev/fb0"
wait_for 10 shows "$ROOT/frame.png" || fail "the whole frame-buffer file did not appear"
truncate -s 100 "$other/dev/fb0"
wait_for 10 shows "$ROOT/black.png" || fail "a file cut short is still shown"
cp "$ROOT/dev/fb0" "$other/dev/fb0"
wait_for 10 shows "$ROOT/frame.png" || fail "the frame did not come back"

# The backlight dims the window; a blanked display is black.
printf 3 >"$other/sys/class/backlight/backlight/brightness"
# Each colour scaled by the light, 3 * 255 / 7 = 109 of 255, cut to whole
# steps.
convert "$ROOT/frame.png" -fx "floor(u*255*109/255)/255" -depth 8 "$ROOT/dim.png"
wait_for 10 shows "$ROOT/dim.png" ||
  fail "the backlight at 3 of 7 is not shown: $(differing "$ROOT/shot.png" "$ROOT/dim.png") pixels differ"
printf 1 >"$other/sys/class/graphics/fb0/blank"
wait_for 10 shows "$ROOT/black.png" || fail "a blanked display is not black"
panel_alive
stop_panel
echo "ok"
