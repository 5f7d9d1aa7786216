#!/usr/bin/env bash
# A bounded run of the CAN receive fuzzer: a fixed seed and number of inputs,
# started from seed inputs that reach the SDO server's transfers, NMT, error
# control, SYNC and error frames, and the CAN manager's test frame, echo and
# peer detection. Any finding fails the run; its input is
# kept in the run's folder, named in the output.
#
#   can_fuzz.sh FUZZER RUNS [more libFuzzer options]
#
# ctest runs 200000 inputs. An hour's run, without a bound on the inputs:
#   tests/connectivity/can/fuzz/can_fuzz.sh \
#     build/debug/tests/connectivity/can/fuzz/can_receive_fuzzer -1 -max_total_time=3600 -use_value_profile=1
# The last one, on one core of a busy shared machine, ran 40252414 inputs
# (11178 a second, 9516 of them new to the corpus) and found nothing.
set -euo pipefail
fuzzer=$1 runs=$2
shift 2
work=$(mktemp -d /tmp/qvcanfuzz-run.XXXXXX)
keep=0
trap '[ $keep -eq 1 ] || rm -rf "$work"' EXIT

# One seed from frame descriptions of 11 bytes (see can_receive_fuzzer.cpp),
# written in hexadecimal.
seed() { # name chunk...
  local name=$1 hex=
  shift
  for chunk in "$@"; do hex+=${chunk// /}; done
  printf "$(sed 's/../\\x&/g' <<< "$hex")" > "$work/$name"
}
sdo() { echo "00 08 00 $1"; }  # an SDO request of 8 bytes
seed upload_segmented "$(sdo '40 08 10 00 00 00 00 00')" "$(sdo '60 00 00 00 00 00 00 00')" \
  "$(sdo '70 00 00 00 00 00 00 00')" "$(sdo '40 08 10 00 00 00 00 00')" "$(sdo '70 00 00 00 00 00 00 00')"
chunks=("$(sdo '21 21 10 00 40 00 00 00')")
for i in 0 1 2 3 4 5 6 7 8; do
  chunks+=("$(sdo "$([ $((i % 2)) -eq 0 ] && echo 00 || echo 10) 41 42 43 44 45 46 47")")
done
chunks+=("$(sdo '11 5A 00 00 00 00 00 00')" "$(sdo '40 21 10 00 00 00 00 00')")
seed download_text "${chunks[@]}"
seed download_large "$(sdo '21 2A 10 00 FF FF FF FF')" "$(sdo '21 10 20 00 08 00 00 00')" \
  "$(sdo '00 01 02 03 04 05 06 07')" "$(sdo '13 08 00 00 00 00 00 00')" "$(sdo '80 10 20 00 00 00 04 05')"
seed nmt "04 02 00 02 02 00 00 00 00 00 00" "$(sdo '40 09 10 00 00 00 00 00')" "04 02 00 80 00 00 00 00 00 00 00" \
  "04 02 00 01 00 00 00 00 00 00 00" "04 02 00 81 02 00 00 00 00 00 00" "04 01 00 01 00 00 00 00 00 00 00"
seed guarding "$(sdo '2B 17 10 00 00 00 00 00')" "05 11 00 00 00 00 00 00 00 00 00" \
  "$(sdo '21 17 10 00 02 00 00 00')" "$(sdo '0B E8 03 00 00 00 00 00')" "05 11 00 00 00 00 00 00 00 00 00"
seed sync "$(sdo '23 05 10 00 80 00 00 00')" "04 02 00 01 00 00 00 00 00 00 00" "06 00 00 00 00 00 00 00 00 00 00" \
  "06 01 00 05 00 00 00 00 00 00 00" "$(sdo '23 05 10 00 80 00 00 60')" "$(sdo '23 06 10 00 40 42 0F 00')"
seed records "$(sdo '40 18 10 04 00 00 00 00')" "$(sdo '23 18 10 04 78 56 34 12')" "$(sdo '40 01 14 01 00 00 00 00')" \
  "$(sdo '21 00 18 03 02 00 00 00')" "$(sdo '0B 64 00 00 00 00 00 00')" "$(sdo '2F 16 20 00 02 00 00 00')"
seed odd_frames "00 07 00 40 09 10 00 00 00 00 00" "00 0F 00 40 09 10 00 00 00 00 00" "00 18 00 00 00 00 00 00 00 00 00" \
  "00 28 0C 40 09 10 00 00 00 00 00" "07 48 40 00 00 00 00 00 00 00 00" "07 48 04 00 10 00 00 00 00 00 00" \
  "FF 08 FF 01 02 03 04 05 06 07 08"
# A SYNC COB-ID that would land on 0x602 once cut to 11 bits, then uploads
# that must still be answered; a stopped node, a client's abort, a remote
# frame on 0x602 and a frame on 0x581, whose echo looks like an answer.
seed cob_id "$(sdo '23 05 10 00 02 06 82 00')" "$(sdo '40 05 10 00 00 00 00 00')" \
  "$(sdo '23 05 10 00 02 0E 00 40')" "$(sdo '23 05 10 00 80 00 00 00')" "$(sdo '40 09 10 00 00 00 00 00')"
seed answers "04 02 00 02 02 00 00 00 00 00 00" "$(sdo '40 09 10 00 00 00 00 00')" "04 02 00 01 00 00 00 00 00 00 00" \
  "$(sdo '80 09 10 00 00 00 00 00')" "00 18 00 40 09 10 00 00 00 00 00" "2F 08 81 43 05 10 00 00 00 00 00" \
  "$(sdo '40 09 10 00 00 00 00 00')" "00 07 00 80 09 10 00 00 00 00 00"
# The test frame 0x735 with its switches, a key and neither, frames echoed
# before a peer (0x100, 0x7FE, and 0x7FF, which is not), then a peer (0x135).
seed manager "3F 08 35 05 00 00 00 00 00 00 00" "3F 08 35 00 00 03 90 00 00 00 00" "3F 03 35 01 00 05 00 00 00 00 00" \
  "0F 03 00 01 02 03 00 00 00 00 00" "3F 08 FE 01 02 03 04 05 06 07 08" "3F 08 FF 01 00 00 00 00 00 00 00" \
  "0F 08 35 00 00 00 00 00 00 00 00" "0F 08 00 01 02 03 00 00 00 00 00"

inputs=$(ls "$work" | sed "s|^|$work/|" | paste -sd,)
if ! "$fuzzer" -runs="$runs" -seed=1 -max_len=704 -seed_inputs="$inputs" -artifact_prefix="$work/" \
  -print_final_stats=1 "$@" 2>"$work/fuzz.log"; then
  keep=1
  tail -40 "$work/fuzz.log"
  echo "the fuzzer found a fault; its input and log are in $work"
  exit 1
fi
grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' "$work/fuzz.log"
# The coverage reached: edges (cov), features (ft) and the corpus.
grep -E '^#[0-9]+[[:space:]]+DONE' "$work/fuzz.log" || true
