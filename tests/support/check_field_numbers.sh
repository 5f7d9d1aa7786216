#!/usr/bin/env bash
# scripts/check-field-numbers seen from outside: the real tree gives every
# field number and state bit its one name, and a constant planted in a copy of
# the tables (field_numbers.h, device_fields.inc, delivery_state_words.h) that
# names one again is refused with its file and line, while constants that only
# happen to share a value, a role name a test gives a field, an enumeration's
# own bits and tables of numbers pass.
#
#   check_field_numbers.sh [SCRIPT]      SCRIPT: the checker (default: the tree's own)
set -uo pipefail
top=${QV_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
check=${1:-$top/scripts/check-field-numbers}
work=$(mktemp -d /tmp/qvfieldnumbers.XXXXXX)
trap 'rm -rf "$work"' EXIT

fails=0
cases=0
fail() { echo "FAIL $*"; fails=$((fails + 1)); }

cases=$((cases + 1))
if out=$("$check" "$top" 2>&1); then
  echo "ok   the real tree"
else
  fail "the real tree:"; echo "$out"
fi

# A tree of the three tables and one file each in src/gui and tests.
fixture=$work/tree
mkdir -p "$fixture/src/fields/records" "$fixture/src/gui/bridge" "$fixture/src/gui/screens" "$fixture/tests/gui" \
  "$fixture/tests/fields"
cp "$top/src/fields/field_numbers.h" "$fixture/src/fields/" &&
  cp "$top/src/fields/records/delivery_state_words.h" "$fixture/src/fields/records/" &&
  cp "$top/src/gui/bridge/device_fields.inc" "$fixture/src/gui/bridge/" || { echo "FAIL the fixture"; exit 1; }
for f in src/gui/screens/page.cpp tests/gui/test_page.cpp tests/fields/test_fields.cpp; do
  printf '#include <cstdint>\n\nnamespace {\n' > "$fixture/$f"
done

# expect|file|planted line|the report after "FILE:LINE: " (pass: nothing)
run_case() {
  local expect=$1 file=$2 planted=$3 says=$4 tree out line
  cases=$((cases + 1))
  tree=$work/case.$cases
  cp -r "$fixture" "$tree"
  printf '%s\n' "$planted" >> "$tree/$file"
  line=$(wc -l < "$tree/$file")
  out=$("$check" "$tree" 2>&1)
  local status=$?
  if [ "$expect" = pass ]; then
    if [ $status -ne 0 ]; then fail "$planted in $file:"; echo "$out"; return; fi
    echo "ok   pass: $planted ($file)"
    return
  fi
  if [ $status -eq 0 ]; then fail "$planted in $file passed"; return; fi
  if ! grep -Fxq -- "$file:$line: $says" <<< "$out"; then
    fail "$planted in $file: the output lacks '$file:$line: $says':"; echo "$out"; return
  fi
  echo "ok   fail: $planted ($file)"
}

while IFS='|' read -r expect file planted says; do
  run_case "$expect" "$file" "$planted" "$says"
done <<'EOF'
fail|src/gui/screens/page.cpp|constexpr int32_t kTankChoice = 32828;|kTankChoice = 32828: the number of a field; use its name from gui_field_numbers.h
fail|src/gui/screens/page.cpp|static constexpr uint16_t kServices = 32774;|kServices = 32774: the number of a field; use its name from gui_field_numbers.h
fail|src/gui/screens/page.cpp|#define LOG_CONTROL 32766|LOG_CONTROL = 32766: the number of a field; use its name from field_numbers.h
fail|src/gui/screens/page.cpp|enum : int32_t { kRowField = 32745, kOther = 3 };|kRowField = 32745: the number of a field; use its name from field_numbers.h
fail|tests/gui/test_page.cpp|constexpr int32_t kPriceRemaining = 401;|kPriceRemaining = 401: the number of the field of that name; use its name from field_numbers.h
fail|tests/fields/test_fields.cpp|constexpr uint16_t LowFlowTimer = 273;|LowFlowTimer = 273: the number of the field of that name; use its name from field_numbers.h
fail|tests/fields/test_fields.cpp|constexpr uint16_t ScreenFields = 32768;|ScreenFields = 32768: the number of the field of that name; use its name from gui_field_numbers.h
fail|src/gui/screens/page.cpp|constexpr int32_t kUnit = QVRF_VolumeUOM;|kUnit = QVRF_VolumeUOM: a second name for QVRF_VolumeUOM; use QVRF_VolumeUOM
fail|tests/gui/test_page.cpp|constexpr int32_t Service = QVRF_Service;|Service = QVRF_Service: a second name for QVRF_Service; use QVRF_Service
fail|src/gui/screens/page.cpp|constexpr uint32_t kCalibrationMode = 0x80000000u;|kCalibrationMode = 0x80000000u: a copy of REG_CALIBRATION_MODE; use src/fields/records/delivery_state_words.h
fail|src/gui/screens/page.cpp|constexpr uint32_t kUnlockedBit = 1u << 31;|kUnlockedBit = 1u << 31: a copy of REG_CALIBRATION_MODE; use src/fields/records/delivery_state_words.h
fail|tests/gui/test_page.cpp|constexpr uint32_t kDeliveryOpen = 0x2;|kDeliveryOpen = 0x2: a copy of REG_DELIVERY_ACTIVE; use src/fields/records/delivery_state_words.h
fail|src/gui/screens/page.cpp|inline constexpr uint32_t kPaused = 0x8;|kPaused = 0x8: a copy of REG_PAUSED; use src/fields/records/delivery_state_words.h
fail|src/gui/screens/page.cpp|constexpr uint32_t kFeatureAirEliminator = 0x1000;|kFeatureAirEliminator = 0x1000: a copy of FEAT_AIR_ELIMINATOR_ACTIVE; use src/fields/records/delivery_state_words.h
pass|src/gui/screens/page.cpp|constexpr int32_t kRows = 16;|
pass|src/gui/screens/page.cpp|constexpr size_t kThreadStack = 32768;|
pass|src/gui/screens/page.cpp|constexpr int32_t kTankInventoryService = 11;|
pass|src/gui/screens/page.cpp|constexpr int32_t kMediumFields[] = {351, 32746, 32806, 32808};|
pass|src/gui/screens/page.cpp|constexpr uint32_t kUIStateUpgraded = 0x80000000u;|
pass|src/gui/screens/page.cpp|enum Observer : uint8_t { kDeliveryText = 0x01, kDeliveryOpen = 0x02 };|
pass|tests/gui/test_page.cpp|constexpr int32_t kLevel1 = QVRF_SecondaryUnitMultiplier;|
pass|tests/fields/test_fields.cpp|constexpr uint32_t kCalibrationMode = 0x80000000u;|
EOF

if [ "$fails" -ne 0 ]; then
  echo "$fails of $cases case(s) failed"
  exit 1
fi
echo "all $cases cases passed"
