#!/usr/bin/env bash
# The log copy selection (79), the log copy page (81) and the log delete page
# (80) of the real register (the probe build, kd7000_probe) against the
# board simulator, the keys only as keypad frames, a USB stick played by
# $ROOT/dev/sda1 through the sandbox's mount tools, the copies and removals
# made by the real cp and rm. Judged from outside: the probe's log and tree
# dumps, the folders under the root and on the stick, the message log. One
# register run, the seal open (level 3) and the user's key entered (level 2
# once the seal is closed):
# 1. the road: the main menu's Diagnostics row, Left to the message log
#    page, F4 the log setup page, F5 the copy selection: the six folders,
#    all ticked;
# 2. the messages and the water detector's log unticked by keys, F5: the
#    copy page with the USB stick chosen; Ok: the loading dialog without a
#    percentage, message 14, and the stick's Export holds the four folders
#    chosen and no other (the transactions and the audit trail equal to the
#    register's, diff -r; the loggers' files as they were when copied, their
#    loggers writing on since);
# 3. the stick gone: the mount refused, message 15, the logs started again;
# 4. the seal closed (level 2, the USB row still chosen): Ok copies nothing;
# 5. F4 on the log setup page: the delete page, five folders, no audit
#    trail; the water detector's log unticked, F5, the question, Yes:
#    message 16, the chosen folders' files gone, the water detector's log
#    and the audit trail kept; No deletes nothing; an rm that fails:
#    message 17, nothing more removed.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

STICK=$ROOT/dev/sda1
LOGS=$ROOT/root
COPY_ROWS="1|Audit trail|1;2|Messages|1;3|dP Gauge|1;4|Smart Pump|1;5|Transaction|1;6|Water Detector|1"
DELETE_ROWS="1|Messages|1;2|dP Gauge|1;3|Smart Pump|1;4|Transaction|1;5|Water Detector|1"

# seen LINE: the line is in the probe's log after the mark.
from=0
mark() { from=$(wc -l <"$history"); }
seen() { tail -n +$((from + 1)) "$history" 2>/dev/null | holds -xF -- "$1"; }
# folder_rows SCREEN: the folder rows of the last dump's page of that class,
# "ITEM|caption|ticked" (1 or 0) each, separated by ";".
folder_rows() {
  awk -v screen="$1" '
    /^  [^ ]/ { inside = $1 ~ ("(^|::)" screen "$"); next }
    !inside { next }
    /Widgets::LRListItem \(0,/ { match($0, /\(0,[0-9]+,/); item = int(substr($0, RSTART + 3, RLENGTH - 4) / 24); next }
    /"CheckImage"/ { ticked[item] = 1 }
    /"CaptionText"/ && match($0, /text="[^"]*"/) { caption[item] = substr($0, RSTART + 6, RLENGTH - 7) }
    END { for (i = 0; i < 16; i++) if (i in caption) printf "%s%d|%s|%d", (n++ ? ";" : ""), i, caption[i], ticked[i] }
  ' "$tree"
}
rows_are() { dump && [ "$(folder_rows "$1")" = "$2" ]; }
# untick SCREEN ROW: the row's box cleared by Ok.
cleared() { dump && folder_rows "$1" | tr ';' '\n' | holds "^$2|.*|0$"; }
untick() {
  down_to "$1" "$2"
  key ok
  wait_for 10 cleared "$1" "$2" || fail "Ok did not clear row $2 of $1: $(folder_rows "$1")"
}
back_to_setup() {
  key ok
  wait_for 20 page_is LogSetupScreen0 || fail "the message box did not close to the log setup page: $(on_stack)"
}
# A file in each log folder; marked FOLDER: it is still there.
# (A deleted folder that no logger makes again is made here.)
mark_folders() {
  for f in Trans_Log Message_Log Audit_Log Water_Log Smart_Log dP_Log; do
    mkdir -p "$LOGS/$f"
    echo "$f" >"$LOGS/$f/marked.txt"
  done
}
marked() { [ -e "$LOGS/$1/marked.txt" ]; }
starts() { grep -c "Log Message_Log initialized" "$LOGS/Message_Log/Message_Log.log" || true; }

# An rm that refuses the transactions' folder while $REFUSE is there, as a
# file system that went read-only would; any other rm is the real one.
REFUSE=$ROOT/var/run/rm_refuses
mkdir -p "$ROOT/test-tools"
cat >"$ROOT/test-tools/rm" <<EOF
#!/bin/sh
if [ -e "$REFUSE" ]; then
  case "\$*" in *Trans_Log*) echo "rm: cannot remove 'Trans_Log': Read-only file system" >&2; exit 1 ;; esac
fi
exec /bin/rm "\$@"
EOF
chmod +x "$ROOT/test-tools/rm"
export PATH=$ROOT/test-tools:$PATH

fields clear >/dev/null
expect "the user's key entered" "$(fields set 73 Unlocked)" 0
fields seal
board_start
board status 0x800 >/dev/null
mkdir -p "$STICK"
echo " Sale 1 " >"$LOGS/Trans_Log/$(date +%Y%m%d)_101010_000001_Trans_Log.log"
echo "25/01/01 10:00:00 Field 1, 1, 2" >"$LOGS/Audit_Log/Audit_Log.log"
kd_start -c
wait_for 30 started || fail "the main loop did not start"
wait_for 20 top_is MenuScreen || fail "the open seal did not open the main menu: $(tail -n 3 "$history")"

echo "== 1. ($SECONDS s) The road to the copy selection"
open_diagnostics
open_page left DiagScreen7
open_page fn4 LogSetupScreen0
open_page fn5 LogSetupScreen2
wait_for 10 rows_are LogSetupScreen2 "$COPY_ROWS" || fail "the copy selection's rows: $(folder_rows LogSetupScreen2)"
# The page selects its first folder once it has its rows.
wait_for 20 eval 'dump && [ "$(selected_row LogSetupScreen2)" = 1 ]' || fail "row $(selected_row LogSetupScreen2) selected, not the first folder"

echo "== 2. ($SECONDS s) Four folders copied to the stick"
untick LogSetupScreen2 2
untick LogSetupScreen2 6
open_page fn5 LogSetupScreen4
wait_for 20 eval 'dump && [ "$(selected_row LogSetupScreen4)" = 1 ]' || fail "the USB row is not chosen: $(rows_of LogSetupScreen4)"
mark
key ok
wait_for 120 seen "ConfirmationScreen 14" || fail "the copy did not end with message 14: $(tail -n 5 "$history")"
seen 'LoadingScreen "Exporting to the USB drive, please wait..." -' ||
  fail "no copy under the loading dialog without a percentage: $(tail -n +$((from + 1)) "$history")"
dump
on_stack | holds LogSetupScreen4 && fail "the copy page stayed: $(on_stack)"
expect "the folders on the stick" "$(LC_ALL=C ls "$STICK/Export" | tr '\n' ' ')" "Audit_Log Smart_Log Trans_Log dP_Log "
for f in Trans_Log Audit_Log; do
  diff -r "$LOGS/$f" "$STICK/Export/$f" >&2 || fail "$f on the stick differs from the register's"
done
# The loggers' files as they were when copied: their loggers, started again
# after the copy, have only written on.
for f in "$STICK"/Export/{Smart_Log,dP_Log}/*; do
  live=$LOGS/${f#"$STICK/Export/"}
  cmp -s -n "$(stat -c %s "$f")" "$f" "$live" || fail "$f is not what the register held"
done
back_to_setup

echo "== 3. ($SECONDS s) The stick gone: the mount refused"
mv "$STICK" "$STICK.away"
before=$(starts)
open_page fn5 LogSetupScreen2
wait_for 10 rows_are LogSetupScreen2 "$COPY_ROWS" || fail "the copy selection did not open anew: $(folder_rows LogSetupScreen2)"
open_page fn5 LogSetupScreen4
mark
key ok
wait_for 120 seen "ConfirmationScreen 15" || fail "the refused mount did not end with message 15: $(tail -n 5 "$history")"
wait_for 10 eval '[ "$(starts)" -gt "$before" ]' || fail "the message log did not start again"
[ -e "$ROOT/media/sda1/Export" ] && fail "an Export folder without a stick"
back_to_setup
mv "$STICK.away" "$STICK"
rm -rf "$STICK/Export"

echo "== 4. ($SECONDS s) The seal closed: Ok copies nothing"
open_page fn5 LogSetupScreen2
open_page fn5 LogSetupScreen4
wait_for 20 eval 'dump && [ "$(selected_row LogSetupScreen4)" = 1 ]' || fail "the USB row is not chosen: $(rows_of LogSetupScreen4)"
board status 0 >/dev/null
wait_for 20 bit_clear registerState 0x80000000 || fail "the register stayed in calibration mode"
mark
key ok
open_page fn3 LogSetupScreen0
seen 'LoadingScreen "Exporting to the USB drive, please wait..." -' && fail "a copy started with the seal closed"
[ -e "$STICK/Export" ] && fail "something was copied with the seal closed"

echo "== 5. ($SECONDS s) The delete page: Yes, No, an rm that fails"
mark_folders
open_page fn4 LogSetupScreen3
wait_for 10 rows_are LogSetupScreen3 "$DELETE_ROWS" || fail "the delete page's rows: $(folder_rows LogSetupScreen3)"
untick LogSetupScreen3 5
mark
key fn5
wait_for 20 top_is "ConfirmationScreen 18" || fail "F5 did not ask: $(tail -n 3 "$history")"
key ok
wait_for 120 seen "ConfirmationScreen 16" || fail "the deletion did not end with message 16: $(tail -n 5 "$history")"
seen 'LoadingScreen "Deleting the logs, please wait..." -' || fail "no deletion under the loading dialog"
for f in Trans_Log Message_Log Smart_Log dP_Log; do marked "$f" && fail "$f was not deleted"; done
marked Water_Log || fail "the water detector's log, unticked, was deleted"
marked Audit_Log || fail "the audit trail was deleted"
back_to_setup

mark_folders
open_page fn4 LogSetupScreen3
mark
key fn5
wait_for 20 top_is "ConfirmationScreen 18" || fail "F5 did not ask: $(tail -n 3 "$history")"
key fn1
wait_for 20 page_is LogSetupScreen0 || fail "No did not return to the log setup page: $(on_stack)"
seen 'LoadingScreen "Deleting the logs, please wait..." -' && fail "No started a deletion"
for f in Trans_Log Message_Log Audit_Log Water_Log Smart_Log dP_Log; do marked "$f" || fail "No deleted $f"; done

touch "$REFUSE"
open_page fn4 LogSetupScreen3
mark
key fn5
wait_for 20 top_is "ConfirmationScreen 18" || fail "F5 did not ask: $(tail -n 3 "$history")"
key ok
wait_for 120 seen "ConfirmationScreen 17" || fail "a refused removal did not end with message 17: $(tail -n 5 "$history")"
# The transactions come first: the job stopped there, and removed nothing.
for f in Trans_Log Message_Log Water_Log Smart_Log dP_Log; do marked "$f" || fail "$f was deleted after the failure"; done
back_to_setup

kd_stop TERM 20
echo "kd7000_log_copy: ok ($SECONDS s)"
