#!/usr/bin/env bash
# The register's CAN communication from outside: the real kd7000 in a sandbox
# root with the CAN communication service activated, the frame broker of can0
# started by this test, frames put on the bus with can-send and everything on
# it taken by can-dump (candump -L lines). A delivery flows on the board
# simulator meanwhile (a delivery open and a prompted start in the image, as
# the delivery tests make one).
# - At start: can0 brought up through ip, the register on the bus, one
#   thread "CANCom".
# - Before a peer: no cyclic frame; 100#010203 comes back as
#   101#0102030000000000; 7FF and extended frames get no echo; the test
#   frame's switches and key read back over SDO (0x2016, 0x2018, 0x2020); a
#   segmented upload of 0x1008; NMT stop silences SDO, pre-operational revives
#   it, a start for node 3 or a reset of node 2 changes nothing.
# - SDO: expedited reads and writes and their aborts (type size, a frame of
#   seven bytes, no object, no sub-index, wrong toggle), a text of 64
#   characters stored and one of 65 refused.
# - After 0x135: 0x1B0-0x1B5 in order on every pass, 0x1B0 and 0x1B3 fixed,
#   no more echo; 0x1B1, 0x1B2, 0x1B4 and 0x1B5 following the delivery (open
#   and flowing, its flow rate and gross quantity) and the board's pulser
#   fault.
# - SIGTERM: "ip link set can0 down" in the fakebin log, the register off the
#   bus.
. "$(dirname "$0")/kd7000_lib.sh"

FAKEBIN_LOG=$ROOT/var/log/fakebin.log

# The bus: the broker, and a dump of every frame from before the register
# starts.
can_bus_start
# What a failure shows of the bus and the register.
bus_state() {
  echo "broker: $(can_control stats), $(can_control clients) clients; dump: $(kill -0 "$CAN_DUMP_PID" 2>/dev/null && echo running || echo gone)" \
    "$(cat "$ROOT/dump.err" 2>/dev/null); kd7000: $(kill -0 "$KD_PID" 2>/dev/null && echo running || echo gone);" \
    "last frames: $(can_frames | tail -n 8 | paste -sd' ')"
}

# The frames after the last line that is exactly $1.
frames_after() { can_frames | awk -v mark="$1" '$0 == mark { n = NR } { line[NR] = $0 } END { for (i = n + 1; i <= NR; ++i) print line[i] }'; }
on_bus() { can_frames | holds -xF "$1"; }
# send_await FRAME EXPECTED: sends a frame and waits until EXPECTED is on the
# bus after it. Requests are sent again and answered alike, and the dump may
# take a frame some time after it was sent: only the lines the dump holds
# beyond those it held before the send count, or the answer to the same
# request made earlier would pass for this one.
since() { can_frames | tail -n +$(($1 + 1)); }
send_await() {
  local mark
  mark=$(can_frames | wc -l)
  can_send "$1"
  sent_answered() {
    since "$3" | awk -v request="$1" -v answer="$2" '$0 == request { sent = 1 } sent && $0 == answer { found = 1 } END { exit !found }'
  }
  wait_for 20 sent_answered "$1" "$2" "$mark" ||
    fail "no $2 after $1: $(since "$mark" | head -n 20 | paste -sd' '); $(bus_state)"
}

# A meter of 10 pulses a litre, the seal shut, the board's port patient, the
# CAN service activated, and a delivery open whose prompted start the
# screens' stand-in takes up.
fields clear
fields poke kFactor 10
fields poke decimals 1
fields poke status 0
fields seal
board_port_patient
[ "$(fields service 12 0)" = 0 ] || fail "the CAN communication service could not be activated"
fields poke registerState $((0x2 | 0x100000))
# The register ends a delivery whose power was off longer than it carries
# one over, judged by the clock when its start-up reaches the delivery; on a
# busy machine the start-up alone may take longer than that. The time stamp
# of the last pass lies ahead, so the power was off for no time at all.
fields poke lastTime $(($(date +%s) + 3600))
rm -f "$ROOT"/mnt/ramdisk/QVRKxCal.*
board_start --valves
board flow 200 >/dev/null

kd_start -c
wait_for 20 started || fail "the main loop did not start"
wait_for 20 can_clients 2 || fail "the register did not join the bus"
# The register's threads named CANCom.
cancom_threads() { cat /proc/"$KD_PID"/task/*/comm 2>/dev/null | grep -cx CANCom; }
one_cancom() { [ "$(cancom_threads)" = 1 ]; }
wait_for 20 one_cancom || fail "not one thread CANCom but $(cancom_threads)"
grep -qx "ip link set can0 up type can bitrate 500000" "$FAKEBIN_LOG" || fail "can0 was not brought up: $(cat "$FAKEBIN_LOG")"

# --- Before a peer -------------------------------------------------------------
# The register has made many passes by now. The frames are handled in order,
# so an echo of 7FF or of the extended frame would come before 101. The Ok
# that answered the start-up's prompt may have gone out as a key's test frame
# (735#19..., 735#99...); nothing else of the register's may.
can_send 7FF#01 12345678#0102 00000100#03
send_await 100#010203 101#0102030000000000
not_keys() { can_frames | grep -vx '735#[19]900000000000000' | paste -sd' '; }
[ "$(not_keys)" = "7FF#01 12345678#0102 00000100#03 100#010203 101#0102030000000000" ] ||
  fail "before a peer the bus holds more than the echo: $(can_frames | head -n 20 | paste -sd' ')"

# The test frame's switches and key, read over SDO (the requests are echoed
# as 0x603 before their answers).
send_await 735#050000 736#0500000000000000
send_await 602#4016200000000000 582#4F16200001000000
send_await 602#4017200000000000 582#4F17200000000000
send_await 602#4018200000000000 582#4F18200001000000
send_await 735#00000390 736#0000039000000000
send_await 602#4020200000000000 582#4B20200090000000
# A segmented upload of the device name.
send_await 602#4008100000000000 582#410810000B000000
send_await 602#6000000000000000 582#005156524B784B44
send_await 602#7000000000000000 582#1737303030000000

# NMT: stopped, the first upload goes unanswered; pre-operational again, the
# next is answered. A start of node 3 and a reset of node 2 change nothing.
can_send 000#0202 602#4009100000000000 000#8000
send_await 602#4001200000000000 582#4B012000DC000000
frames_after 000#0202 | holds '^582#4209' && fail "an SDO request was answered while the node was stopped"
can_send 000#0103 000#8102
send_await 602#4009100000000000 582#42091000332E3030

# --- SDO ---------------------------------------------------------------------
# Expedited requests and their aborts: 0x2001 reads 220 and takes 258 with
# 0x2B; four bytes to the UNSIGNED16 0x2000 (0x06070010); seven bytes
# (0x08000000, naming the previous request's object); an object that does not
# exist (0x06020000) and a sub-index that does not (0x06090011).
send_await 602#4001200000000000 582#4B012000DC000000
send_await 602#2B01200002010000 582#6001200000000000
send_await 602#4001200000000000 582#4B01200002010000
send_await 602#2300200001000000 582#8000200010000706
send_await 602#4009100000000000 582#42091000332E3030
send_await 602#40011000000000 582#8009100000000008
send_await 602#4004100000000000 582#8004100000000206
send_await 602#4000100100000000 582#8000100111000906
# A wrong toggle in an upload (0x05030000).
send_await 602#4008100000000000 582#410810000B000000
send_await 602#7000000000000000 582#8008100000000305
# sdo_text INDEX TEXT: "REQUEST ANSWER" lines of a segmented download of
# TEXT to the string object INDEX and of its upload afterwards; with TEXT
# longer than the object, the download's refusal and the unchanged object's
# upload of OLD ($3).
sdo_text() {
  python3 - "$@" <<'PY'
import sys
index, text = int(sys.argv[1], 16), sys.argv[2].encode()
old = sys.argv[3].encode() if len(sys.argv) > 3 else text
mux = (index & 0xFF, index >> 8, 0)
def frame(cob, data): return "%03X#%s" % (cob, bytes(data).hex().upper().ljust(16, "0"))
def segments(payload, reply):
    toggle = 0
    for at in range(0, len(payload), 7):
        part = payload[at:at + 7]
        last = at + 7 >= len(payload)
        yield toggle | (7 - len(part)) << 1 | last, part, toggle
        toggle ^= 0x10
init = frame(0x602, [0x21, *mux, *len(text).to_bytes(4, "little")])
if len(text) > 64:
    print(init, frame(0x582, [0x80, *mux, 0x12, 0, 7, 6]))
else:
    print(init, frame(0x582, [0x60, *mux]))
    for cmd, part, toggle in segments(text, None):
        print(frame(0x602, [cmd, *part]), frame(0x582, [0x20 | toggle]))
print(frame(0x602, [0x40, *mux]), frame(0x582, [0x41, *mux, *len(old).to_bytes(4, "little")]))
for cmd, part, toggle in segments(old, None):
    print(frame(0x602, [0x60 | toggle]), frame(0x582, [cmd, *part]))
PY
}
sdo_exchange() { while read -r request answer; do send_await "$request" "$answer"; done < <(sdo_text "$@"); }
text64=$(python3 -c 'print("".join(chr(65 + i % 26) for i in range(64)))')
# 64 characters fill 0x1021 and read back; 65 are refused at the initiate
# (0x06070012) and leave them as they were.
sdo_exchange 1021 "$text64"
sdo_exchange 1021 "${text64}Z" "$text64"

# --- A peer ------------------------------------------------------------------
# The frames of whole passes after a line: "ok" when they run 1B0-1B5 over
# and over and there are at least $2 whole passes. With $3 = "strict" the
# first frame after the line must begin a pass; otherwise the pass on its way
# may end first.
passes_after() {
  frames_after "$1" | python3 -c '
import sys
frames = [l.strip() for l in sys.stdin if l.strip()]
want, strict = int(sys.argv[1]), sys.argv[2] == "strict"
ids = ["1B0", "1B1", "1B2", "1B3", "1B4", "1B5"]
first = next((i for i, f in enumerate(frames) if f.startswith("1B0#")), len(frames))
lead = [f.split("#")[0] for f in frames[:first]]
rest = frames[first:]
if (strict and lead) or lead != ids[6 - len(lead):6 if lead else 0]:
    print("not a pass first: " + " ".join(frames[:12]))
elif any(f.split("#")[0] != ids[i % 6] for i, f in enumerate(rest)):
    print("out of order: " + " ".join(rest[:24]))
elif len(rest) // 6 >= want:
    print("ok")
' "$2" "${3:-}"
}
enough_passes() { [ "$(passes_after "$@")" = ok ]; }
can_send 135#0000000000000000
wait_for 20 enough_passes 135#0000000000000000 20 strict ||
  fail "no passes of 1B0-1B5 after the peer: $(passes_after 135#0000000000000000 20 strict)"
after_peer=$(frames_after 135#0000000000000000)
[ "$(grep -c '^1B0#' <<<"$after_peer")" = "$(grep -c '^1B0#A14C09000A000000$' <<<"$after_peer")" ] ||
  fail "a 0x1B0 frame is not A14C09000A000000: $(grep '^1B0#' <<<"$after_peer" | sort -u | paste -sd' ')"
[ "$(grep -c '^1B3#' <<<"$after_peer")" = "$(grep -c '^1B3#0101020305050607$' <<<"$after_peer")" ] ||
  fail "a 0x1B3 frame is not 0101020305050607: $(grep '^1B3#' <<<"$after_peer" | sort -u | paste -sd' ')"

# No more echo: whole passes only after a frame that was echoed before.
can_send 100#AABB
wait_for 20 enough_passes 100#AABB 5 || fail "no passes after 100#AABB: $(passes_after 100#AABB 5); $(bus_state)"

# The last whole pass holds: EXPR, a Python expression over the data bytes
# of its frames f[0] (0x1B0) to f[5] (0x1B5), and w(i, k), the k-th 16-bit
# word of f[i].
pass_holds() {
  can_frames | python3 -c '
import sys
frames = [l.strip().split("#") for l in sys.stdin if "#" in l]
ids = ["1B0", "1B1", "1B2", "1B3", "1B4", "1B5"]
for i in range(len(frames) - 6, -1, -1):
    if [f[0] for f in frames[i:i + 6]] == ids:
        f = [bytes.fromhex(d) for _, d in frames[i:i + 6]]
        w = lambda i, k: f[i][2 * k] | f[i][2 * k + 1] << 8
        sys.exit(0 if eval("(" + sys.argv[1] + ")") else 1)
sys.exit(1)
' "$1"
}
last_pass() { can_frames | grep '^1B[0-5]#' | tail -n 6 | paste -sd' '; }

# While the delivery flows: 0x1B1 has flow and is active (byte 1 bits 2 and 3,
# the delivery code's 0x0004 and 0x0008), as 0x1B4's byte 3 and 0x1B5's
# second word; the security level in 0x1B4's byte 4 has its delivery bit; the
# flow rate in 0x1B2's bits 0-17 is not 0.
flowing() {
  pass_holds 'f[1][1] & 0x0C == 0x0C and f[4][3] & 0x0C == 0x0C and w(5, 1) & 0x0C == 0x0C
    and f[4][4] & 0x80 and int.from_bytes(f[2], "little") & 0x3FFFF > 0'
}
wait_for 20 flowing || fail "the cyclic frames do not show a flowing delivery: $(last_pass)"

# With the flow stopped, 0x1B2's gross quantity (bits 18-39) is the one in the
# register's record and its flow rate is 0.
board flow 0 >/dev/null
sum_follows() {
  local qty
  qty=$(image grossQty)
  [ -n "$qty" ] && [ "$qty" -gt 0 ] &&
    pass_holds "int.from_bytes(f[2], 'little') & 0x3FFFF == 0 and int.from_bytes(f[2], 'little') >> 18 & 0x3FFFFF == $((qty & 0x3FFFFF))"
}
wait_for 30 sum_follows || fail "0x1B2 does not show the gross quantity $(image grossQty): $(last_pass)"

# The board's pulser fault: the delivery status's 0x0040 (0x1B4 byte 2, 0x1B5
# first word), gone with the fault, and the machine status's error bit 0x80
# (0x1B4 byte 0, 0x1B5 third word, 0x1B1's working state in byte 0 bit 5),
# which the register's state keeps once the fault ended the delivery.
pulser_fault() { pass_holds "f[4][2] & 0x40 and w(5, 0) & 0x40 and f[4][0] & 0x80 and w(5, 2) & 0x80 and f[1][0] & 0x20"; }
no_fault() { pass_holds "not (f[4][2] & 0x40 or w(5, 0) & 0x40 or f[4][0] & 0x80 or w(5, 2) & 0x80 or f[1][0] & 0x20)"; }
wait_for 20 no_fault || fail "the cyclic frames show a fault: $(last_pass)"
board status 0x2 >/dev/null
wait_for 20 pulser_fault || fail "the cyclic frames do not show the pulser fault: $(last_pass)"
board status 0 >/dev/null
fault_gone() { pass_holds "not (f[4][2] & 0x40 or w(5, 0) & 0x40)"; }
wait_for 20 fault_gone || fail "the cyclic frames still show the pulser fault: $(last_pass)"

# --- SIGTERM -----------------------------------------------------------------
kd_stop TERM 10
[ "$KD_STATUS" = 0 ] || fail "SIGTERM: exit status $KD_STATUS"
[ "$(grep -c '^ip link set can0' "$FAKEBIN_LOG")" = 2 ] &&
  [ "$(tail -n 1 < <(grep '^ip link set can0' "$FAKEBIN_LOG"))" = "ip link set can0 down" ] ||
  fail "can0 was not taken down once at the end: $(cat "$FAKEBIN_LOG")"
wait_for 10 can_clients 1 || fail "the register is still on the bus"
echo ok
