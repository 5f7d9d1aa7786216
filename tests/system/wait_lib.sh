# Waiting in the system tests (sourced): for a condition, never for a time.
# A limit a test gives says when a thing is due; on a busy machine it may come
# much later and still be right. A limit only ends a wait for what is not
# coming, so none is shorter than a minute: generous SECONDS.
generous() { echo $(($1 > 60 ? $1 : 60)); }
# wait_for SECONDS COMMAND...: runs COMMAND until it succeeds, for a generous
# SECONDS; the status of its last try.
wait_for() {
  local limit
  limit=$(generous "$1"); shift
  local deadline
  deadline=$(date +%s%N); deadline=$((deadline + limit * 1000000000))
  while [ "$(date +%s%N)" -lt "$deadline" ]; do
    if "$@"; then return 0; fi
    sleep 0.05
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
