#!/usr/bin/env bash
# Fields across restarts, seen from outside: fields_tool runs once per start
# in a sandbox root; a changed field must read back after the next start, and
# a damaged record must read its defaults with result 50 and leave the
# register in calibration mode.
set -euo pipefail
tool=$1
root=$(mktemp -d /tmp/qvroot.XXXXXX)
trap 'rm -rf "$root"' EXIT
"$QV_SOURCE_DIR/sim/sandbox" "$root" >/dev/null
export QV_ROOT=$root
flash=$root/var/ramdisk-backup/QVRKxCal.bin
fails=0
check() { # what expected actual
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected '$2', got '$3'"; fails=$((fails + 1)); fi
}

"$tool" clear
check "default after Clear All" "0 95" "$("$tool" get 32756)"
check "write" "0" "$("$tool" set 32756 42)"
check "read after restart" "0 42" "$("$tool" get 32756)"
check "text field after restart" "0" "$("$tool" set 32710 depot-7)"
check "text read after restart" "0 depot-7" "$("$tool" get 32710)"
check "list field by its text" "0" "$("$tool" set 32722 csv)"
check "list read after restart" "0 CSV" "$("$tool" get 32722)"
check "refused value" "113" "$("$tool" set 32756 101 || true)"
check "refused value left the field" "0 42" "$("$tool" get 32756)"
"$tool" seal
check "sealed" "calibration 0" "$("$tool" mode)"

# Damage SystemDataRW's stored day brightness behind its CRC in the flash
# image, which the next start reads, and start again.
printf '\x07' | dd of="$flash" bs=1 seek="$("$tool" offset)" conv=notrunc status=none
check "damaged record reads its default with 50" "50 95" "$("$tool" byte 32756)"
check "damaged record has no text" "50 -------" "$("$tool" get 32756 | cut -c1-10)"
check "damaged record refuses writes" "50" "$("$tool" set 32756 43 || true)"
check "damage puts the register in calibration mode" "calibration 1" "$("$tool" mode)"

if [ "$fails" -ne 0 ]; then echo "$fails check(s) failed"; exit 1; fi
echo "all checks passed"
