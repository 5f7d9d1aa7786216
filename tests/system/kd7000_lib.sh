# Helpers of the kd7000 system tests (sourced). Each test makes a fresh
# sandbox root with the keypad controller played by keypad_sim and the I/O
# board played by board_sim (on /dev/ttymxc3, the port of the board link),
# runs the real program in it with its console captured, and looks at the
# files and the simulators' logs from outside. No database server is reachable unless a test links one
# (db_link); the start-up then takes its database-unavailable road, whose Ok
# prompt `started` answers.
set -Eeuo pipefail

KD7000=${QV_BINARY_DIR:?}/src/register/kd7000
KEYPAD_SIM=$QV_BINARY_DIR/sim/keypad/keypad_sim
BOARD_SIM=$QV_BINARY_DIR/sim/board/board_sim
PRINTER_SIM=$QV_BINARY_DIR/sim/printer/printer_sim
ROOT=$(mktemp -d /tmp/qvroot.XXXXXX)
CONSOLE=$ROOT/console.txt
TRACE=$ROOT/var/log/kd7000_stubs.log
BOARD_LOG=$ROOT/var/log/board_sim.jsonl
KD_PID=
KP_PID=
BS_PID=
PS_PID=
OK_ANSWERED=0
LAST_PASSES=
# generous and wait_for.
source "$QV_SOURCE_DIR/tests/system/wait_lib.sh"
# sandbox_root DIR: a fresh sandbox root in DIR (an empty folder): a copy of
# the one the build made (tests/system/CMakeLists.txt), or, in a build tree
# without it, one made by sim/sandbox. QV_SANDBOX_TEMPLATE names another.
SANDBOX_TEMPLATE=${QV_SANDBOX_TEMPLATE:-$QV_BINARY_DIR/tests/system/sandbox-template}
sandbox_root() {
  if [ -e "$SANDBOX_TEMPLATE.made" ] || [ -n "${QV_SANDBOX_TEMPLATE:-}" ]; then
    cp -a "$SANDBOX_TEMPLATE/." "$1/"
  else
    "$QV_SOURCE_DIR/sim/sandbox" "$1" >/dev/null
  fi
}
sandbox_root "$ROOT"
# The record image on the RAM disk and in flash, read from outside with
# check_image.py; fields ARGS...: fields_tool in the sandbox root, a program
# that starts the register's records while kd7000 is stopped.
tool=$QV_BINARY_DIR/tests/fields/access/fields_tool
check_image=$QV_SOURCE_DIR/tests/fields/records/check_image.py
ram=$ROOT/mnt/ramdisk/QVRKxCal.bin
flash=$ROOT/var/ramdisk-backup/QVRKxCal.bin
fields() { (cd "$ROOT" && QV_ROOT=$ROOT "$tool" "$@"); }
# live_get ARGS...: `fields get` on the running register's records: the tool
# in a root of its own whose flash holds a copy of the RAM disk's image (the
# tool reads the flash copy, which the register writes only now and then);
# "<rc> <text>".
live_get() {
  local look=$ROOT/look try
  mkdir -p "$look/var/ramdisk-backup"
  for try in 1 2 3 4 5 6 7 8 9 10; do
    cp "$ram" "$look/var/ramdisk-backup/QVRKxCal.bin" 2>/dev/null && break
    sleep 0.02
  done
  rm -f "$look"/var/ramdisk-backup/QVRKxCal.{tmp,new}
  (cd "$look" && QV_ROOT=$look "$tool" get "$@")
}
# image NAME [FILE]: a member of the record image (fields_tool layout, kept
# in $layout), from the RAM disk unless told; empty while the record that
# holds it is unsound. The register replaces the file by renames, between
# which it is missing for a moment: a read that finds no file is made again.
# (image_into leaves it in IMAGE, in the shell itself; the members' places
# are looked up in IMAGE_MEMBERS, read from the layout once, here: the tests
# look thousands of times.)
layout=$(fields layout)
declare -A IMAGE_MEMBERS=()
while IFS= read -r member_line; do
  IMAGE_MEMBERS[${member_line%% *}]=${member_line#* }
done <<<"$layout"
unset member_line
image_into() {
  local member=${IMAGE_MEMBERS[$1]-} file=${2:-$ram} try
  IMAGE=
  for try in 1 2 3 4 5 6 7 8 9 10; do
    [ -e "$file" ] && IMAGE=$(python3 "$check_image" "$file" --peek "${member%% *}" "${member#* }" 2>/dev/null) && return 0
    IMAGE=
    read -r -t 0.02 -u "$WAIT_PAUSE_FD" _ || true
  done
  return 0
}
image() {
  image_into "$@"
  [ -z "$IMAGE" ] || printf '%s\n' "$IMAGE"
}
# bit_set NAME BITS, bit_clear NAME BITS: all the bits set, or none of them;
# neither while the member cannot be read.
bit_set() {
  image_into "$1"
  [ -n "$IMAGE" ] && [ $((IMAGE & $2)) = $(($2)) ]
}
bit_clear() {
  image_into "$1"
  [ -n "$IMAGE" ] && [ $((IMAGE & $2)) = 0 ]
}

# The CAN bus can0 of the sandbox (sim/can), for a register whose CAN
# communication service is activated: can_bus_start starts the frame broker
# and can-dump, which takes every frame on the bus into $CAN_DUMP (candump -L
# lines). can_send FRAME...: frames from another node. can_frames: the frames
# so far, a line each without time stamp and interface ("101#0102030000000000").
CAN_BIN=$QV_BINARY_DIR/sim/can
CAN_DUMP=$ROOT/can0.dump
CAN_BROKER_PID=
CAN_DUMP_PID=
can_control() { echo "$1" | socat -t 30 - "UNIX-CONNECT:$ROOT/run/can/can0.ctl" 2>/dev/null; }
can_broker_up() { [ "$(can_control ping)" = ok ]; }
# can_clients N: N nodes are on the bus, can-dump counted.
can_clients() { [ "$(can_control clients)" = "$1" ]; }
can_bus_start() {
  (QV_ROOT=$ROOT exec "$CAN_BIN/can-broker" 7>&-) >"$ROOT/broker.out" 2>&1 &
  CAN_BROKER_PID=$!
  wait_for 10 can_broker_up || fail "can-broker did not start"
  (QV_ROOT=$ROOT exec "$CAN_BIN/can-dump" -L can0 7>&-) >"$CAN_DUMP" 2>"$ROOT/dump.err" &
  CAN_DUMP_PID=$!
  wait_for 10 can_clients 1 || fail "can-dump did not join the bus"
}
can_bus_stop() {
  if [ -n "$CAN_DUMP_PID" ]; then kill "$CAN_DUMP_PID" 2>/dev/null || true; wait "$CAN_DUMP_PID" 2>/dev/null || true; fi
  if [ -n "$CAN_BROKER_PID" ]; then kill "$CAN_BROKER_PID" 2>/dev/null || true; wait "$CAN_BROKER_PID" 2>/dev/null || true; fi
  CAN_DUMP_PID=
  CAN_BROKER_PID=
}
can_send() { QV_ROOT=$ROOT "$CAN_BIN/can-send" can0 "$@"; }
can_frames() { sed -e 's/^([0-9]*\.[0-9]*) can0 //' "$CAN_DUMP"; }

# The sandbox's stand-ins for the machine's tools come first.
export PATH=$QV_SOURCE_DIR/sim/fakebin:$PATH

cleanup() {
  if [ -n "$KD_PID" ] && kill -0 "$KD_PID" 2>/dev/null; then kill -KILL "$KD_PID" 2>/dev/null || true; fi
  can_bus_stop
  if [ -n "$KP_PID" ]; then kill "$KP_PID" 2>/dev/null || true; wait "$KP_PID" 2>/dev/null || true; fi
  if [ -n "$BS_PID" ]; then kill "$BS_PID" 2>/dev/null || true; wait "$BS_PID" 2>/dev/null || true; fi
  if [ -n "$PS_PID" ]; then kill "$PS_PID" 2>/dev/null || true; wait "$PS_PID" 2>/dev/null || true; fi
  rm -rf "$ROOT"
}
trap cleanup EXIT

# fail MESSAGE: ends the test with the message, the console and, for a wait
# on the register, where its start-up stood: the stand-in trace's last lines,
# the watchdog credit and the last look of `started`.
fail() {
  echo "FAIL: $*" >&2
  echo "--- console:" >&2
  cat "$CONSOLE" >&2 || true
  if [ -s "$TRACE" ]; then
    echo "--- stand-in trace, last lines:" >&2
    tail -n 15 "$TRACE" >&2 || true
  fi
  if [ -n "$LAST_PASSES" ]; then
    echo "--- last look of started: Ok pressed $OK_ANSWERED, passes (count, mean ms, renewals) $LAST_PASSES," \
      "credit $(od -An -tu4 -N4 "$ROOT/mnt/ramdisk/Watchdog" 2>/dev/null | tr -d ' ')" >&2
  fi
  exit 1
}
# A command that fails outside a condition ends the test (set -e): it says
# which one, where, and with what status, instead of ending without a word.
# Failures inside command substitutions are their callers' to judge.
on_error() {
  local status=$1 command=$2 where=$3
  fail "'$command' ended with status $status at $where"
}
trap 'error_status=$?; if [ "$BASH_SUBSHELL" = 0 ]; then on_error $error_status "$BASH_COMMAND" "$(basename "${BASH_SOURCE[0]}"):$LINENO${FUNCNAME[0]:+ in ${FUNCNAME[*]}}"; fi' ERR


# The keypad controller: keypad_sim reads its commands from a FIFO held open
# on descriptor 7, so that it runs for the whole test, and from its command
# socket (the panel's way in).
mkfifo "$ROOT/keypad.in"
exec 7<>"$ROOT/keypad.in"
"$KEYPAD_SIM" --root "$ROOT" --hold --socket /var/run/keypad_sim.sock <&7 >"$ROOT/keypad.out" 2>&1 &
KP_PID=$!
wait_for 60 grep -q '^ready' "$ROOT/keypad.out" || fail "keypad_sim did not start"

# key NAME: presses and releases a key on the keypad.
key() { echo "key $1" >&7; }

# board CMD...: one command to the board simulator's control socket; prints
# its reply line.
board() { printf '%s\n' "$*" | socat -t 30 - "UNIX-CONNECT:$ROOT/var/run/board_sim.sock"; }
board_up() { [ "$(board ping 2>/dev/null)" != "" ]; }
# board_port_patient: the I/O board's port (COM4) waits 5000 ms for an
# answer, where a real board needs 200: two busy cores can keep the board
# simulator off the processor longer than that (gaps of 1.9 s were seen), and
# a poll that fails marks the seal open, which ends an open delivery and puts
# the register into calibration mode. board_port_real: the 200 ms of the
# records' defaults, for the tests of a board that falls silent (each
# unanswered request holds the link for the whole time-out). Both while the
# register is stopped.
board_port_patient() { expect "the I/O board's port waits 5000 ms" "$(fields set 32726 COM4 32730 5000)" 0; }
board_port_real() { expect "the I/O board's port waits 200 ms" "$(fields set 32726 COM4 32730 200)" 0; }
# board_start [args...]: (re)starts the board simulator with these options.
board_start() {
  board_stop
  (QV_ROOT=$ROOT exec "$BOARD_SIM" --device /dev/ttymxc3 "$@" 7>&-) >>"$ROOT/board_sim.out" 2>&1 &
  BS_PID=$!
  wait_for 10 board_up || fail "board_sim did not start"
}
board_stop() {
  if [ -n "$BS_PID" ]; then kill "$BS_PID" 2>/dev/null || true; wait "$BS_PID" 2>/dev/null || true; fi
  BS_PID=
}
# printer CMD...: one command to the printer simulator's control socket
# (sim/printer); prints its reply line.
printer() { printf '%s\n' "$*" | socat -t 30 - "UNIX-CONNECT:$ROOT/var/run/printer_sim.sock"; }
printer_up() { [ "$(printer ping 2>/dev/null)" != "" ]; }
# printer_start DEVICE [args...]: starts the printer simulator on the port's
# device (a logical path); it captures every byte in
# $ROOT/var/log/printer_sim.bin.
printer_start() {
  (QV_ROOT=$ROOT exec "$PRINTER_SIM" --device "$@" 7>&-) >>"$ROOT/printer_sim.out" 2>&1 &
  PS_PID=$!
  wait_for 10 printer_up || fail "printer_sim did not start"
}
# printer_events TYPE: the capture decoded for printer type TYPE, an event a
# line.
printer_events() { "$PRINTER_SIM" decode "$1" "$ROOT/var/log/printer_sim.bin"; }
# jsonl JQFILTER FILE: what the filter keeps of a log of JSON lines, one a
# line (texts raw, objects compact). A simulator may be appending a line as
# it is read, and a read can catch that line cut short: only whole lines
# count, the rest is read the next time.
jsonl() { jq -Rrc "fromjson? | $1" "$2" 2>/dev/null; }
# requests JQFILTER: what the filter keeps of the board simulator's request
# log, a line each (texts raw, objects compact).
requests() { jsonl "$1" "$BOARD_LOG"; }

# kd_start [args...]: starts kd7000 in the sandbox, console to $CONSOLE, with
# the sandbox root as its working folder (the database's server check writes
# a file there). The stand-in trace starts empty. Each run has an IPC
# namespace of its own, with queues of 16 messages: the register's queue
# names are fixed, and tests run side by side. It has a network namespace of
# its own too, where its HTTP server's port is its alone and nothing reaches
# beyond it; a test that talks to the server runs in a namespace of its own
# already and shares it with the register (KD_SHARED_NET=1).
kd_start() {
  # The probe build's key state and command (gui_probe_lib.sh) belong to
  # one process.
  rm -f "$TRACE" "$ROOT/var/run/gui_probe.keys" "$ROOT/var/run/gui_probe.cmd"
  OK_ANSWERED=0
  LAST_PASSES=
  local net=--net
  [ "${KD_SHARED_NET:-0}" = 1 ] && net=
  (cd "$ROOT" && QV_ROOT=$ROOT exec unshare --ipc $net -- sh -c 'echo 16 >/proc/sys/fs/mqueue/msg_max && exec "$@"' \
    kd7000 "$KD7000" "$@" 7>&-) >"$CONSOLE" 2>&1 &
  KD_PID=$!
}

# traced LINE: the stand-in trace holds the line. The register only appends
# to the trace, so the shell reads it as it grows, each line once, from a
# descriptor it keeps open, and keeps the lines it has read (the start-up is
# looked at every 50 ms; a grep each time costs much on a busy machine). A
# trace deleted or made anew (another start) is read from its beginning. A
# subshell shares the descriptor's place with its parent, so there a grep
# looks instead.
TRACE_FD=
TRACE_PART=
declare -A TRACE_LINES=()
trace_read() {
  local line
  if [ -n "$TRACE_FD" ] && ! [ "$TRACE" -ef "/dev/fd/$TRACE_FD" ]; then
    exec {TRACE_FD}<&-
    TRACE_FD=
  fi
  if [ -z "$TRACE_FD" ]; then
    TRACE_LINES=()
    TRACE_PART=
    { exec {TRACE_FD}<"$TRACE"; } 2>/dev/null || { TRACE_FD=; return 0; }
  fi
  while IFS= read -r -u "$TRACE_FD" line; do
    line=$TRACE_PART$line
    TRACE_PART=
    [ -z "$line" ] || TRACE_LINES[$line]=1
  done
  # A line still being written: its start, until the rest comes.
  TRACE_PART+=$line
}
traced() {
  if [ "$BASHPID" != "$$" ]; then
    grep -qxF -- "$1" "$TRACE" 2>/dev/null
    return
  fi
  trace_read
  [ -n "$1" ] && [ -n "${TRACE_LINES[$1]+set}" ]
}
ok_prompt_shown() { traced 'BootStartEvent \nPress OK to continue...\n'; }
# passes SECONDS [RENEWALS]: the register-state passes seen from outside over
# that time, or until that many renewals of any kind are seen
# (tests/system/watchdog_passes.py): "COUNT MEAN_MS RENEWALS".
passes() { python3 "$QV_SOURCE_DIR/tests/system/watchdog_passes.py" "$ROOT" "$@"; }
# passes_add_up N: waits until at least N register-state passes have run from
# now on, as the renewals of the watchdog credit that watchdog_passes.py sees,
# of any kind, added up over as many looks as it takes, however slowly they
# come. A pass renews the credit itself and, around each of the Ethernet
# probe's two shell commands, twice more, so 5N renewals are asked for. Only
# the pass's own renewals would not do: on two busy cores the pass spends most
# of its time in those commands, whose raise overwrites its own renewal before
# the watcher looks (a register with a damaged record was seen to end only 2
# passes that way in four minutes). PASSES_ADDED holds the count of renewals.
passes_add_up() {
  local want=$(($1 * 5))
  PASSES_ADDED=0
  added() {
    local renewals
    read -r _ _ renewals < <(passes 0.5 $((want - PASSES_ADDED)))
    PASSES_ADDED=$((PASSES_ADDED + renewals))
    [ "$PASSES_ADDED" -ge "$want" ]
  }
  wait_for 240 added
}
# The main loop runs: the start-up is over (its boot text hidden) and the
# watchdog credit has been renewed three times since: by the register-state
# pass, or by the shell commands the pass runs, which on a busy machine may
# overwrite the pass's own renewal before the watcher sees it. They are
# counted over the looks at one program, however slowly they come. Without a database the start-up waits at its Ok
# prompt: the first look that finds the prompt presses Ok.
PASSES_SEEN=0
PASSES_OF=
started() {
  if [ "$OK_ANSWERED" = 0 ] && ok_prompt_shown; then
    key ok
    OK_ANSWERED=1
  fi
  # A start clears LAST_PASSES; a look at another program starts anew too.
  if [ -z "$LAST_PASSES" ] || [ "$PASSES_OF" != "$KD_PID" ]; then
    PASSES_SEEN=0
    PASSES_OF=$KD_PID
  fi
  traced BootCompleteEvent || { LAST_PASSES="none: the start-up is not over"; return 1; }
  local renewals
  # The watcher ends as soon as it has seen the renewals still wanted.
  LAST_PASSES=$(passes 1.5 $((3 - PASSES_SEEN)))
  read -r _ _ renewals <<<"$LAST_PASSES"
  PASSES_SEEN=$((PASSES_SEEN + renewals))
  LAST_PASSES="$LAST_PASSES, $PASSES_SEEN renewals in all"
  [ "$PASSES_SEEN" -ge 3 ]
}

# kd_stop SIGNAL LIMIT: sends the signal, expects the exit (within LIMIT s,
# made generous) and returns its status in KD_STATUS and the time it took (ms)
# in KD_STOP_MS.
# (Its clock is wait_for's own.)
kd_gone() { ! kill -0 "$KD_PID" 2>/dev/null; }
kd_stop() {
  local t0
  wait_clock_us
  t0=$WAIT_NOW_US
  kill -"$1" "$KD_PID" 2>/dev/null || true # it may be on its way out already
  wait_for "$2" kd_gone || fail "kd7000 still running $(generous "$2") s after SIG$1"
  KD_STATUS=0
  wait "$KD_PID" || KD_STATUS=$?
  wait_clock_us
  KD_STOP_MS=$(((WAIT_NOW_US - t0) / 1000))
  KD_PID=
}

expect_file() { # path expected
  local got
  got=$(cat "$ROOT$1" 2>/dev/null || echo "<missing>")
  [ "$got" = "$2" ] || fail "$1 holds '$got', expected '$2'"
}

# db_link: a MariaDB server for the register: the test run's shared one
# (QV_TEST_MARIADB_ROOT) linked into the root or, when the test runs alone, a
# private one started there and stopped at the exit (stop_private stops it
# earlier). sql ARGS...: the administrator's client on it ($sock).
sock=$ROOT/var/run/mysqld/mysqld.sock
private=0
db_link() {
  if [ -n "${QV_TEST_MARIADB_ROOT:-}" ]; then
    ln -s "$QV_TEST_MARIADB_ROOT/var/run/mysqld/mysqld.sock" "$sock"
  else
    private=1
    "$QV_SOURCE_DIR/scripts/mariadb" start "$ROOT"
  fi
  trap 'stop_private; cleanup' EXIT
}
stop_private() { if [ $private = 1 ]; then "$QV_SOURCE_DIR/scripts/mariadb" stop "$ROOT" || true; private=0; fi; }
sql() { mariadb --no-defaults --socket="$sock" -uroot -pTWM7KaZ -N -B "$@"; }

# The console without carriage returns (some messages end in "\n\r").
console() { tr -d '\r' <"$CONSOLE"; }

# The I/O board answers from the start.
board_start

# A host computer on the register's COM1 (tests/system/host_client, the
# request library as master) as a coprocess: host_start, host COMMAND (its one
# answer line), host_kill.
HOST_CLIENT=$QV_BINARY_DIR/tests/system/host_client
HOST_PID=
host_start() {
  coproc HOST { cd "$ROOT" && QV_ROOT=$ROOT exec "$HOST_CLIENT" 2>>"$ROOT/host_client.err"; }
  HOST_PID=$HOST_PID
  local line=
  read -r -t 60 line <&"${HOST[0]}" || true
  [ "$line" = ready ] || fail "host_client did not start"
}
# The host's line goes first: once the host is gone, the register opens its
# COM1 again by that link, and a link left to the dead pseudo-terminal's
# number would give it whichever line takes that number next (the lowest free
# one: another test's, side by side), where no later host reaches it.
host_kill() {
  if [ -n "$HOST_PID" ]; then
    rm -f "$ROOT/dev/ttyUSB1"
    kill -KILL "$HOST_PID" 2>/dev/null || true
    wait "$HOST_PID" 2>/dev/null || true
  fi
  HOST_PID=
}
host() {
  echo "$*" >&"${HOST[1]}"
  local line=
  read -r -t 300 line <&"${HOST[0]}" || fail "host_client did not answer '$*'"
  echo "$line"
}

# expect WHAT GOT WANTED
expect() { [ "$2" = "$3" ] || fail "$1: '$2', expected '$3'"; }

# The supervisor's count. credit: the register's watchdog credit in ms.
# supervise ROUNDS [restart]: every 5 s, as the supervisor does, a credit
# found at 0 would have the register restarted; otherwise it is lowered by
# 5000 ms. With `restart` the count starts from the 5000 ms the supervisor
# gives a start, so that a credit a shell step raised to 180000 ms does not
# carry the register through three minutes without a renewal.
WDT_TOOL=$QV_BINARY_DIR/tests/foundation/os/wdt_tool
credit() { QV_ROOT=$ROOT "$WDT_TOOL" read; }
supervise() {
  local round c
  [ "${2:-}" != restart ] || expect "the credit set" "$(QV_ROOT=$ROOT "$WDT_TOOL" restart 5000)" 1
  for ((round = 1; round <= $1; round++)); do
    sleep 5
    kill -0 "$KD_PID" 2>/dev/null || fail "the register ended: $(tail -n 5 "$CONSOLE")"
    c=$(credit)
    [ "$c" != 0 ] || fail "round $round: the watchdog credit ran out"
    expect "round $round: the credit lowered" "$(QV_ROOT=$ROOT "$WDT_TOOL" update 5000)" 1
  done
}

# place_ticket IMAGE LINE...: the last delivery ticket in a record image file,
# complete (state 2), with these lines and the other slots empty.
place_ticket() {
  python3 - "$@" <<'PY'
import sys
path, lines = sys.argv[1], [line.encode() for line in sys.argv[2:]]
data = bytearray(open(path, 'rb').read())
data[88596] = 2
for i in range(82):
    at = 88635 + 38 * i
    data[at:at + 38] = (lines[i] if i < len(lines) else b'').ljust(38, b'\0')
open(path, 'wb').write(data)
PY
}
