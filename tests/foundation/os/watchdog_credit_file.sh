#!/usr/bin/env bash
# The watchdog credit file seen from outside: od shows what the module wrote,
# and flock(1) plays the other program holding the lock.
set -euo pipefail
tool=$1
root=$(mktemp -d /tmp/qvroot.XXXXXX)
holder=
release() {
  if [ -n "$holder" ]; then
    pkill -P "$holder" 2>/dev/null || true
    kill "$holder" 2>/dev/null || true
    wait "$holder" 2>/dev/null || true
  fi
  holder=
}
trap 'release; rm -rf "$root"' EXIT
"$QV_SOURCE_DIR/sim/sandbox" "$root" >/dev/null
export QV_ROOT=$root
credit=$root/mnt/ramdisk/Watchdog
lock=$root/mnt/ramdisk/WDTLock
fails=0

stored() { od -An -tu4 "$credit" | tr -d ' \n'; }
check() { # what expected actual
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected '$2', got '$3'"; fails=$((fails + 1)); fi
}
put() { printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)))" > "$credit"; }

# restart writes whatever is stored; the file holds exactly 4 bytes.
check "restart result" 1 "$("$tool" restart 5000)"
check "restart value" 5000 "$(stored)"
check "credit file size" 4 "$(stat -c %s "$credit")"

# kick: the first call of a process always writes, later calls only raise.
put 240000
check "first kick lowers" "1 1" "$("$tool" kick 5000 kick 4000 | tr '\n' ' ' | sed 's/ $//')"
check "after first kick" 5000 "$(stored)"
put 3000
check "later kick raises" "1 1" "$("$tool" kick 1000 kick 5000 | tr '\n' ' ' | sed 's/ $//')"
check "after raise" 5000 "$(stored)"
check "kick 240000 then restart 5000" "1 1" "$("$tool" kick 240000 restart 5000 | tr '\n' ' ' | sed 's/ $//')"
check "restart wins" 5000 "$(stored)"

# update lowers, not below 0.
for pair in 5000:0 4999:0 12000:7000; do
  put "${pair%%:*}"
  "$tool" update 5000 >/dev/null
  check "update 5000 from ${pair%%:*}" "${pair##*:}" "$(stored)"
done

# A credit file of 2 bytes counts as 0.
printf '\x10\x27' > "$credit"
check "read of 2 bytes" 0 "$("$tool" read)"
"$tool" update 5000 >/dev/null
check "update of 2 bytes" 0 "$(stored)"
check "update rewrites 4 bytes" 4 "$(stat -c %s "$credit")"

# A missing credit file reads 5000 and is not created by a read.
rm -f "$credit"
check "read of a missing file" 5000 "$("$tool" read)"
check "read creates nothing" no "$([ -e "$credit" ] && echo yes || echo no)"

# Another process holds the lock: every call gives up after a short retry
# and changes nothing.
put 7000
flock -x "$lock" sleep 600 >/dev/null 2>&1 &
holder=$!
# Wait until the other process really holds the lock.
for _ in $(seq 100); do flock -n "$lock" true || break; sleep 0.05; done
check "held lock: kick" 0 "$("$tool" kick 9000)"
check "held lock: restart" 0 "$("$tool" restart 1)"
check "held lock: update" 0 "$("$tool" update 5000)"
check "held lock: read" 5000 "$("$tool" read)"
check "held lock: credit unchanged" 7000 "$(stored)"
# A call that waited for the lock would return only when the holder ends (it
# holds the lock for ten minutes): the holder still running shows that every
# call gave up on its own.
check "held lock: calls give up" yes "$(kill -0 "$holder" 2>/dev/null && echo yes || echo no)"

release
[ $fails -eq 0 ]
