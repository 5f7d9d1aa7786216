#!/usr/bin/env bash
# Crash safety, measured: records_tool save-loop commits and saves without
# pause and is killed with SIGKILL at random moments. After each kill the
# supervisor does what it does when the register dies: its own code saves the
# RAM disk to flash and unmounts it, then mounts it again and fills it from
# flash (records_tool restart). The next start must find every record sound
# (also checked by check_image.py, its own CRC), every counter in agreement,
# and an image at least as new as the last save that completed before the
# kill. The figure judged is the number of failures: a damaged record, a lost
# completed save, a failed start or supervisor save.
#
# Kills must land in the dangerous moments: between the renames of a save
# (a QVRKxCal.new left) and while the image is written (a QVRKxCal.tmp of
# the wrong size left); a run in which none landed in one of them fails.
#
# The kills are shared among LANES sandbox roots that run side by side: most
# of a kill's time goes to the supervisor's shell steps and to fsyncs, which
# overlap well.
#
#   crash_safety.sh TOOL [KILLS [LANES]]      (default 200 kills, 2 lanes)
set -euo pipefail
tool=$1
kills=${2:-200}
lanes=${3:-2}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../support/crash_lanes.sh
source "$here/../../support/crash_lanes.sh"
work=$(mktemp -d /tmp/qvcrash.XXXXXX)
lane_pids=()
trap 'for p in "${lane_pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait; rm -rf "$work"' EXIT
# The supervisor's steps mount and unmount the RAM disk through the stand-ins.
export PATH=$QV_SOURCE_DIR/sim/fakebin:$PATH
images=$work/images
mkdir -p "$images"

# lane N: kills N, N + LANES, ... in a sandbox root of its own; prints its
# failures and leaves its counts in $work/lane.N.
lane() {
  local root=$work/root.$1 lane=$1
  local flash=$root/var/ramdisk-backup
  local loop= out line last restart started values k
  trap '[ -n "$loop" ] && kill -9 "$loop" 2>/dev/null; true' EXIT
  RANDOM=$((lane * 7919 + $$))
  "$QV_SOURCE_DIR/sim/sandbox" "$root" >/dev/null
  export QV_ROOT=$root
  local failures=0 saves=0 startup_kills=0 ever_saved=0 lost=0
  local -A mid_rename=([ram]=0 [flash]=0) mid_write=([ram]=0 [flash]=0)
  # The restart's lines are picked apart by the shell itself: processes
  # started for that at every kill cost much on a busy machine.
  local pause
  fail() {
    echo "FAIL kill $k: $*"
    failures=$((failures + 1))
  }

  "$tool" restore >/dev/null
  for ((k = lane; k <= kills; k += lanes)); do
    exec {out}< <(exec "$tool" save-loop)
    loop=$!
    # A random moment: every other kill 5-60 ms after the start (which may
    # land in the start-up load and its recovery), the others 0-40 ms after
    # the loop's first completed save, whatever the machine's load.
    local lines=()
    if ((k % 2 == 0)); then
      while read -r -t 60 -u "$out" line; do
        lines+=("$line")
        [[ $line == saved* ]] && break
      done
      printf -v pause '0.0%02d' $((RANDOM % 41))
    else
      printf -v pause '0.0%02d' $((RANDOM % 56 + 5))
    fi
    sleep "$pause"
    kill -9 "$loop"
    wait "$loop" 2>/dev/null || true
    loop=
    while read -r -u "$out" line; do
      lines+=("$line")
    done
    exec {out}<&-

    last=
    for line in "${lines[@]}"; do
      if [[ $line =~ ^saved\ ([0-9]+) ]]; then
        last=${BASH_REMATCH[1]}
        saves=$((saves + 1))
      elif [[ $line == *failed* ]]; then
        fail "the loop reported '$line'"
      fi
    done
    [ -n "$last" ] || startup_kills=$((startup_kills + 1))

    # The supervisor's save and restore, then the next start.
    if ! restart=$("$tool" restart 2>&1); then
      fail "restart failed: $restart"
      continue
    fi
    # Where the kill landed, from the file sets it left: a .new between the
    # renames, a .tmp of the wrong size while the image was written.
    local word folder bin tmp new drive
    while read -r word folder _ bin _ tmp _ new; do
      [ "$word" = files ] || continue
      drive=$([ "$folder" = /mnt/ramdisk ] && echo ram || echo flash)
      if [ "$new" != - ]; then
        mid_rename[$drive]=$((mid_rename[$drive] + 1))
      fi
      if [ "$tmp" != - ] && [ "$tmp" != 144924 ]; then
        mid_write[$drive]=$((mid_write[$drive] + 1))
      fi
    done <<<"$restart"

    [ -n "$last" ] && ever_saved=1
    # Until a first save has completed there is nothing to keep: the blank
    # image of the first start may still be all there is.
    [ "$ever_saved" = 1 ] || continue
    started=
    values=
    while IFS= read -r line; do
      case $line in
        damaged*) started+=${started:+$'\n'}$line ;;
        sale*) values+=${values:+$'\n'}$line ;;
      esac
    done <<<"$restart"
    if ! [[ $started =~ ^damaged\ 0\ registerState\ 0x[0-9A-F]{8}\ errors\ 0$ ]]; then
      fail "damaged record or failed start after restart:" $'\n'"$restart"$'\n'"loop output: ${lines[*]: -3}"
    fi
    # Every record of the loop and the texts after them carry one counter.
    local sale gross event start avg service profile texts
    local counters='sale (-?[0-9]+) grossTotal (-?[0-9]+) calibrationEvent ([0-9]+) deliveryStart ([0-9]*) avgCount ([0-9]+) service service ([0-9]+) profile profile ([0-9]+) texts (-?[0-9]+)'
    if [[ $values =~ $counters ]]; then
      read -r sale gross event start avg service profile texts <<<"${values/"${BASH_REMATCH[0]}"/"${BASH_REMATCH[*]:1}"}"
    else
      read -r sale gross event start avg service profile texts <<<"$values"
    fi
    if [ "$sale $gross $event $start $avg $service $profile $texts" != "$sale $sale $sale $sale $sale $sale $sale $sale" ]; then
      if [ -n "$last" ] || [ "$sale" != 0 ]; then
        fail "records disagree: $values"
      fi
    fi
    if [ -n "$last" ] && [ "$sale" -lt "$last" ]; then
      fail "saved $last, found $sale"
      lost=$((lost + 1))
    fi
    # Kept for the independent check of every record at the end.
    cp "$flash/QVRKxCal.bin" "$images/$k.bin"
  done
  echo "failures=$failures saves=$saves startup_kills=$startup_kills lost=$lost" \
    "ram_between=${mid_rename[ram]} flash_between=${mid_rename[flash]}" \
    "ram_writing=${mid_write[ram]} flash_writing=${mid_write[flash]}" > "$work/lane.$lane"
}

run_lanes "$lanes"
elapsed=$lane_elapsed_ms

declare -A total=([failures]=0 [saves]=0 [startup_kills]=0 [lost]=0
  [ram_between]=0 [flash_between]=0 [ram_writing]=0 [flash_writing]=0)
sum_lanes "$lanes" total
if ! python3 "$here/check_image.py" "$images"/*.bin; then
  echo "FAIL: a record image after a restart has an unsound record"
  total[failures]=$((total[failures] + 1))
fi
between=$((total[ram_between] + total[flash_between]))
writing=$((total[ram_writing] + total[flash_writing]))
if [ "$between" -eq 0 ]; then
  echo "FAIL: no kill landed between the renames"
  total[failures]=$((total[failures] + 1))
fi
if [ "$writing" -eq 0 ]; then
  echo "FAIL: no kill landed while the image was written"
  total[failures]=$((total[failures] + 1))
fi
echo "kills $kills in $lanes lanes (in the start-up ${total[startup_kills]}), saves completed ${total[saves]}," \
  "kills between renames $between (RAM disk ${total[ram_between]}, flash ${total[flash_between]})," \
  "kills while writing $writing (RAM disk ${total[ram_writing]}, flash ${total[flash_writing]})," \
  "lost ${total[lost]}, failures ${total[failures]}, $elapsed ms ($((elapsed / kills)) ms a kill)"
[ "${total[failures]}" -eq 0 ]
