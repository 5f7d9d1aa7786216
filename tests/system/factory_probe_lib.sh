# Helpers of the system tests of the factory test menu (sourced after
# kd7000_lib.sh): kd7000 -c in its factory state, walked with keys from the
# keypad simulator and read back from its text console on the frame buffer
# (console_text), the fakebin log and the files under the root.

CONSOLE_TEXT=$QV_BINARY_DIR/tests/factory/console_text
config=$ROOT/root/Config/FactoryConfig
fakebin_log=$ROOT/var/log/fakebin.log

# The screen as text lines, or with each line's cell colours (top, left,
# text, foregrounds, backgrounds, tab-separated).
screen() { "$CONSOLE_TEXT" "$ROOT/dev/fb0"; }
colours() { "$CONSOLE_TEXT" --colours "$ROOT/dev/fb0"; }
# shows REGEX: a whole line of the screen matches.
shows() { screen | grep -qxE -- "$1"; }
# shows_text TEXT: a whole line of the screen is this text.
shows_text() { screen | grep -qxF -- "$1"; }
# regex TEXT: the text as an extended regular expression that matches it.
regex() { sed 's/[]$*.^\\(){}|+?[]/\\&/g' <<<"$1"; }
eval "lib_$(declare -f fail)"
fail() {
  echo "--- screen:" >&2
  screen >&2 || true
  echo "--- fakebin log:" >&2
  cat "$fakebin_log" >&2 || true
  lib_fail "$@"
}
# snapshot NAME: a PNG of the screen, kept in $QV_TEST_KEEP when it is set
# (named after the test script); prints its path.
snapshot() {
  convert -size 800x480 -depth 8 "bgra:$ROOT/dev/fb0" -alpha off "$ROOT/$1.png"
  [ -z "${QV_TEST_KEEP:-}" ] || cp "$ROOT/$1.png" "$QV_TEST_KEEP/$(basename "$0" .sh)_$1.png"
}

items=(
  "Run Automatic Tests."
  "Cal Hardware Clock Start."
  "Test Keypad."
  "Test Display."
  "Test Serial Ports."
  "Test W&M Switch."
  "Interface Board HW Test Terminal."
  "Test Ethernet."
  "Test WiFi."
  "Test CAN Bus."
  "Test USB Port."
  "Cal Hardware Clock Final."
  "Enable Application Functionality."
  "Reboot."
  "Enable Keypad Tester Functionality."
  "Enable CAN Bus Tester Functionality."
)
sd_items=(
  "Run Automatic Tests."
  "Run FTDI EEPROM Configuration Script."
  "Load eMMC with Production Firmware."
  "Enable Application Functionality."
  "Reboot."
  "Enable Keypad Tester Functionality."
  "Enable CAN Bus Tester Functionality."
)

# The highlighted item: the one menu line drawn on white.
highlighted() { colours | awk -F'\t' 'index($5, "7") { print substr($3, 8); exit }'; }
is_highlighted() { [ "$(highlighted)" = "$1" ]; }
# menu_is TITLE ITEM...: the whole screen is the menu with these item lines.
menu_is() {
  local title=$1
  shift
  [ "$(screen)" = "$(printf '%s\n' "$title" "$@" "Select Test:")" ]
}
# go_to ITEM [LIST]: moves the highlight to the item of the menu's list
# (the array named LIST, the sixteen items unless told).
go_to() {
  local -n list=${2:-items}
  local from=-1 to=-1 i now=
  # (a redraw may be under way: the highlight is there once it is done)
  wait_for 30 eval 'now=$(highlighted); [ -n "$now" ]' || fail "no item is highlighted"
  for i in "${!list[@]}"; do
    [ "${list[$i]}" = "$now" ] && from=$i
    [ "${list[$i]}" = "$1" ] && to=$i
  done
  [ "$from" -ge 0 ] && [ "$to" -ge 0 ] || fail "cannot go from '$now' to '$1'"
  while [ "$from" -lt "$to" ]; do key down; from=$((from + 1)); done
  while [ "$from" -gt "$to" ]; do key up; from=$((from - 1)); done
  wait_for 30 is_highlighted "$1" || fail "'$1' is not highlighted: '$(highlighted)'"
}
# status_is TEXT STATUS: a line "[STATUS] TEXT", STATUS PASS, FAIL or four
# blanks; status_colour TEXT STATUS: PASS in green, FAIL in red, blanks in
# white.
status_is() { shows "\[$2\] $(regex "$1")"; }
status_colour() {
  local digit
  case "$2" in PASS) digit=4 ;; FAIL) digit=2 ;; *) digit=7 ;; esac
  colours | awk -F'\t' -v t="[$2] $1" -v f="7$digit$digit$digit${digit}77" \
    '$3 == t && substr($4, 1, 7) == f { found = 1 } END { exit !found }'
}
expect_status() {
  wait_for 30 status_is "$1" "$2" || fail "'$1' does not show [$2]"
  wait_for 30 status_colour "$1" "$2" || fail "'$1': [$2] is not in its colour"
}
# yellow TEXT: a line of the screen is this text, yellow on black.
yellow() { colours | awk -F'\t' -v t="$1" '$3 == t && $4 ~ /^6+$/ && $5 ~ /^0+$/ { found = 1 } END { exit !found }'; }
fresh_screen() { truncate -s 0 "$ROOT/dev/fb0"; truncate -s $((800 * 480 * 4)) "$ROOT/dev/fb0"; }
stop_register() { kill -KILL "$KD_PID"; wait "$KD_PID" 2>/dev/null || true; KD_PID=; }

# fakebin_tools REGEX: the fakebin log's lines of the tools that match, in
# their order.
fakebin_tools() { grep -E -- "$1" "$fakebin_log" 2>/dev/null || true; }
# scenario TOOL LINE...: the answers of a fakebin tool from its next call
# on, a line a call (the last one holds for later calls).
scenario() {
  local tool=$1
  shift
  mkdir -p "$ROOT/var/lib/fakebin/scenario"
  printf '%s\n' "$@" >"$ROOT/var/lib/fakebin/scenario/$tool"
  rm -f "$ROOT/var/lib/fakebin/scenario/$tool.used"
}
