#!/usr/bin/env bash
# The host transaction file killed at random moments: host_transactions_tool
# loop appends records and deletes the head (two appends, then a delete)
# without pause and is killed with SIGKILL. After each kill the file must
# hold whole records in order, none lost and none twice: the queue the
# completed changes left, or that queue with the change under way done as a
# whole (check_host_transactions.py reads the file on its own). The next loop
# goes on from there.
#
# Kills must land in the dangerous moments: during a delete between the
# temporary copy and its rename (the copy is left), during an append, during
# an append that first drops the head of a full file, and during a delete; a
# run in which none landed in one of them fails. Even lanes start from a
# nearly full file, so that appends drop heads there.
#
#   host_transaction_crash.sh TOOL [KILLS [LANES]]   (default 200 kills, 2 lanes)
set -euo pipefail
tool=$1
kills=${2:-200}
lanes=${3:-2}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../support/crash_lanes.sh
source "$here/../../support/crash_lanes.sh"
work=$(mktemp -d /tmp/qvtrncrash.XXXXXX)
lane_pids=()
trap 'for p in "${lane_pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait; rm -rf "$work"' EXIT

# lane N: kills N, N + LANES, ... in a sandbox root of its own; prints its
# failures and leaves its counts in $work/lane.N.
lane() {
  local lane=$1 root=$work/root.$1
  local loop= out line k n kk m facts option found
  trap '[ -n "$loop" ] && kill -9 "$loop" 2>/dev/null; true' EXIT
  RANDOM=$((lane * 7919 + $$))
  "$QV_SOURCE_DIR/sim/sandbox" "$root" >/dev/null
  export QV_ROOT=$root
  local file=$root/home/user/Export/QVRKxTrn.bin
  # The queue as the completed changes left it: its head (or, while it is
  # empty, the number of the next record) and its last record.
  local head=1 last=0
  if ((lane % 2 == 0)); then
    "$tool" fill 195
    last=195
  fi
  local failures=0 changes=0 copy_left=0 appending=0 dropping=0 deleting=0
  fail() {
    echo "FAIL lane $lane kill $k: $*"
    failures=$((failures + 1))
  }

  for ((k = lane; k <= kills; k += lanes)); do
    exec {out}< <(exec "$tool" loop $((last + 1)))
    loop=$!
    # A random moment: every other kill 0-40 ms after the loop's first
    # completed change, the others 0-30 ms after its start.
    local lines=()
    if ((k % 2 == 0)); then
      while read -r -t 60 -u "$out" line; do
        lines+=("$line")
        [[ $line == appended* || $line == deleted* ]] && break
      done
      sleep "0.0$(printf '%02d' $((RANDOM % 41)))"
    else
      sleep "0.0$(printf '%02d' $((RANDOM % 31)))"
    fi
    kill -9 "$loop"
    wait "$loop" 2>/dev/null || true
    loop=
    while read -r -u "$out" line; do
      lines+=("$line")
    done
    exec {out}<&-

    # The completed changes, and the one under way at the kill.
    local fly=0 drops=0 del=0
    for line in "${lines[@]}"; do
      case $line in
      "append "*)
        read -r _ n kk <<<"$line"
        fly=$n drops=$kk
        ;;
      "appended "*)
        last=$fly head=$((head + drops)) fly=0 drops=0
        changes=$((changes + 1))
        ;;
      "delete "*)
        m=${line#delete }
        [ "$m" = "$head" ] || fail "the host read record $m as the head, expected $head"
        del=$m
        ;;
      "deleted "*)
        head=$((head + 1)) del=0
        changes=$((changes + 1))
        ;;
      *) fail "the loop said '$line'" ;;
      esac
    done

    # Where the kill landed.
    if [ -e "$file.tmp" ]; then
      copy_left=$((copy_left + 1))
      rm -f "$file.tmp"
    fi
    ((fly == 0)) || appending=$((appending + 1))
    ((fly == 0 || drops == 0)) || dropping=$((dropping + 1))
    ((del == 0)) || deleting=$((deleting + 1))

    if ! facts=$(python3 "$here/check_host_transactions.py" "$file" "$fly" 2>&1); then
      fail "$facts"
      break
    fi
    # The queue found must be the one the completed changes left, or that
    # one with the change under way done: the heads an append drops first,
    # then its record; or the deleted head.
    local options=("$head $last")
    if ((fly != 0)); then
      options+=("$((head + drops)) $last" "$((head + drops)) $fly")
    fi
    ((del == 0)) || options+=("$((head + 1)) $last")
    found=
    for option in "${options[@]}"; do
      read -r n m <<<"$option"
      if [ "$facts" = "$option" ] || { [ "$facts" = empty ] && ((n == m + 1)); }; then
        found=$option
        break
      fi
    done
    if [ -z "$found" ]; then
      fail "found '$facts', expected one of: ${options[*]} (lost or doubled records)"
      break
    fi
    read -r head last <<<"$found"
  done
  echo "failures=$failures changes=$changes copy_left=$copy_left appending=$appending" \
    "dropping=$dropping deleting=$deleting" >"$work/lane.$lane"
}

run_lanes "$lanes"
elapsed=$lane_elapsed_ms

declare -A total=([failures]=0 [changes]=0 [copy_left]=0 [appending]=0 [dropping]=0 [deleting]=0)
sum_lanes "$lanes" total
for window in copy_left appending dropping deleting; do
  if [ "${total[$window]}" -eq 0 ]; then
    echo "FAIL: no kill landed in the window '$window'"
    total[failures]=$((total[failures] + 1))
  fi
done
echo "kills $kills in $lanes lanes, changes completed ${total[changes]}, kills with a delete's copy left" \
  "${total[copy_left]}, during an append ${total[appending]} (dropping a head ${total[dropping]})," \
  "during a delete ${total[deleting]}, failures ${total[failures]}, $elapsed ms ($((elapsed / kills)) ms a kill)"
[ "${total[failures]}" -eq 0 ]
