#!/usr/bin/env bash
# The FTP page (113) of the real register (the probe build, kd7000_probe) and
# the upload its Transmit key starts, against an SFTP server on loopback
# (OpenSSH's sshd with its own configuration and keys, in a network namespace
# of this test's own that the register shares), the keys only as keypad
# frames. Judged from outside: the probe's tree dumps, the message log, the
# export folder and the server's folder. One register run, with the FTP
# service on the first Ethernet port and no other network port in use, the
# seal closed, the message log's software category on, an export file
# waiting:
# 1. the main menu's wireless row opens 113; its rows show the user name
#    (empty), the password as one mask character per character and the
#    destination;
# 2. Transmit with the empty user name: the message log's "settings
#    incomplete" line and the error screen that says so over the page, which
#    its Ok closes back to the page; the export file stays and the server
#    gets nothing;
# 3. the user name written (as its editor writes it), Transmit twice in a
#    row: the server's file holds the export exactly once, the local file is
#    gone, one upload succeeded and the second found nothing to send.
if [ "${QV_TEST_NETNS:-0}" != 1 ]; then
  exec unshare --net -- env QV_TEST_NETNS=1 bash "$0" "$@"
fi
set -euo pipefail
ip link set lo up
export KD_SHARED_NET=1
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

READY="53 DetailedPumpAndPrint"
PEER=$ROOT/peer
FOLDER=$ROOT/up
PORT=2222
USER_NAME=$(id -un)
DESTINATION=127.0.0.1:$PORT$FOLDER
PASSWORD=s3cr3t!x
EXPORT=$ROOT/home/user/Export/KxTransaction.json
MESSAGES=$ROOT/root/Message_Log/Message_Log.log
SALE='{"KxTransaction":{"SaleNumber":41,"GrossQty":"1250.0"}}'

# ---- The SFTP server ----
SSHD_PID=
sshd_stop() {
  if [ -n "$SSHD_PID" ]; then kill "$SSHD_PID" 2>/dev/null || true; wait "$SSHD_PID" 2>/dev/null || true; fi
  SSHD_PID=
}
trap 'sshd_stop; cleanup' EXIT
mkdir -p "$PEER" "$FOLDER" "$ROOT/root/.ssh" "$(dirname "$EXPORT")"
ssh-keygen -q -t ecdsa -N '' -f "$PEER/host_key"
# The register's key: RSA in PEM form, which its transfer library reads.
ssh-keygen -q -t rsa -b 2048 -m PEM -N '' -f "$ROOT/root/.ssh/id_rsa"
cp "$ROOT/root/.ssh/id_rsa.pub" "$PEER/authorized_keys"
echo "[127.0.0.1]:$PORT $(cut -d' ' -f1,2 "$PEER/host_key.pub")" >"$ROOT/root/.ssh/known_hosts"
cat >"$PEER/sshd_config" <<EOF
Port $PORT
ListenAddress 127.0.0.1
HostKey $PEER/host_key
PidFile $PEER/sshd.pid
AuthorizedKeysFile $PEER/authorized_keys
StrictModes no
UsePAM no
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
PubkeyAcceptedAlgorithms +ssh-rsa
Subsystem sftp internal-sftp
EOF
# A private /run for its privilege-separation folder: nothing of the
# machine's own ssh set-up is read or changed. The machine's mount, not the
# sandbox's stand-in.
unshare -m sh -c "/usr/bin/mount -t tmpfs tmpfs /run && mkdir -p /run/sshd && exec /usr/sbin/sshd -D -e -f $PEER/sshd_config" \
  >"$PEER/sshd.log" 2>&1 7>&- &
SSHD_PID=$!
listening() { (exec 3<>/dev/tcp/127.0.0.1/$PORT) 2>/dev/null; }
wait_for 20 listening || fail "sshd did not start: $(cat "$PEER/sshd.log")"

# ---- The register ----
# The FTP service on ETH0 alone (the cleared records give it to WF1), the
# settings without a user name, the seal closed; a transaction exported.
fields clear >/dev/null
fields port 7 0 || fail "WF1 kept its service"
fields port 8 6 || fail "ETH0 did not take the FTP service"
expect "the settings" "$(fields set 32719 '' 32720 "$PASSWORD" 32721 "$DESTINATION" 32722 JSON)" 0
# The upload writes its lines in the message log's software category.
expect "the software category logged" "$(fields set 32761 5 32765 Yes)" 0
fields seal >/dev/null
printf '%s\n' "$SALE" >"$EXPORT"
board_start
kd_start -c
wait_for 20 started || fail "the main loop did not start"
wait_for 20 top_is DetailedPumpAndPrint || fail "the ready screen is not on top: $(cat "$history" 2>/dev/null)"

# The register's upload thread, seen from outside.
uploading() { grep -qx FTP /proc/"$KD_PID"/task/*/comm 2>/dev/null; }
# lines TEXT: the message log's lines holding TEXT.
lines() { grep -cF -- "$1" "$MESSAGES" 2>/dev/null || true; }
lines_are() { [ "$(lines "$1")" = "$2" ]; }

echo "== 1. the wireless row opens the FTP page"
menu_choose "Wireless connectivity"
wait_for 20 page_is WirelessScreen3 || fail "the wireless row did not open the FTP page: $(on_stack)"
expect "the stack" "$(on_stack)" "$READY
113 WirelessScreen3 top"
expect "the rows" "$(rows_of WirelessScreen3 | cut -d'|' -f1-4)" \
  "*FTP user name:=|FTP password:=********|FTP URL:=$DESTINATION|="

echo "== 2. Transmit without a user name"
incomplete="FTP settings incomplete. Check user name and IP address. user: '', IP: '$DESTINATION'"
key fn5
wait_for 60 lines_are "$incomplete" 1 || fail "no incomplete-settings line: $(tail -n 5 "$MESSAGES")"
wait_for 60 eval '! uploading' || fail "the upload thread did not end"
stack_is "$READY
113 WirelessScreen3
7 ErrorScreen top" || fail "no error screen over the page: $(on_stack)"
expect "the error" "$(text_of ErrorScreen InfoText)" \
  "$(grep -o 'QVR_TEXT(FTPSettingsIncomplete, u"[^"]*"' "$QV_SOURCE_DIR/src/gui/texts/texts_en.inc" | sed -e 's/^.*u"//' -e 's/"$//')"
key fn5
wait_for 20 eval 'stack_is "$READY
113 WirelessScreen3 top"' || fail "Ok did not close the error back to the page: $(on_stack)"
expect "the export kept" "$(cat "$EXPORT")" "$SALE"
expect "the server's folder" "$(ls -A "$FOLDER")" ""

echo "== 3. the user name set, Transmit twice in a row"
probe set 32719 "$USER_NAME"
user_shown() { dump && [ "$(row_of WirelessScreen3 0)" = "FTP user name:=$USER_NAME" ]; }
wait_for 20 user_shown || fail "the user name is not shown: $(rows_of WirelessScreen3)"
key fn5
key fn5
sent="Successfully sent CompTran via FTP"
nothing="Could not open '/home/user/Export/KxTransaction.json'."
wait_for 120 lines_are "$sent" 1 ||
  fail "$(lines "$sent") uploads succeeded, not 1: $(grep -F -e FTP -e CompTran "$MESSAGES" | tail -n 8); sshd: $(tail -n 5 "$PEER/sshd.log")"
# The second Transmit made one more run, which found nothing left to send.
wait_for 120 lines_are "$nothing" 1 || fail "the second Transmit did not run once: $(tail -n 8 "$MESSAGES")"
wait_for 60 eval '! uploading' || fail "the upload thread did not end"
expect "the server's file" "$(cat "$FOLDER/KxTransaction.json")" "$SALE"
[ ! -e "$EXPORT" ] || fail "the export file is still there"
expect "the export folder" "$(ls -A "$(dirname "$EXPORT")")" ""
expect "the uploads that succeeded" "$(lines "$sent")" 1
expect "the failed uploads" "$(lines 'Could not send CompTran via FTP')" 0
stack_is "$READY
113 WirelessScreen3 top" || fail "the page did not stay: $(on_stack)"
echo "PASS"
