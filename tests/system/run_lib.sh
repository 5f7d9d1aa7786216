# Helpers of the tests of scripts/run (sourced). The test sets $root (the
# run's sandbox root), $out (the file that takes the run's console) and
# fail() first; $pid is the run's.
source "$QV_SOURCE_DIR/tests/system/wait_lib.sh"
pid=

# start_run [ARGS...]: scripts/run on $root as a person runs it, with the
# programs of this build tree, in a session of its own (Ctrl-C goes to its
# process group). Without a display and in a network namespace of its own,
# unless RUN_DISPLAY=1: the test's own display and namespace then.
start_run() {
  : >"$out"
  cd "$QV_SOURCE_DIR"
  if [ "${RUN_DISPLAY:-0}" = 1 ]; then
    QV_ROOT="$root" QV_RUN_BUILD="$QV_BINARY_DIR" setsid bash scripts/run "$@" </dev/null >"$out" 2>&1 &
  else
    env -u DISPLAY QV_ROOT="$root" QV_RUN_BUILD="$QV_BINARY_DIR" \
      setsid unshare --net -- bash scripts/run "$@" </dev/null >"$out" 2>&1 &
  fi
  pid=$!
  renewals_seen=0
}

# running: the register's main loop runs: the watchdog credit has been
# renewed three times since start_run (by the pass or the shell commands it
# runs), counted over all looks however slowly the passes come.
renewals_seen=0
running() {
  local renewals
  [ -e "$root/mnt/ramdisk/Watchdog" ] || return 1
  read -r _ _ renewals < <(python3 "$QV_SOURCE_DIR/tests/system/watchdog_passes.py" "$root" 1.5)
  renewals_seen=$((renewals_seen + renewals))
  [ "$renewals_seen" -ge 3 ]
}
# of_run: the processes that run in $root (QV_ROOT in their environment:
# the register, the simulators and the database server; not every one names
# the root on its command line). The environments are read by the shell
# itself: a process started for each one on the machine costs seconds on a
# busy one.
of_run() {
  local p v env
  for p in /proc/[0-9]*; do
    { mapfile -d '' -t env <"$p/environ"; } 2>/dev/null || continue
    for v in "${env[@]}"; do
      if [ "$v" = "QV_ROOT=$root" ]; then
        echo "${p#/proc/}"
        break
      fi
    done
  done
  return 0
}
# kill_run: every process of the run, at once (a test's clean-up).
kill_run() {
  local p
  for p in $(of_run); do kill -KILL "$p" 2>/dev/null || true; done
}
# booted: the register's start-up has completed.
booted() { grep -q '^BootCompleteEvent' "$root/var/log/kd7000_stubs.log" 2>/dev/null; }

# stop_run: Ctrl-C (SIGINT to the run's process group); the run ends with
# status 0 and the register shut down in order.
stop_run() {
  kill -INT -- "-$pid"
  local status=0
  wait "$pid" || status=$?
  pid=
  [ "$status" = 0 ] || fail "Ctrl-C ended scripts/run with status $status"
  grep -qx "KD7000 Shutdown Complete." <(tr -d '\r' <"$out") || fail "the register did not shut down in order"
}
