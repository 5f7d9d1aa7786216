#!/usr/bin/env bash
# The about screen of the real register against the board simulator and a
# real MariaDB server. The probe build (kd7000_probe) opens it as the
# software-update and diagnostics pages do on F5. It shows the I/O board's
# version as the board reports it and its checksum, the program's version,
# the operating system's name and the database server's SELECT VERSION() (up
# to its first '-'); with the server out of reach, its next opening says
# "Not Installed". The program's checksum is the CRC-32 of the very file that
# runs, the operating system's that of the root's os-release, both as Python's
# zlib computes them here. F3 from the keypad closes it.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

db_link
# The seal closed: no calibration mode opens the main menu over the ready
# screen.
fields clear
fields poke status 0
fields seal

# dump: the visible view tree now, into $tree.
dump() {
  rm -f "$tree"
  probe dump
  wait_for 10 test -e "$tree" || fail "the probe wrote no tree"
}
# shown NAME: the text of the view NAME in the last dump (a text field's text
# is in its Text view, on the line after it).
shown() {
  grep -A1 -F "\"$1\" (" "$tree" | grep -o 'text="[^"]*"' | head -n 1 | sed -e 's/^text="//' -e 's/"$//'
}
# The pixel at X Y of the frame-buffer file as RRGGBB (bytes B, G, R, A).
fb_pixel() { od -An -tx1 -j $((($2 * 800 + $1) * 4)) -N3 "$ROOT/dev/fb0" | awk '{ print toupper($3 $2 $1) }'; }
about_drawn() { [ "$(fb_pixel 400 100)" = E8E8E8 ] && [ "$(fb_pixel 700 460)" = 323232 ]; }
# The ready screen's day background where no field or key is drawn.
ready_drawn() { [ "$(fb_pixel 10 420)" = E8E8E8 ]; }
# rows_read: the focus gain has filled the database row.
rows_read() { dump && [ "$(shown KxMariaDBVersionTitle)" = "Database version: " ]; }

kd_start -c
wait_for 30 started || fail "the main loop did not start"

echo "== the about screen with the database reachable"
probe about
wait_for 20 top_is AboutScreen || fail "the about screen did not open: $(cat "$history" 2>/dev/null)"
wait_for 20 rows_read || fail "the about screen's rows were not read: $(cat "$tree")"
wait_for 20 about_drawn || fail "the about screen is not drawn ($(fb_pixel 400 100) $(fb_pixel 700 460))"
board_version=$(board get 283 | sed -e 's/^ok //' | jq -r '.')
[ -n "$board_version" ] && [ "$board_version" != null ] || fail "the board simulator reports no version"
# The version row is bound to a field the board poller reads while the
# screen has the focus: it shows the board's answer once the poll is back.
board_version_shown() { dump && [ "$(shown IOBoardVersion)" = "$board_version" ]; }
wait_for 20 board_version_shown ||
  fail "I/O board version: '$(shown IOBoardVersion)', expected '$board_version'"
[[ "$(shown IOBoardCRCText)" =~ ^Checksum:\ [0-9A-F]{32}$ ]] || fail "I/O board checksum: '$(shown IOBoardCRCText)'"
expect "register version" "$(shown QVRKxVersion)" "KD7000 v1.19.00"
expect "operating system" "$(shown LinuxTitle)" "$(uname -o)"
crc32() { python3 -c 'import sys, zlib; print("%08X" % zlib.crc32(open(sys.argv[1], "rb").read()))' "$1"; }
expect "program checksum" "$(shown QVRKxCRCText)" "Checksum: $(crc32 "$KD7000")"
expect "operating system checksum" "$(shown LinuxCRCText)" "Checksum: $(crc32 "$ROOT/etc/os-release")"
server_version=$(sql -e "SELECT VERSION()")
expect "database version" "$(shown KxMariaDBVersion)" "${server_version%%-*}"
# No sensor board is configured: its rows stay hidden.
grep -qF '"SondrixTitle"' "$tree" && fail "the sensor-board rows are shown without a sensor board"
convert -size 800x480 -depth 8 "bgra:$ROOT/dev/fb0" "$ROOT/about.png" || fail "the frame-buffer file does not convert"
[ -n "${QV_TEST_KEEP:-}" ] && cp "$ROOT/about.png" "$QV_TEST_KEEP/kd7000_about.png"

echo "== F3 closes it"
key fn3
wait_for 20 top_is DetailedPumpAndPrint || fail "F3 did not close the about screen"
wait_for 20 ready_drawn || fail "the ready screen is not drawn again"

echo "== the database out of reach"
mv "$sock" "$sock.away"
probe about
wait_for 20 top_is AboutScreen || fail "the about screen did not open again"
wait_for 20 rows_read || fail "the about screen's rows were not read again: $(cat "$tree")"
expect "database version without a server" "$(shown KxMariaDBVersion)" "Not Installed"
mv "$sock.away" "$sock"
key fn3
wait_for 20 top_is DetailedPumpAndPrint || fail "F3 did not close the second about screen"
kd_stop TERM 20
echo "kd7000_about: ok"
