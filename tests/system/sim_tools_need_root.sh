#!/usr/bin/env bash
# Every tool under sim/, run by hand without a sandbox root (QV_ROOT unset,
# and QV_ROOT=/ or /.), refuses to start: it exits non-zero, prints its usage (the
# fakebin stand-ins, which play real tools, say that they run only in a
# sandbox root) and creates nothing, neither in this machine's /dev, /run,
# /var, /root, /etc, /home, /media, /mnt nor in its working folder.
#
# Each tool runs in a mount namespace of its own in which those folders are
# overlays on the machine's own: what a tool would write lands in the
# overlay's upper folder, where this script finds it, and never on the
# machine. The fakebin ls, which runs the real ls for every call outside a
# drive's mount folder, is the one tool left out.
set -uo pipefail
SRC=${QV_SOURCE_DIR:?}
BIN=${QV_BINARY_DIR:?}/sim
scratch=$(mktemp -d /tmp/qvnoroot.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
fails=0
fail() { echo "FAIL $*"; fails=$((fails + 1)); }

# The folders a tool could write into without a root, overlaid in its
# namespace.
overlaid=(dev run var root etc home media mnt srv opt)
ns=(unshare --mount --propagation private)
[ "$(id -u)" = 0 ] || ns=(unshare --user --map-root-user --mount --propagation private)

# run_bare ROOT_SETTING COMMAND...: runs the command as a person would, with
# QV_ROOT unset ("unset") or set to ROOT_SETTING, in an empty working folder
# of the run; its output in $run/out, its status in $run/status.
#
# The runs are many, and each process started costs much on a busy machine:
# a run's folders are made by one mkdir before the namespace, its overlays
# mounted by one mount from a table of its own, and what the tool left is
# looked for by the shell itself.
runs=0
run_bare() {
  local setting=$1
  shift
  runs=$((runs + 1))
  run=$scratch/run.$runs
  local d dirs=("$run/cwd") table=
  for d in "${overlaid[@]}"; do
    [ -d "/$d" ] && [ ! -L "/$d" ] || continue
    dirs+=("$run/up/$d" "$run/scratch/$d")
    table+="overlay /$d overlay lowerdir=/$d,upperdir=$run/up/$d,workdir=$run/scratch/$d 0 0"$'\n'
  done
  mkdir -p "${dirs[@]}"
  printf '%s' "$table" >"$run/fstab"
  "${ns[@]}" -- bash -c '
    run=$1 setting=$2
    shift 2
    mount -a -T "$run/fstab" || exit 90
    cd "$run/cwd" || exit 91
    if [ "$setting" = unset ]; then unset QV_ROOT; else export QV_ROOT=$setting; fi
    exec timeout 30 "$@" </dev/null
  ' bash "$run" "$setting" "$@" >"$run/out" 2>&1
  echo $? >"$run/status"
}
# left_behind: whether the last run created anything in the overlays or its
# working folder (globs of the shell; find lists it only when there is
# something).
left_behind() {
  local found
  shopt -s nullglob dotglob
  found=("$run"/up/*/* "$run"/cwd/*)
  shopt -u nullglob dotglob
  [ ${#found[@]} -gt 0 ]
}
# printed REGEX: a line of the last run's output matches the extended
# regular expression, whatever the case (what grep -qiE finds).
printed() {
  local line rc=1
  shopt -s nocasematch
  while IFS= read -r line || [ -n "$line" ]; do
    if [[ $line =~ $1 ]]; then
      rc=0
      break
    fi
  done <"$run/out"
  shopt -u nocasematch
  return $rc
}

# expect_refused WHAT REGEX COMMAND...: both ways without a root, the command
# exits non-zero, prints a line matching REGEX and creates nothing.
expect_refused() {
  local what=$1 regex=$2 setting status made
  shift 2
  for setting in unset / /.; do
    run_bare "$setting" "$@"
    read -r status <"$run/status"
    case "$status" in
      90 | 91) echo "this test could not set up its namespace: $(cat "$run/out")"; exit 1 ;;
    esac
    made=
    if left_behind; then
      made=$( (cd "$run/up" && find . -mindepth 2) ; (cd "$run/cwd" && find . -mindepth 1))
    fi
    local before=$fails
    if [ "$status" = 0 ] || [ "$status" = 124 ]; then
      fail "$what (QV_ROOT $setting): exit status $status"
    fi
    if ! printed "$regex"; then
      fail "$what (QV_ROOT $setting): no '$regex' in: $(tr '\n' '|' <"$run/out")"
    fi
    if [ -n "$made" ]; then
      fail "$what (QV_ROOT $setting): created $(echo "$made" | tr '\n' ' ')"
    fi
    [ "$fails" != "$before" ] || echo "ok   $what (QV_ROOT $setting): status $status"
  done
}

# ---- The simulators, as their comments tell a person to start them ----
usage='^usage: '
tools=(
  "board_sim|$BIN/board/board_sim"
  "board_sim --device|$BIN/board/board_sim --device /dev/ttymxc3 --sensor --valves"
  "printer_sim|$BIN/printer/printer_sim"
  "printer_sim --device|$BIN/printer/printer_sim --device /dev/ttyUSB0 --capture /var/log/printer_sim.bin"
  "fielddev|$BIN/fielddev/fielddev --mode densitometer --device /dev/ttyUSB1"
  "keypad_sim|$BIN/keypad/keypad_sim"
  "keypad_sim --socket|$BIN/keypad/keypad_sim --hold --socket /var/run/keypad_sim.sock"
  "serial-loop|$BIN/serial-loop/serial-loop --hold /dev/ttyUSB0:/dev/ttyUSB1:crossed /dev/ttyUSB0:/dev/ttyUSB2"
  "can-broker|$BIN/can/can-broker"
  "can-dump|$BIN/can/can-dump -L can0"
  "can-send|$BIN/can/can-send can0 500#1E10203040506070"
  "can-send from its input|$BIN/can/can-send can0"
  "nimbrel_sim|$BIN/nimbrel/nimbrel_sim"
  "factory_records make|$BIN/records/factory_records make 100"
  "factory_records check|$BIN/records/factory_records check"
  "sandbox|$SRC/sim/sandbox"
  "qvp_relay.py|python3 $SRC/sim/link/qvp_relay.py /dev/ttyUSB1 /dev/ttyUSB3 /var/log/host_line.jsonl"
)
# The panel is built where SDL2 is there.
[ ! -x "$BIN/panel/panel" ] || tools+=("panel|$BIN/panel/panel --scale 1")
for row in "${tools[@]}"; do
  read -r -a command <<<"${row#*|}"
  expect_refused "${row%%|*}" "$usage" "${command[@]}"
done
# The sandbox maker takes its root as its argument: this machine is no root.
for given in / /. /tmp/..; do
  expect_refused "sandbox $given" "$usage" "$SRC/sim/sandbox" "$given"
done

# ---- The fakebin stand-ins ----
for tool in "$SRC"/sim/fakebin/*; do
  [ -f "$tool" ] && [ "${tool##*/}" != ls ] || continue
  expect_refused "fakebin ${tool##*/}" 'sandbox root \(QV_ROOT\)|QV_ROOT is not set' "$tool"
done
# A call as the register makes it, with its arguments, is refused the same.
expect_refused "fakebin mount a stick" 'sandbox root \(QV_ROOT\)' "$SRC/sim/fakebin/mount" -v /dev/sda1 /media/sda1

[ "$fails" = 0 ] || { echo "$fails check(s) failed"; exit 1; }
echo PASS
