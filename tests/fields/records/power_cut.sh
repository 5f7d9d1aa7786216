#!/usr/bin/env bash
# Power loss at any moment of the saves. records_tool_traced records the file
# operations of each scenario below (the register's saves to the RAM disk and
# flash, its start-up recovery, and the supervisor's save of the RAM disk to
# flash); power_cut.py builds from each record every state that a power loss
# may leave on flash (its model is described there) and starts the records
# from each one. Every state must start to the last completed image or a
# newer one, with no damaged record.
#
#   power_cut.sh TOOL TRACED_TOOL
set -euo pipefail
tool=$1
traced=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(mktemp -d /tmp/qvroot.XXXXXX)
work=$(mktemp -d /tmp/qvpowercut.XXXXXX)
trap 'rm -rf "$root" "$work"' EXIT
"$QV_SOURCE_DIR/sim/sandbox" "$root" >/dev/null
export QV_ROOT=$root
# The supervisor's save runs its shell steps through the stand-ins. The RAM
# disk is a plain folder here: the stand-in's unmount leaves it as it is.
export PATH=$QV_SOURCE_DIR/sim/fakebin:$PATH
ram=$root/mnt/ramdisk
flash=$root/var/ramdisk-backup
images=$work/images
mkdir -p "$images"
# A run that tried fewer states than this has not exercised the save path.
min_states=150

points=0
states=0
failures=0
sampled=0
# scenario NAME EXPECT RAM COMMAND...: records the commands (each a
# records_tool command line) from the present files and checks every crash
# state. EXPECT is the image flash holds before, RAM the newest image on the
# RAM disk before ("" when it is EXPECT).
scenario() {
  local name=$1 expect=$2 ram_image=$3 command
  shift 3
  rm -rf "$work/initial" "$work/trace" "$work/trace.data"
  cp -a "$flash" "$work/initial"
  for command in "$@"; do
    # shellcheck disable=SC2086
    QV_FS_TRACE=$work/trace "$traced" $command >/dev/null
  done
  local summary
  summary=$(python3 "$here/power_cut.py" --tool "$tool" --trace "$work/trace" --initial "$work/initial" \
    --expect "$expect" ${ram_image:+--ram "$ram_image"} --work "$work" --name "$name")
  echo "$summary"
  local line
  line=$(echo "$summary" | tail -n 1)
  [[ $line =~ crash\ points\ ([0-9]+),\ states\ ([0-9]+),\ sampled\ points\ ([0-9]+),\ failures\ ([0-9]+)$ ]] || {
    echo "FAIL $name: no summary"
    failures=$((failures + 1))
    return
  }
  points=$((points + BASH_REMATCH[1]))
  states=$((states + BASH_REMATCH[2]))
  sampled=$((sampled + BASH_REMATCH[3]))
  failures=$((failures + BASH_REMATCH[4]))
}

# Between the scenarios the files are moved as the supervisor would move them,
# by plain copies: only the recorded runs are under test, and they use the
# supervisor's own code.
# boot: the RAM disk as after a power-up, filled from flash.
boot() {
  rm -f "$ram"/QVRKxCal.*
  cp "$flash"/QVRKxCal.* "$ram"/
}

# put FOLDER NAME=IMAGE...: the folder holds exactly these image files; an
# IMAGE is a number (a kept image) or "short" (a file cut short).
put() {
  local folder=$1 pair
  shift
  rm -f "$folder"/QVRKxCal.*
  for pair in "$@"; do
    if [ "${pair#*=}" = short ]; then
      head -c 1000 "$images/1.bin" > "$folder/QVRKxCal.${pair%=*}"
    else
      cp "$images/${pair#*=}.bin" "$folder/QVRKxCal.${pair%=*}"
    fi
  done
}

# keep_images COUNT: saves COUNT times, each in a run of its own after which
# the RAM disk is copied to flash, and keeps each image by its counter.
keep_images() {
  local n
  for ((i = 0; i < $1; i++)); do
    n=$("$tool" save-loop 1 | sed -n 's/^saved \([0-9]*\).*/\1/p')
    cp "$ram/QVRKxCal.bin" "$images/$n.bin"
    cp "$ram"/QVRKxCal.* "$flash"/
  done
}

# Images with known counters: a first start, Clear All, then saves 1-4.
"$tool" clear-all >/dev/null
keep_images 4
boot

# A working day: the start-up load, eight saves (two of them to flash), the
# supervisor's save at the power drop.
scenario "saves" 4 "" "save-loop 8" "supervisor-save"
cp "$flash/QVRKxCal.bin" "$images/12.bin"
keep_images 3

# The start-up load on what an interrupted save or a damaged file left on
# flash, then saves on from there (one to flash) and the supervisor's save.
while read -r name expect files; do
  # shellcheck disable=SC2086
  put "$flash" $files
  boot
  scenario "start on {$name}" "$expect" "" "save-loop 4" "supervisor-save"
done <<'EOF'
bin,new          15  bin=14 new=15
tmp,new          15  tmp=14 new=15
bin,tmp,new      15  bin=14 tmp=13 new=15
tmp              14  tmp=14
new              15  new=15
bin-short,tmp    14  bin=short tmp=14
bin,tmp-short    15  bin=15 tmp=short
EOF

# The supervisor's save after the register was killed in the middle of a
# save: the RAM disk holds newer images than flash, in any of the sets a kill
# leaves.
while read -r name files; do
  put "$flash" bin=13 tmp=12
  # shellcheck disable=SC2086
  put "$ram" $files
  scenario "supervisor save of {$name}" 13 15 "supervisor-save"
done <<'EOF'
bin,new          bin=14 new=15
tmp,new          tmp=14 new=15
bin,tmp,new      bin=14 tmp=13 new=15
bin,tmp-short    bin=15 tmp=short
EOF

# A field written as a screen writes it, whose setter changes a second
# record: the answer to the last end-of-delivery prompt lives in the system
# record, the mark that the prompts are done in the I/O-board record. Saved
# as the register-state pass saves (the RAM disk alone), then the power
# drops: every state must start sound, and once the supervisor's save is
# through, flash holds the mark as well as the answer.
put "$flash" bin=15 tmp=14
boot
done_mark() {
  local word
  word=$("$tool" words | sed -n 's/.*featureState \(0x[0-9A-F]*\).*/\1/p')
  [ -n "$word" ] && ((word & 0x4000))
}
if done_mark; then
  echo "FAIL end prompts: the mark is set before the prompt is answered"
  failures=$((failures + 1))
fi
# (Prompt texts are numbered from 1: "4" is the last end prompt.)
scenario "end prompt" 15 "" "set-fields 418 4 422 54321" "supervisor-save"
if ! done_mark; then
  echo "FAIL end prompts: the mark that the prompts are done was lost at the power cut ($("$tool" words))"
  failures=$((failures + 1))
fi

echo "power cuts: crash points $points, flash states tried $states, sampled points $sampled, failures $failures"
if [ "$states" -lt "$min_states" ]; then
  echo "FAIL: only $states states tried (at least $min_states expected)"
  exit 1
fi
[ "$sampled" -eq 0 ] && [ "$failures" -eq 0 ]
