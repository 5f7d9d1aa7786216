#!/usr/bin/env bash
# A read error on the flash image at start, provoked by strace on that one
# file: the register starts with damaged records, and its saves must not
# replace the good image on the RAM disk (which the supervisor copies to
# flash) nor the one in flash. Once Clear All has replaced the records, saves
# go on. Checked from outside: the image files, byte for byte, and
# check_image.py.
. "$(dirname "$0")/kd7000_lib.sh"

records_tool=$QV_BINARY_DIR/tests/fields/records/records_tool
good=$ROOT/good.bin
# Every read of the flash image fails with EIO; other files read as usual.
# The leak check of a sanitizer build cannot run under strace, which traces
# the process already: it is off for these runs.
faulty() {
  ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 \
    strace -qq -o "$ROOT/strace.log" -P "$flash" -e trace=read -e inject=read:error=EIO "$@"
}
records() { (cd "$ROOT" && QV_ROOT=$ROOT faulty "$records_tool" "$@"); }
same_as_good() { cmp -s "$1" "$good"; }

# A good image with a setting of its own, in flash and on the RAM disk, as
# the supervisor leaves them before it starts the register.
fields clear
[ "$(fields set 32756 42)" = 0 ] || fail "fields_tool could not write the day brightness"
cp "$flash" "$good"
cp "$flash" "$ram"

# kd7000 under strace: strace is the process kd_start's shell runs; the
# register is its child and gets the stop signal itself.
rm -f "$TRACE"
(cd "$ROOT" && QV_ROOT=$ROOT exec unshare --ipc --net -- sh -c 'echo 16 >/proc/sys/fs/mqueue/msg_max && exec "$@"' \
  kd7000 strace -qq -o "$ROOT/strace.log" -P "$flash" -e trace=read -e inject=read:error=EIO "$KD7000" -c 7>&-) \
  >"$CONSOLE" 2>&1 &
STRACE_PID=$!
wait_for 8 started || fail "main loop did not start under strace"
grep -q 'EIO.*INJECTED' "$ROOT/strace.log" || fail "no read of the flash image failed: $(cat "$ROOT/strace.log")"
register=$(pgrep -P "$STRACE_PID" -x kd7000) || fail "kd7000 is not strace's child"
kill -TERM "$register"
# strace ends with the register and passes its exit status on.
KD_PID=$STRACE_PID
wait_for 5 eval '! kill -0 "$STRACE_PID" 2>/dev/null' || fail "kd7000 still running after SIGTERM"
status=0
wait "$STRACE_PID" || status=$?
KD_PID=
[ "$status" = 0 ] || fail "exit status $status"
# The shutdown's save is reached and refused, and says so.
console | holds "QVR data not saved by main thread." || fail "the refused shutdown save was not reported"
console | holds "QVR data saved successfully" && fail "the refused shutdown save was reported as saved"

same_as_good "$flash" || fail "the flash image was replaced after a failed read"
same_as_good "$ram" || fail "the RAM-disk image was replaced after a failed read"

# A change in a process whose read failed is not saved either.
records set-sale 77 0 >/dev/null || true
same_as_good "$flash" || fail "a later save replaced the flash image"
same_as_good "$ram" || fail "a later save replaced the RAM-disk image"

# Clear All replaces every record: its save reaches both drives, sound.
records clear-all
grep -q 'EIO.*INJECTED' "$ROOT/strace.log" || fail "the Clear All run read the flash image whole"
same_as_good "$flash" && fail "the image was not saved to flash after Clear All"
same_as_good "$ram" && fail "the image was not saved to the RAM disk after Clear All"
python3 "$check_image" "$ram" "$flash" || fail "damaged records after Clear All"
echo ok
