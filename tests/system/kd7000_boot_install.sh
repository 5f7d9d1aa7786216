#!/usr/bin/env bash
# An unreachable database (result 25) at start-up leads to the boot-time
# installation of the component package and an Ok prompt that only the Ok
# key answers. The sandbox has no database socket, so the database start
# really fails with 25. A package that is missing or not signed is not
# installed; a signed one is, while the watchdog thread shows progress, and
# its updater brings the database within reach (it links the server's
# socket into the root), so the start that follows finds it. (Other start
# failures and a failed table validation: kd7000_database.)
#
# The server is the test run's shared one (QV_TEST_MARIADB_ROOT) or, when the
# test runs alone, a private one started here; either way its socket lies
# outside the sandbox root until the package links it in.
. "$(dirname "$0")/kd7000_lib.sh"

server_root=${QV_TEST_MARIADB_ROOT:-}
private=0
keys=$ROOT/test-keys
stop_private() {
  if [ $private = 1 ]; then
    "$QV_SOURCE_DIR/scripts/mariadb" stop "$server_root" || true
    rm -rf "$server_root"
  fi
  private=0
}
trap 'gpgconf --homedir "$keys" --kill gpg-agent 2>/dev/null || true; stop_private; cleanup' EXIT
if [ -z "$server_root" ]; then
  server_root=$(mktemp -d /tmp/qvmariadb-root.XXXXXX)
  private=1
  "$QV_SOURCE_DIR/scripts/mariadb" start "$server_root"
fi
server_sock=$server_root/var/run/mysqld/mysqld.sock
sock=$ROOT/var/run/mysqld/mysqld.sock
fakebin_log=$ROOT/var/log/fakebin.log
kx_update=$ROOT/home/user/Import/kx_update
package=$ROOT/home/user/Import/QVRComponents-signed.tar.gz

in_order() { # the trace holds these lines in this order
  local from=0 line n
  for line in "$@"; do
    n=$(grep -nxF -- "$line" "$TRACE" | cut -d: -f1 | awk -v f="$from" '$1 > f {print; exit}')
    [ -n "$n" ] || fail "trace line '$line' missing or out of order"
    from=$n
  done
}
run_until_started() { # label
  kd_start -c
  wait_for 8 started || fail "$1: main loop did not start"
  kd_stop TERM 5
  [ "$KD_STATUS" = 0 ] || fail "$1: exit status $KD_STATUS"
}

# Package missing from the import folder. The prompt holds the start-up
# until Ok: another key does not answer it.
kd_start -c
wait_for 8 ok_prompt_shown || fail "no Ok prompt"
# The prompt polls the keypad every 20 ms, renewing the watchdog credit at
# each poll and taking one press from the keypad's buffer; the watchdog thread
# of the installation renews it once a second at most. The keys are written
# to the keypad line before the watch begins (the simulator's replies), so a
# watch of 1.5 s that sees 7 renewals saw at least 3 polls after the keys
# came: at most 2 of the thread's in the watch, 1 made before the watcher's
# first look, 1 after its last. Those polls took both presses (up, then 5);
# a poll that answered the prompt would have shown its next line before any
# later renewal of the main thread.
replies() { grep -cx ok "$ROOT/keypad.out" || true; }
before=$(replies)
key up
key 53
keys_written() { [ "$(replies)" -ge $((before + 2)) ]; }
wait_for 5 keys_written || fail "the keypad simulator did not send the keys"
prompt_polled() {
  local n
  read -r n _ < <(passes 1.5)
  [ "$n" -ge 7 ]
}
wait_for 10 prompt_polled || fail "the prompt does not poll the keypad"
traced "BootStartEvent Continuing with the startup process...\n" && fail "a key other than Ok answered the prompt"
traced BootCompleteEvent && fail "the start-up went on before Ok"
key ok
wait_for 5 traced "BootStartEvent Continuing with the startup process...\n" || fail "Ok did not answer the prompt"
wait_for 5 started || fail "package missing: main loop did not start"
kd_stop TERM 5
[ "$KD_STATUS" = 0 ] || fail "package missing: exit status $KD_STATUS"
in_order "BootStartEvent I/O Board: KD7010 v1.19.00\n" \
  "BootStartEvent \nAdditional software components are required for this upgrade.\n\n" \
  "BootStartEvent QVRComponents-signed.tar.gz file is included in the Import\n" \
  "BootStartEvent \nPress OK to continue...\n" \
  "BootStartEvent Continuing with the startup process...\n" BootCompleteEvent
traced "BootStartEvent \nStand by while additional software components are installed...\n" &&
  fail "a missing package was verified"
grep -q "StartDatabase error" "$CONSOLE" && fail "25 reported as a start error"

# An Ok pressed as soon as the prompt shows answers it, however slowly the
# prompt is drawn: the passes that draw a boot text leave the keys to the
# prompt. Under strace every write of the stand-in trace returns 1 s late, so
# the main thread is still inside the prompt's first drawing pass when the
# key comes.
slow_trace_pid=
register=
slow_trace_ended() { ! kill -0 "$slow_trace_pid" 2>/dev/null; }
register_found() { register=$(pgrep -P "$slow_trace_pid" -x kd7000); }
rm -f "$TRACE"
OK_ANSWERED=0
LAST_PASSES=
(cd "$ROOT" && QV_ROOT=$ROOT exec unshare --ipc --net -- sh -c 'echo 16 >/proc/sys/fs/mqueue/msg_max && exec "$@"' \
  kd7000 strace -f -qq -o /dev/null -P "$TRACE" -e trace=write -e inject=write:delay_exit=1000000 "$KD7000" -c 7>&-) \
  >"$CONSOLE" 2>&1 &
slow_trace_pid=$!
KD_PID=$slow_trace_pid
wait_for 60 register_found || fail "slowly drawn prompt: kd7000 is not strace's child"
# A failure from here on kills the register itself; strace ends with it.
KD_PID=$register
wait_for 60 ok_prompt_shown || fail "slowly drawn prompt: no Ok prompt"
key ok
wait_for 30 traced "BootStartEvent Continuing with the startup process...\n" ||
  fail "slowly drawn prompt: the Ok pressed at the prompt was lost"
kill -TERM "$register"
wait_for 60 slow_trace_ended || fail "slowly drawn prompt: kd7000 still running after SIGTERM"
status=0
wait "$slow_trace_pid" || status=$?
KD_PID=
[ "$status" = 0 ] || fail "slowly drawn prompt: exit status $status"

# Package present but not signed (an empty file): its signature check fails,
# the failure is shown, nothing is installed and no progress is shown; the
# start-up goes on after Ok.
touch "$package"
run_until_started "package present"
in_order "BootStartEvent \nStand by while additional software components are installed...\n" \
  "BootStartEvent \nThe signature check on QVRComponents-signed.tar.gz failed!\n" "BootStartEvent \nPress OK to continue...\n" \
  "BootStartEvent Continuing with the startup process...\n" BootCompleteEvent
for installed in "$kx_update" "$ROOT/usr/bin/updater.sh" "$ROOT/home/user/Import/Temp.tar.gz"; do
  [ -e "$installed" ] && fail "a package that failed its signature check was installed: ${installed#"$ROOT"} is there"
done
grep -q "^apt-get" "$fakebin_log" 2>/dev/null && fail "the package manager ran for a package that failed its check"
traced "BootStartEvent ." && fail "installation progress shown without an installation"
grep -q "software components have been installed\|failed to install" "$TRACE" && fail "an installation result was shown"
[ -z "$(ls "$ROOT/tmp")" ] || fail "the signature check left its folder behind"

# The software keyring with the package builder's key, made in the root.
mkdir -m 700 "$keys"
gpg --homedir "$keys" --batch --passphrase '' --quick-gen-key 'Package Builder <builder@example.org>' rsa2048 sign \
  never 2>/dev/null
gpg --homedir "$keys" --export >"$ROOT/root/keys/software.pgp"

# component_package STATUS: the component package, signed by the builder.
# Its updater waits for the first progress dot, links the database server's
# socket into the root, writes its log and ends with STATUS.
component_package() {
  local dir=$ROOT/test-package
  rm -rf "$dir" && mkdir -p "$dir"
  {
    echo '#!/bin/sh'
    echo 'i=0'
    echo 'while [ $i -lt 1200 ] && ! grep -qxF "BootStartEvent ." "$QV_ROOT/var/log/kd7000_stubs.log"; do'
    echo '  sleep 0.05; i=$((i + 1))'
    echo 'done'
    echo "ln -sf '$server_sock' \"\$QV_ROOT/var/run/mysqld/mysqld.sock\""
    echo 'echo "Database components installed" > custom_script.txt'
    echo "exit $1"
  } >"$dir/custom_updater.sh"
  tar -czf "$dir/components.tar.gz" -C "$dir" custom_updater.sh
  rm -f "$package"
  gpg --homedir "$keys" --batch --sign -o "$package" "$dir/components.tar.gz" 2>/dev/null
}

# A signed package installs with the database stopped: the progress dots run
# while it installs, the database comes up after it, and the main loop runs.
component_package 0
run_until_started "signed package"
in_order "BootStartEvent \nStand by while additional software components are installed...\n" "BootStartEvent ." \
  "BootStartEvent \nThe software components have been installed successfully!\n" "BootStartEvent \nPress OK to continue...\n" \
  "BootStartEvent Continuing with the startup process...\n" BootCompleteEvent
[ "$(tail -n 1 "$kx_update/errors_check.txt")" = "Done reading error count = 0" ] ||
  fail "errors_check.txt does not end with a count of 0"
[ -S "$sock" ] || fail "the package's updater did not run"
[ "$(grep -c '^apt-get install' "$fakebin_log")" = 2 ] || fail "the package manager did not complete the installation"
grep -q "^reboot\|^sync" "$fakebin_log" && fail "an installation without restart restarted or synced"
# The register keeps its own record image on flash; the RAM disk's watchdog
# file gets there only by the installer's copy.
[ -e "$ROOT/var/ramdisk-backup/Watchdog" ] && fail "an installation without restart copied the RAM disk to flash"
grep -q "StartDatabase error" "$CONSOLE" && fail "the database did not come up"

# An updater that fails, the database still stopped: the installation's own
# result is shown, not the database's.
rm -f "$sock" "$fakebin_log"
component_package 3
run_until_started "failing updater"
in_order "BootStartEvent \nStand by while additional software components are installed...\n" \
  "BootStartEvent \nThe software components failed to install; rc = 215.\n" "BootStartEvent \nPress OK to continue...\n" \
  "BootStartEvent Continuing with the startup process...\n" BootCompleteEvent
grep -q "^apt-get" "$fakebin_log" && fail "the package manager ran after a failed updater"
echo ok
