#!/usr/bin/env bash
# The log setup pages, the data logs (77) and the message log (78), of the
# real register (the probe build, kd7000_probe) against the board simulator
# and a host computer on COM1, the keys only as keypad frames. Judged from
# outside: the probe's log and tree dumps, the running register's records,
# the logs under the sandbox root and the root's file system as `stat -f`
# sees it. One register run, the seal closed and the user's key entered
# (level 2), the I/O board's analog input a water sensor and the data logs
# written every second of a delivery:
# 1. the road: the main menu's Diagnostics row, Left to the message log
#    page, F4: the data logs as the default records have them (only the
#    transaction log ticked, 365 days); the footer's size, used and available
#    space and percentage are those of the root's file system, the bar's
#    cover starts at that share, the folder sizes are the sums of the
#    folders' plain files, and a file added to Trans_Log shows in its row;
# 2. the water log ticked: the start-time choice (Continuous), then its
#    retain days (30), written to the records;
# 3. Right: Messages unticked greys the categories, whose own settings stay;
# 4. a delivery the host runs writes water lines; the board stopped, the
#    errors (a category still ticked) go on being logged; the board gone, its
#    failed poll opens the seal: the register enters calibration mode once for
#    the whole outage (the calibration number advances by one) and the ready
#    screen opens the main menu over itself; with the board back the seal
#    closes and the menu stays over home;
# 5. from there, Messages ticked again (its retain days asked), Errors and
#    the water log unticked: a delivery writes no water line, and the stopped
#    board no error line.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/kd7000_host_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

DATA=LogSetupScreen0
MSG=LogSetupScreen1
WATER=$ROOT/root/Water_Log/Water_Log.log
# The dark part of the footer's bar: from x 657, 142 px wide.
BAR_LEFT=657
BAR_WIDTH=142

# log_rows SCREEN: the log rows of the last dump's page of that class, each
# "ITEM|caption|ticked|start|end|retain|size|usable" (ticked and usable 1 or
# 0), separated by ";".
log_rows() {
  awk -v screen="$1" '
    function text() { return match($0, /text="[^"]*"/) ? substr($0, RSTART + 6, RLENGTH - 7) : "" }
    /^  [^ ]/ { inside = $1 ~ ("(^|::)" screen "$"); next }
    !inside { next }
    /Widgets::LRListItem \(0,/ { match($0, /\(0,[0-9]+,/); item = int(substr($0, RSTART + 3, RLENGTH - 4) / 24); next }
    /Widgets::CheckBox/ { usable[item] = $0 ~ /\[[a-z ]*disabled/ ? 0 : 1; next }
    /"CheckImage"/ { ticked[item] = 1 }
    /"CaptionText"/ { caption[item] = text() }
    /"LeftValueText"/ { start[item] = text() }
    /"RightLabelText"/ { end[item] = text() }
    /"RightHeaderText"/ { retain[item] = text() }
    /"RightValueText"/ { size[item] = text() }
    END {
      for (i = 1; i < 16; i++) if (i in caption)
        printf "%s%d|%s|%d|%s|%s|%s|%s|%d", (n++ ? ";" : ""), i, caption[i], ticked[i], start[i], end[i], retain[i],
          size[i], usable[i]
    }' "$tree"
}
row() { log_rows "$1" | tr ';' '\n' | grep "^$2|"; }
rows_are() { dump && [ "$(log_rows "$1")" = "$2" ]; }
row_is() { dump && [ "$(row "$1" "$2")" = "$3" ]; }
HOME="53 DetailedPumpAndPrint top"
MENU_OVER_HOME="53 DetailedPumpAndPrint
82 MenuScreen top"
# to_data_logs: from the main menu the road to the data-log page.
to_data_logs() {
  open_diagnostics
  open_page left DiagScreen7
  open_page fn4 $DATA
}
# toggle SCREEN ROW TICKED: Ok on the row leaves its box TICKED (1 or 0).
ticked() { dump && [ "$(row "$1" "$2" | cut -d'|' -f3)" = "$3" ]; }
toggle() {
  down_to "$1" "$2"
  key ok
  wait_for 10 ticked "$1" "$2" "$3" || fail "Ok on row $2 of $1: $(row "$1" "$2")"
}
# stored DEFINITION FIELD: a setting of a log definition in the running
# register's records, "<rc> <text>".
stored() { live_get "$2" 32761 "$1"; }

# ---- The footer against the file system ----
# figures: size, used, available (KiB) and the used share of the root's file
# system as statvfs counts it (stat -f).
figures() {
  local s b f a used avail
  read -r s b f a < <(stat -f -c '%S %b %f %a' "$ROOT")
  used=$((s * (b - f) / 1024))
  avail=$((s * a / 1024))
  echo "$((s * b / 1024)) $used $avail $(((used * 100 + (used + avail) / 2) / (used + avail)))"
}
# footer: what the page shows, the same four numbers.
number_of() { text_of $DATA "$1" | cut -d' ' -f1; }
footer() { echo "$(number_of Text5) $(number_of Text6) $(number_of Text7) $(number_of PercentText)"; }
# near VALUE A B SLACK: VALUE lies within SLACK of the range from A to B.
near() {
  local lo=$2 hi=$3
  [ "$lo" -le "$hi" ] || { lo=$3; hi=$2; }
  [ "$1" -ge $((lo - $4)) ] && [ "$1" -le $((hi + $4)) ]
}
# footer_right: the footer shows the file system's size, and its used and
# available space as a look just before and one just after its dump saw
# them, give or take 1 % of the size (the other tests of a run write to the
# same disk between the page's look and ours); its percentage is the share
# of the figures it shows, and the bar's cover starts at that share.
footer_right() {
  local before after shown x size used avail percent b_size b_used b_avail a_used a_avail slack
  before=$(figures)
  dump
  after=$(figures)
  shown=$(footer)
  x=$(view $DATA LightPercentRectangle | sed -nE 's/.*\(([0-9-]+),.*/\1/p')
  FOOTER="shown '$shown', statvfs '$before' / '$after', cover at $x"
  read -r size used avail percent <<<"$shown"
  read -r b_size b_used b_avail _ <<<"$before"
  read -r _ a_used a_avail _ <<<"$after"
  [ -n "$percent" ] && [ "$size" = "$b_size" ] || return 1
  slack=$((size / 100))
  near "$used" "$b_used" "$a_used" $slack && near "$avail" "$b_avail" "$a_avail" $slack || return 1
  [ "$percent" = $(((used * 100 + (used + avail) / 2) / (used + avail))) ] || return 1
  [ "$x" = $((BAR_LEFT + BAR_WIDTH * percent / 100)) ]
}
# folder NAME: the bytes of the plain files directly in a log folder.
folder() { find "$ROOT/root/$1" -maxdepth 1 -type f -printf '%s\n' | awk '{ s += $1 } END { print s + 0 }'; }
# sizes_right: the data-log rows' sizes are the folders' sums.
sizes_right() {
  local item name want got
  dump
  for item in 1:dP_Log 2:Smart_Log 3:Trans_Log 4:Water_Log; do
    name=${item#*:}
    want=$(folder "$name")
    got=$(row $DATA "${item%%:*}" | cut -d'|' -f7)
    SIZES="$name: shown '$got', files $want"
    [ "$got" = "$want" ] || return 1
  done
}

# ---- The logs ----
# water_lines: the water log's lines, its opening line left out.
water_lines() { grep -vc 'initialized' "$WATER" 2>/dev/null || true; }
error_lines() { grep -c '\[ERROR\]' "$MESSAGES" 2>/dev/null || true; }
# delivery: a delivery the host starts, the board flowing; end_delivery: the
# host ends it.
delivery() {
  board flow 20 >/dev/null
  expect "the host's start" "$(host_command 0)" 00
  wait_for 30 flowing || fail "the delivery does not flow: state $(hex_word registerState)"
}
end_delivery() {
  local trans
  trans=$(folder Trans_Log)
  board flow 0 >/dev/null
  expect "the host's end" "$(host_command 2)" 00
  wait_for 30 bit_clear registerState $ACTIVE || fail "the delivery did not end: state $(hex_word registerState)"
  wait_for 30 eval '[ "$(folder Trans_Log)" -gt "$trans" ]' || fail "the delivery was not recorded"
  # The water log's line of a delivery's end follows its transaction line.
  passes_add_up 5
}
# The board stopped and started again, the link back.
board_back() {
  local n
  board_start
  n=$(last_n)
  polled() { [ -n "$(requests "select(.n > ${n:-0} and .request == \"get_delivery_values\") | .n" | sed -n 1p)" ]; }
  wait_for 60 polled || fail "the board is not polled again"
}

# The records: litres, no ticket, the user's key entered, the seal closed;
# the I/O board's analog input a water sensor; the data logs written every
# second of a delivery. No printer: the seal's changes owe no calibration
# ticket here (test_register_state holds that rule), and so no print a busy
# machine answers late can pause over the screens or hold calibration mode.
meter_records
expect "the records" "$(fields set 38 Litres 37 No 73 Unlocked 307 8 317 H2O 32672 1)" 0
expect "no printer" "$(fields set 32726 COM2 32727 "Not Used")" 0
fields seal
board_start
board flow 0 >/dev/null
run_register
echo "-- started ($SECONDS s)"
wait_for 20 stack_is "$HOME" || fail "the ready screen is not alone on top: $(on_stack)"

echo "== 1. ($SECONDS s) The road; the data logs and the footer"
open_page fn3 MenuScreen
to_data_logs
DEFAULTS="1|dP Gauge|0|Continuous||50 days|*|1;2|Smart Pump|0|Continuous||45 days|*|1;\
3|Transaction|1|Continuous||365 days|*|1;4|Water Detector|0|Continuous||50 days|*|1"
defaults() { dump && [ "$(log_rows $DATA | sed -E 's/\|[0-9]+\|([01])(;|$)/|*|\1\2/g')" = "$DEFAULTS" ]; }
wait_for 10 defaults || fail "the data logs: $(log_rows $DATA)"
expect "the selection" "$(selected_row $DATA)" 1
for b in Button4 Button5; do [ -n "$(view $DATA $b)" ] || fail "no $b at level 2"; done
wait_for 20 footer_right || fail "the footer: $FOOTER"
wait_for 20 sizes_right || fail "the folder sizes: $SIZES"
# A file added to the transactions shows in its row.
head -c 4321 /dev/zero >"$ROOT/root/Trans_Log/added.log"
wait_for 10 sizes_right || fail "the file added to Trans_Log: $SIZES"

echo "== 2. ($SECONDS s) The water log ticked: Continuous, 30 days"
down_to $DATA 4
key ok
choose Continuous
wait_for 20 top_is FieldEditScreen || fail "no retain editor after the start: $(tail -n 3 "$history")"
type_digits 30
key ok
wait_for 20 page_is $DATA || fail "the editors did not close to the page: $(on_stack)"
wait_for 10 row_is $DATA 4 "4|Water Detector|1|Continuous||30 days|$(folder Water_Log)|1" ||
  fail "the water log's row: $(row $DATA 4)"
expect "the water log enabled" "$(stored 12 32765)" "0 Yes"
expect "its retain days" "$(stored 12 32764)" "0 30"
expect "its start" "$(stored 12 32762)" "0 0"

echo "== 3. ($SECONDS s) Messages unticked"
open_page right $MSG
wait_for 10 row_is $MSG 1 "1|Messages|1|||90 days|$(folder Message_Log)|1" || fail "the message log's row: $(row $MSG 1)"
key ok
greyed() { dump && [ "$(log_rows $MSG | tr ';' '\n' | sed -n '2,11p' | cut -d'|' -f8 | sort -u)" = 0 ]; }
wait_for 10 greyed || fail "the categories are not greyed: $(log_rows $MSG)"
ticked $MSG 1 0 || fail "Messages still ticked: $(row $MSG 1)"
expect "the message log switched off" "$(stored 1 32765)" "0 No"
expect "the errors' own setting" "$(stored 2 32765)" "0 Yes"

echo "== 4. ($SECONDS s) Water lines; errors with Messages off"
key fn1
wait_for 20 top_is DetailedPumpAndPrint || fail "Home did not go home: $(tail -n 3 "$history")"
before=$(water_lines)
delivery
wait_for 30 eval '[ "$(water_lines)" -gt "$before" ]' || fail "no water line while the delivery flows"
end_delivery
wait_for 20 stack_is "$HOME" || fail "the delivery's end did not leave the ready screen alone: $(on_stack)"
during=$(water_lines)
errors=$(error_lines)
read -r _ calibration < <(live_get 50)
board_stop
wait_for 60 eval '[ "$(error_lines)" -gt "$errors" ]' || fail "no error line with Messages off and the board gone"
# The failed poll opened the seal: calibration mode, entered once.
wait_for 60 bit_set registerState $CALIBRATION || fail "no calibration mode with the board gone: $(hex_word registerState)"
bit_set status 0x800 || fail "calibration mode without the open seal: status $(hex_word status)"
wait_for 30 stack_is "$MENU_OVER_HOME" || fail "calibration mode did not open the main menu over home: $(on_stack)"
expect "the calibration number with the board gone" "$(live_get 50)" "0 $((calibration + 1))"
board_back
wait_for 60 bit_clear registerState $CALIBRATION || fail "calibration mode stays with the board back: $(hex_word registerState)"
expect "the calibration number with the board back" "$(live_get 50)" "0 $((calibration + 1))"
wait_for 30 stack_is "$MENU_OVER_HOME" || fail "the main menu does not stand over home: $(on_stack)"

echo "== 5. ($SECONDS s) Messages back; Errors and the water log off"
to_data_logs
open_page right $MSG
key ok
wait_for 20 top_is FieldEditScreen || fail "Messages ticked asked no retain days: $(tail -n 3 "$history")"
key ok
wait_for 20 page_is $MSG || fail "the retain editor did not close to the page: $(on_stack)"
expect "the message log on" "$(stored 1 32765)" "0 Yes"
toggle $MSG 2 0
expect "the errors off" "$(stored 2 32765)" "0 No"
page_is $MSG || fail "unticking Errors opened something: $(on_stack)"
open_page left $DATA
toggle $DATA 4 0
page_is $DATA || fail "unticking the water log opened something: $(on_stack)"
expect "the water log off" "$(stored 12 32765)" "0 No"
key fn1
wait_for 20 top_is DetailedPumpAndPrint || fail "Home did not go home: $(tail -n 3 "$history")"
delivery
end_delivery
expect "the water lines after the water log was unticked" "$(water_lines)" "$during"
errors=$(error_lines)
board_stop
passes_add_up 10
expect "the error lines with Errors unticked" "$(error_lines)" "$errors"
stop_register
echo "kd7000_log_setup: ok ($SECONDS s)"
