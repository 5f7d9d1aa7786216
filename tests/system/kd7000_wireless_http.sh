#!/usr/bin/env bash
# The register's wireless start and its HTTP file server, from outside: the
# real kd7000 in a sandbox root, in a network namespace of this test's own
# where a dummy eth0 holds 10.77.0.2 and wlan0 is absent. At start the fake
# Nimbrel is started, the host name, the WiFi pass phrase and eth0's address
# reach their fields; the file server answers curl on the port table's
# network file service port (8080) over loopback: its page and file list,
# every category's files byte for byte, uploads, and the requests it refuses.
if [ "${QV_TEST_NETNS:-0}" != 1 ]; then
  exec unshare --net -- env QV_TEST_NETNS=1 bash "$0" "$@"
fi
set -euo pipefail
ip link set lo up
{ ip link add eth0 type dummy 2>/dev/null || ip link add eth0 type veth peer name eth0peer; }
ip addr add 10.77.0.2/24 dev eth0
ip link set eth0 up
export KD_SHARED_NET=1
. "$(dirname "$0")/kd7000_lib.sh"

base=http://127.0.0.1:8080
NIMBREL_LOG=$ROOT/var/log/nimbrel.jsonl
status() { curl -s --path-as-is -o /dev/null -w '%{http_code}' "$@"; }

fields clear >/dev/null
fields poke eth0Service 3
printf 'Truck-17\n' >"$ROOT/etc/hostname"
printf 'ctrl_interface=/var/run/wpa_supplicant\nnetwork={\n ssid="Depot"\n psk="secret phrase"\n}\n' \
  >"$ROOT/etc/wpa_supplicant.conf"

# One file in each served folder, and names that need escaping.
declare -A folders=([Export]=/home/user/Export [Import]=/home/user/Import
  [QVRKxConfig]=/media/mmcblk1p1/QVRKxConfig [Audit_Log]=/root/Audit_Log [dP_Log]=/root/dP_Log
  [Flow_Log]=/root/Flow_Log [Message_Log]=/root/Message_Log [Smart_Log]=/root/Smart_Log
  [Trans_Log]=/root/Trans_Log [Water_Log]=/root/Water_Log)
size=0
for category in "${!folders[@]}"; do
  mkdir -p "$ROOT${folders[$category]}"
  head -c $((size * 4099 + 1)) /dev/urandom >"$ROOT${folders[$category]}/$category.bin"
  size=$((size + 37))
done
for name in 'q"uote.txt' 'less<than.txt' 'amp&er.txt'; do printf '%s' "$name" >"$ROOT/home/user/Export/$name"; done
printf 'root:x:0:0\n' >"$ROOT/etc/passwd"
mkdir -p "$ROOT/root/.ssh" "$ROOT/home/user/Export/folder"
printf 'KEY\n' >"$ROOT/root/.ssh/id_rsa"
ln -s "$ROOT/etc/passwd" "$ROOT/home/user/Export/passwd"

kd_start -c
wait_for 20 started || fail "the main loop did not start"
nimbrel_started() { jq -e -s 'map(select(.event == "start")) | length == 1 and .[0].argv == ["", ""]' \
  "$NIMBREL_LOG" >/dev/null 2>&1; }
wait_for 20 nimbrel_started || fail "the fake Nimbrel was not started as /root/Nimbrel with empty arguments"
serving() { [ "$(status "$base/")" = 200 ]; }
wait_for 20 serving || fail "no HTTP server on 8080"

page=$(curl -s "$base/")
grep -qF '<h2>QVRKxConfig</h2>' <<<"$page" || fail "the page lacks a category"
grep -qF '<li><a href="Export/amp%26er.txt">amp&amp;er.txt</a></li>' <<<"$page" || fail "a name is not escaped in the page"
curl -s "$base/api/files" | jq -e '.api.files.Export | has("q\"uote.txt") and has("less<than.txt") and has("amp&er.txt")' \
  >/dev/null || fail "the file list is not JSON with the names as they are"
[ "$(curl -s "$base/api/files/Trans_Log" | jq -c '.api.files | keys')" = '["Trans_Log"]' ] ||
  fail "the file list of one category holds others"
for category in "${!folders[@]}"; do
  curl -s -o "$ROOT/tmp/got.bin" "$base/$category/$category.bin"
  cmp -s "$ROOT/tmp/got.bin" "$ROOT${folders[$category]}/$category.bin" || fail "$category.bin is not served as it is"
done

# Uploads: configuration files to the card's folder, the rest to Import.
printf '{"a":1}' >"$ROOT/tmp/a.json"
[ "$(status -F category=Configuration -F "upload=@$ROOT/tmp/a.json;filename=new.json" "$base/")" = 200 ] ||
  fail "a configuration upload was refused"
cmp -s "$ROOT/tmp/a.json" "$ROOT/media/mmcblk1p1/QVRKxConfig/new.json" || fail "the configuration upload did not land"
[ "$(status -F category=Firmware -F "upload=@$ROOT/tmp/a.json;filename=pkg.deb" "$base/")" = 200 ] ||
  fail "a firmware upload was refused"
cmp -s "$ROOT/tmp/a.json" "$ROOT/home/user/Import/pkg.deb" || fail "the firmware upload did not land"
for name in '..' 'a/b' 'a\b' '../pkg.deb'; do
  [ "$(status -F category=Firmware -F "upload=@$ROOT/tmp/a.json;filename=$name" "$base/")" = 403 ] ||
    fail "an upload named '$name' was not refused"
done
head -c $((80 * 1024 * 1024)) /dev/zero >"$ROOT/tmp/big.bin"
# The server refuses the announced length before the body, answering curl's
# "Expect: 100-continue". curl sends the body anyway once it has waited a
# second, and a server that closes on a body it will not read may reset the
# connection before its answer is read: curl waits for the answer here.
[ "$(status --expect100-timeout 300 -H 'Expect: 100-continue' -F category=Firmware \
  -F "upload=@$ROOT/tmp/big.bin;filename=pkg.deb" "$base/")" = 413 ] ||
  fail "an upload over 64 MiB was not refused"
cmp -s "$ROOT/tmp/a.json" "$ROOT/home/user/Import/pkg.deb" || fail "a refused upload changed the old file"

# An upload cut off half-way keeps the old file, whether the client hangs up
# once the file is under way or as soon as its bytes are sent (its close then
# comes with the last bytes the server has still to read): the server ends
# the request, saying so on the console, and removes the temporary file.
uploading() { compgen -G "$ROOT/home/user/Import/.upload-*" >/dev/null; }
ended() {
  [ "$(console | grep -cxF "Upload of file \`/home/user/Import/pkg.deb' failed (incomplete or aborted), removing file.")" \
    = "$1" ]
}
for road in 1 2; do
  exec 3<>/dev/tcp/127.0.0.1/8080
  printf 'POST / HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; boundary=XyZ\r\nContent-Length: 9000000\r\n\r\n' >&3
  printf -- '--XyZ\r\nContent-Disposition: form-data; name="category"\r\n\r\nFirmware\r\n' >&3
  printf -- '--XyZ\r\nContent-Disposition: form-data; name="upload"; filename="pkg.deb"\r\n\r\n' >&3
  head -c 2000000 /dev/zero >&3
  if [ $road = 1 ]; then wait_for 20 uploading || fail "the cut upload never began"; fi
  exec 3>&-
  wait_for 20 ended $road || fail "the server did not end cut upload $road"
  wait_for 20 eval '! uploading' || fail "the cut upload's temporary file stayed"
  cmp -s "$ROOT/tmp/a.json" "$ROOT/home/user/Import/pkg.deb" || fail "a cut upload changed the old file"
done

long=$(printf 'n%.0s' $(seq 5000))
for path in /../etc/passwd //etc/passwd /%2e%2e/etc/passwd /.ssh/id_rsa /Config/FactoryConfig /Export/passwd \
  /Export/folder "/Export/$long"; do
  [ "$(status "$base$path")" = 404 ] || fail "GET ${path:0:40} was not refused with 404"
done

kd_stop TERM 10
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
[ "$(fields get 32710)" = "0 Truck-17" ] || fail "the network name reads '$(fields get 32710)'"
[ "$(fields get 32711)" = "0 secret phrase" ] || fail "the pass phrase reads '$(fields get 32711)'"
[ "$(fields get 32662)" = "0 10.77.0.2" ] || fail "the Ethernet address reads '$(fields get 32662)'"
echo ok
