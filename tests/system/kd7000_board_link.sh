#!/usr/bin/env bash
# The board link of the real register against the board simulator (the I/O
# board and a sensor board on /dev/ttymxc3), checked in the simulator's
# request log, the record image on the RAM disk and the logs: the start-up
# exchange with its decoded parameter blocks, the polls, the quantities and
# status of a delivery, a board that lost its parameters, and the shutdown.
. "$(dirname "$0")/kd7000_lib.sh"

messages=$ROOT/root/Message_Log/Message_Log.log
# sim_value NAME: a member of the I/O board's polled values now.
sim_value() { board values | sed 's/^ok //' | jq -r ".$1"; }
# member REQUEST BLOCK NAME [NODE]: a decoded member of the first such block
# the board received.
member() {
  requests "select(.request == \"$1\" and .block == $2 and .to == ${4:-250}) | .members.$3" | sed -n 1p
}
count() { requests "select(.request == \"$1\") | .n" | wc -l; }
after() { # N REQUEST: such a request was logged after request number N
  [ -n "$(requests "select(.n > $1 and .request == \"$2\") | .n" | sed -n 1p)" ]
}
last_n() { requests '.n' | tail -n 1; }

# The register's settings as a meter set up for this board: k-factor,
# decimals, one sensor board at node 249, the first stage closing 1.50
# before the preset, a sensor-board temperature offset.
fields clear
fields poke kFactor 250.5
fields poke decimals 2
fields poke numSDXBoards 1
fields poke sdxNode0 249
fields poke s1Close 150
fields poke sdxTemperatureOffset 0.25
# The seal shut, as the board reports it: the register stays out of
# calibration mode, and its state word stays what the blocks carry.
fields poke status 0
fields seal
rm -f "$ROOT"/mnt/ramdisk/QVRKxCal.*
board_start --sensor

kd_start -c
wait_for 20 started || fail "the main loop did not start"
polled() { after 0 get_sondrix_values && after "$(requests 'select(.request == "get_sondrix_values") | .n' | sed -n 1p)" get_delivery_values; }
wait_for 20 polled || fail "the boards are not polled"

# The start-up exchange, in order: the I/O board's product information, the
# version of both boards, the I/O board's parameter and valve blocks and its
# first poll, the sensor board's product information and parameter block and
# its first poll. The port assignment and the register set-up send the
# delivery parameters once more each on their own, somewhere after the link
# opened, so the exchange is looked for as a subsequence of what the boards
# received.
in_order() { # the expected lines, one by one, in the order of the log
  awk 'BEGIN { i = 0 } NR == FNR { want[n++] = $0; next } i < n && $0 == want[i] { i++ } END { exit (i < n) }' <(printf '%s\n' "$1") -
}
order=$(requests 'select(.request != "field_parameters") | "\(.request) \(.to)"')
expected="product_info 250
get_field 250
get_field 249
set_delivery_params 250
set_valve_params 250
get_delivery_values 250
product_info 249
set_sondrix_params 249
get_sondrix_values 249"
in_order "$expected" <<<"$order" || fail "start-up exchange out of order: $order"
# The blocks as they went on the wire: 0x31 in 255 and 196 bytes, 0x42 in
# 58, 0xC1 in 255 and 184.
sizes() { requests "select(.request == \"$1\") | (.data | length / 2)" | sed -n "1,$2p" | tr '\n' ' '; }
[ "$(sizes set_delivery_params 2)" = "255 196 " ] || fail "0x31 blocks: $(sizes set_delivery_params 2)"
[ "$(sizes set_valve_params 1)" = "58 " ] || fail "0x42 block: $(sizes set_valve_params 1)"
[ "$(sizes set_sondrix_params 2)" = "255 184 " ] || fail "0xC1 blocks: $(sizes set_sondrix_params 2)"
# Three times in two blocks: the start-up exchange's, the port assignment's
# and the register set-up's, which finds the link open.
[ "$(count set_delivery_params)" = 6 ] || fail "the parameter block did not go exactly three times: $(count set_delivery_params) blocks"

# Each decoded block holds the records.
state=$(image registerState)
[ -n "$state" ] || fail "IOBoardDataRW is not sound in the image"
for check in "set_delivery_params 0 kFactor 250.5" "set_delivery_params 1 decimals 2" \
  "set_delivery_params 1 s1Close 150" "set_delivery_params 0 tempOffset 0" \
  "set_delivery_params 1 registerState $state" "set_delivery_params 1 hPreset $(image hPreset)" \
  "set_delivery_params 1 hPPreset $(image hPPreset)" "set_valve_params 0 digitalValveControl 1" \
  "set_sondrix_params 0 kFactor 250.5 249" "set_sondrix_params 0 tempOffset 0.25 249" \
  "set_sondrix_params 1 decimals 2 249" "set_sondrix_params 1 registerState $state 249"; do
  read -r request block name value node <<<"$check"
  got=$(member "$request" "$block" "$name" "$node")
  [ "$got" = "$value" ] || fail "$request block $block: $name is '$got', the records hold '$value'"
done
# The polls carry the register-state word big-endian.
poll=$(requests 'select(.request == "get_delivery_values") | .data' | sed -n 1p)
[ "$poll" = "$(printf '30%08x' "$state")" ] || fail "0x30 request $poll for register state $state"
poll=$(requests 'select(.request == "get_sondrix_values") | .data' | sed -n 1p)
[ "$poll" = "$(printf 'c0%08x' "$state")" ] || fail "0xC0 request $poll for register state $state"
# The boot text shows both boards' versions.
traced 'BootStartEvent I/O Board: KD7010 v1.19.00\n' || fail "no I/O board version on the boot text"
traced 'BootStartEvent Sondrix Board: KD7011 v1.19.00\n' || fail "no sensor board version on the boot text"

# A delivery: the board meters, the image follows. Paused, the board's
# figures stand still and the image must come to hold exactly them.
board vcf 0.5 >/dev/null
board flow 2000 >/dev/null
board run >/dev/null
moved() { [ "$(image grossQty)" -gt 0 ] 2>/dev/null; }
wait_for 20 moved || fail "the image's gross quantity does not follow the flow"
board pause >/dev/null
for name in grossQty netQty grossTotal netTotal; do
  want=$(sim_value "$name")
  same() { [ "$(image "$1")" = "$2" ]; }
  wait_for 20 same "$name" "$want" || fail "image $name is $(image "$name"), the board says $want"
done
[ "$(sim_value netQty)" -lt "$(sim_value grossQty)" ] || fail "the net quantity does not follow the VCF"

# The seal switch opened on the board shows in the image's status word.
board status 0x800 >/dev/null
sealed() { [ $(($(image status) & 0x800)) = $((0x800)) ] 2>/dev/null; }
wait_for 20 sealed || fail "status 0x800 not in the image: $(image status)"
board status 0 >/dev/null
unsealed() { [ "$(image status)" = 0 ]; }
wait_for 20 unsealed || fail "status not cleared in the image: $(image status)"

# A board that lost its parameters: the register says so, sends both blocks
# again from its records, and the totals survive on both sides.
total=$(image grossTotal)
[ -n "$total" ] || fail "the image's gross total cannot be read"
before=$(last_n)
board dvstatus 0 >/dev/null
resent() { after "$before" set_delivery_params && after "$before" get_delivery_values; }
wait_for 20 resent || fail "no new download after the board lost its parameters"
grep -qF "The ST part reports uninitialized data; the parameter block is being resent from the SOM." "$messages" ||
  fail "no message for the uninitialised parameters"
[ "$(image grossTotal)" = "$total" ] || fail "the records changed: gross total $(image grossTotal), was $total"
[ "$(sim_value grossTotal)" = "$total" ] || fail "the board's gross total $(sim_value grossTotal) after the download, was $total"

# The shutdown closes the link: the register ends in order and the line
# stays quiet from then on.
kd_stop TERM 10
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"
console | holds "KD7000 Shutdown Complete." || fail "no orderly shutdown"
n=$(last_n)
board ping >/dev/null
[ "$(last_n)" = "$n" ] || fail "a request after the register ended"
echo ok
