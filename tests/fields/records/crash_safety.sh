#!/usr/bin/env bash
# Crash safety, measured: records_tool save-loop commits and saves without
# pause and is killed with SIGKILL at random moments. After each kill the
# supervisor's part is played as it does it (the RAM disk is copied to flash,
# the RAM disk is emptied and filled again from flash), and the next start
# must find every record sound (check_image.py, its own CRC) and every value
# at least as new as the last save that completed before the kill.
#
#   crash_safety.sh TOOL [KILLS]      (default 25 kills)
set -euo pipefail
tool=$1
kills=${2:-25}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(mktemp -d /tmp/qvroot.XXXXXX)
loop=
trap '[ -n "$loop" ] && kill -9 "$loop" 2>/dev/null; rm -rf "$root"' EXIT
"$QV_SOURCE_DIR/sim/sandbox" "$root" >/dev/null
export QV_ROOT=$root
ram=$root/mnt/ramdisk
flash=$root/var/ramdisk-backup
out=$root/loop.out
images=$root/images
mkdir -p "$images"

supervisor_restart() {
  cp -f -r "$ram"/* "$flash"/ 2>/dev/null || true
  rm -rf "${ram:?}"/*
  cp -f -r "$flash"/* "$ram"/ 2>/dev/null || true
}

fails=0
saves=0
mid_rename=0
mid_write=0
ever_saved=0
lost=0
start_ns=$(date +%s%N)
for ((k = 1; k <= kills; k++)); do
  : > "$out"
  "$tool" save-loop > "$out" &
  loop=$!
  # A random moment: every other kill 5-60 ms after the start (which may
  # land in the start-up load and its recovery), the others 0-40 ms after
  # the loop's first completed save, whatever the machine's load.
  if ((k % 2 == 0)); then
    for ((w = 0; w < 400; w++)); do
      grep -q '^saved' "$out" && break
      sleep 0.005
    done
    sleep "0.0$(printf '%02d' $((RANDOM % 41)))"
  else
    sleep "0.0$(printf '%02d' $((RANDOM % 56 + 5)))"
  fi
  kill -9 "$loop"
  wait "$loop" 2>/dev/null || true
  loop=
  last=$(sed -n 's/^saved \([0-9]*\)$/\1/p' "$out" | tail -n 1)
  if grep -q failed "$out"; then
    echo "FAIL kill $k: the loop reported $(grep failed "$out")"
    fails=$((fails + 1))
  fi
  saves=$((saves + $(grep -c '^saved' "$out" || true)))
  # Where the kill landed: between the renames (a .new left over) or while
  # the image was being written (a .tmp of the wrong size).
  for d in "$ram" "$flash"; do
    [ -e "$d/QVRKxCal.new" ] && mid_rename=$((mid_rename + 1))
    if [ -e "$d/QVRKxCal.tmp" ] && [ "$(stat -c %s "$d/QVRKxCal.tmp")" != 144924 ]; then
      mid_write=$((mid_write + 1))
    fi
  done
  # The file sets before the supervisor's copy, printed with a failure so a
  # rare one can be replayed.
  before=$(cd "$root" && ls -l --time-style=+%T.%N mnt/ramdisk var/ramdisk-backup 2>&1)
  supervisor_restart

  [ -n "$last" ] && ever_saved=1
  start=$("$tool" values)
  # Until a first save has completed there is nothing to keep: the blank
  # image of the first start may still be all there is.
  if [ "$ever_saved" = 0 ]; then
    continue
  fi
  values=$(echo "$start" | tail -n 1)
  if ! echo "$start" | grep -q '^damaged 0 .* errors 0$'; then
    echo "FAIL kill $k: damaged record after restart: $start"
    echo "files before the copy:"; echo "$before"
    echo "loop output:"; tail -n 3 "$out"
    fails=$((fails + 1))
  fi
  # Kept for the independent check of every record at the end.
  cp "$flash/QVRKxCal.bin" "$images/$k.bin"
  # Every record of the loop carries the same counter.
  read -r sale gross event start avg service profile <<<"$(echo "$values" |
    sed -E 's/sale (-?[0-9]+) grossTotal (-?[0-9]+) calibrationEvent ([0-9]+) deliveryStart ([0-9]*) avgCount ([0-9]+) service service ([0-9]+) profile profile ([0-9]+)/\1 \2 \3 \4 \5 \6 \7/')"
  if [ "$sale $gross $event $start $avg $service $profile" != "$sale $sale $sale $sale $sale $sale $sale" ]; then
    if [ -n "$last" ] || [ "$sale" != 0 ]; then
      echo "FAIL kill $k: records disagree: $values"
      fails=$((fails + 1))
    fi
  fi
  if [ -n "$last" ] && [ "$sale" -lt "$last" ]; then
    echo "FAIL kill $k: saved $last, found $sale"
    lost=$((lost + 1))
    fails=$((fails + 1))
  fi
done
if ! python3 "$here/check_image.py" "$images"/*.bin; then
  echo "FAIL: a record image after a restart has an unsound record"
  fails=$((fails + 1))
fi
end_ns=$(date +%s%N)
echo "kills $kills, saves completed $saves, kills between renames $mid_rename, kills while writing $mid_write," \
  "lost $lost, failures $fails, $(((end_ns - start_ns) / 1000000)) ms"
[ "$fails" -eq 0 ]
