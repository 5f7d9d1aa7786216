# Waiting in the system tests (sourced): for a condition, never for a time.
# A limit a test gives says when a thing is due; on a busy machine it may come
# much later and still be right. A limit only ends a wait for what is not
# coming, so none is shorter than a minute: generous SECONDS.
generous() { echo $(($1 > 60 ? $1 : 60)); }
# A wait looks again every 50 ms and starts no process of its own to do so:
# on a busy machine each process started costs a tenth of a second or more,
# and the tests wait thousands of times. The clock is the shell's own
# ($EPOCHREALTIME, in microseconds once its point is taken out), and the pause
# is a read with a time-out on a pipe that no one writes to (opened here once,
# both ends in this shell, so the read never ends early).
exec {WAIT_PAUSE_FD}<> <(:)
wait_clock_us() { WAIT_NOW_US=${EPOCHREALTIME//[.,]/}; }
wait_pause() { read -r -t 0.05 -u "$WAIT_PAUSE_FD" _ || true; }
# wait_for SECONDS COMMAND...: runs COMMAND until it succeeds, for a generous
# SECONDS; the status of its last try.
wait_for() {
  local limit=$(($1 > 60 ? $1 : 60)) deadline
  shift
  wait_clock_us
  deadline=$((WAIT_NOW_US + limit * 1000000))
  while :; do
    if "$@"; then return 0; fi
    wait_clock_us
    [ "$WAIT_NOW_US" -lt "$deadline" ] || break
    wait_pause
  done
  "$@"
}
# ... | holds [GREP OPTIONS] PATTERN: whether a line of the input matches, the
# input read to its end. `grep -q` leaves at its first match, and under
# pipefail the command still writing into the pipe then dies of SIGPIPE and
# fails the pipeline: a match that a long input (the board's request log,
# the console) holds early would be reported as none.
holds() {
  local rc=0
  grep -q "$@" || rc=$?
  cat >/dev/null
  return $rc
}
