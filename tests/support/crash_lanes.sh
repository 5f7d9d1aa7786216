# Sourced by the crash tests that share their kills among lanes: sandbox
# roots that run side by side, each leaving its counts as name=value pairs
# in "$work/lane.N". The sourcing script defines the function `lane` (its
# argument is the lane's number) and the variables `work` and `lane_pids`
# (which its exit trap stops).
#
#   run_lanes LANES         runs lane 1..LANES in the background and waits
#                           for all of them; sets lane_elapsed_ms
#   sum_lanes LANES TOTAL   adds the lanes' counts into the associative array
#                           named TOTAL; a lane that left none counts as a
#                           failure (TOTAL[failures])

run_lanes() {
  local n start_ms
  start_ms=$(($(date +%s%N) / 1000000))
  for ((n = 1; n <= $1; n++)); do
    lane "$n" &
    lane_pids+=($!)
  done
  wait "${lane_pids[@]}" || true
  lane_pids=()
  lane_elapsed_ms=$(($(date +%s%N) / 1000000 - start_ms))
}

sum_lanes() {
  local -n sums=$2
  local n pair
  for ((n = 1; n <= $1; n++)); do
    if [ ! -f "$work/lane.$n" ]; then
      echo "FAIL: lane $n ended early"
      sums[failures]=$((sums[failures] + 1))
      continue
    fi
    for pair in $(cat "$work/lane.$n"); do
      sums[${pair%=*}]=$((sums[${pair%=*}] + ${pair#*=}))
    done
  done
}
