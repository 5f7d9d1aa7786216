#!/usr/bin/env bash
# The logs at start-up: the message log opens with its line in the
# rotating-log pattern, the audit log is trimmed to its last 1000 lines with
# the whole log kept as Audit_Log.bak and a matching sidecar, and transaction
# log files older than the 365 retained days are deleted.
. "$(dirname "$0")/kd7000_lib.sh"

audit=$ROOT/root/Audit_Log
for i in $(seq 1 1001); do echo "25/01/01 10:00:00 Field $i, 1, 2"; done >"$audit/Audit_Log.log"

trans=$ROOT/root/Trans_Log
kept=$(date -d "-365 days" +%Y%m%d)_101010_000041_Trans_Log.log
gone=$(date -d "-366 days" +%Y%m%d)_101010_000040_Trans_Log.log
for f in "$kept" "$gone" "20251399_000000_000001_Trans_Log.log" "notes.txt" "short"; do
  echo " Sale 1 " >"$trans/$f"
done
mkdir "$trans/19990101_folder"

# Sound records: the purge takes the transaction log's retain days from them.
fields clear >/dev/null

kd_start -c
wait_for 5 started || fail "main loop did not start"

grep -Eq "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2},[0-9]{3} \[[^]]+\] INFO  Message_Log - Log Message_Log initialized$" \
  "$ROOT/root/Message_Log/Message_Log.log" || fail "message log not opened in its pattern"
for name in Smart_Log Water_Log dP_Log; do
  grep -q "Log $name initialized" "$ROOT/root/$name/$name.log" || fail "$name not opened"
done

[ "$(wc -l <"$audit/Audit_Log.log")" = 1000 ] || fail "audit log not trimmed to 1000 lines"
[ "$(head -1 "$audit/Audit_Log.log")" = "25/01/01 10:00:00 Field 2, 1, 2" ] || fail "trim kept the wrong lines"
[ "$(wc -l <"$audit/Audit_Log.bak")" = 1001 ] || fail "Audit_Log.bak does not hold the whole old log"
md5sum -c --status "$audit/Audit_Log.md5" || fail "audit sidecar does not match"

[ -e "$trans/$kept" ] || fail "a file of 365 days ago was deleted"
[ -e "$trans/$gone" ] && fail "a file of 366 days ago was kept"
for f in 20251399_000000_000001_Trans_Log.log notes.txt short 19990101_folder; do
  [ -e "$trans/$f" ] || fail "$f was deleted"
done

kd_stop TERM 5
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
echo ok
