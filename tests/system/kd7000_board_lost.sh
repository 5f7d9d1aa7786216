#!/usr/bin/env bash
# The real register with an I/O board that runs other firmware, falls silent
# and is switched off: the image marks the upgrade (which the GUI offers) and
# the open seal, the
# silent board is only asked for its product information, and once it
# answers again the start-up exchange and the polling resume. A board silent
# from the start leaves the link closed, and one that refuses the version
# question leaves it unknown; the message log says so.
. "$(dirname "$0")/kd7000_lib.sh"

last_n() { requests '.n' | tail -n 1; }
after() { # N REQUEST: such a request was logged after request number N
  [ -n "$(requests "select(.n > $1 and .request == \"$2\") | .n" | sed -n 1p)" ]
}
# requests_after N: the names of the requests logged after number N.
requests_after() { requests "select(.n > $1) | .request"; }
resumed() { # N: start-up exchange and polling after request N
  local pi
  pi=$(requests "select(.n > $1 and .request == \"product_info\") | .n" | sed -n 1p)
  [ -n "$pi" ] && after "$pi" set_delivery_params && after "$pi" get_delivery_values
}
fields clear
fields poke kFactor 100
rm -f "$ROOT"/mnt/ramdisk/QVRKxCal.*

# Firmware v1.18.00 on the I/O board: the register marks the upgrade.
board set 60 v1.18.00 >/dev/null
kd_start -c
wait_for 20 started || fail "the main loop did not start"
# The unsealed register's GUI takes the mark at once: it clears it and asks
# whether to update the boards (confirmation 55).
# The question shows as a grey page with the dark key fields of No and Yes.
fb_pixel() { od -An -tx1 -j $((($2 * 800 + $1) * 4)) -N3 "$ROOT/dev/fb0" | awk '{ print toupper($3 $2 $1) }'; }
offered() { [ "$(fb_pixel 10 100)" = 4C4C4C ] && [ "$(fb_pixel 10 460)" = 323232 ] && [ "$(fb_pixel 790 460)" = 323232 ]; }
marked() { bit_set uiState 0x10000000 || offered; }
wait_for 20 marked || fail "UIState $(image uiState) without the upgrade bit"
wait_for 20 offered || fail "the board update was not offered"
wait_for 20 bit_clear uiState 0x10000000 || fail "UIState $(image uiState): the offered update is still marked"
traced 'BootStartEvent I/O Board: KD7010 v1.18.00\n' || fail "the boot text does not show the board's version"
polling() { after 0 get_delivery_values; }
wait_for 20 polling || fail "the board is not polled"

# The line falls silent: the open seal shows, and only the product
# information is asked, about once a second (each attempt is the request and
# its one repeat on the port's time-out), until the board answers.
board silent on >/dev/null
wait_for 20 bit_set status 0x800 || fail "status 0x800 not set while the board is silent"
silent_from=$(last_n)
asked() { [ "$(requests_after "$silent_from" | grep -c "^product_info$")" -ge 9 ]; }
wait_for 30 asked || fail "the silent board is not asked for its product information"
others=$(requests_after "$silent_from" | grep -v '^product_info$' | sort | uniq -c || true)
[ -z "$others" ] || fail "requests to a silent board: $others"
read -r lines span < <(requests "select(.n > $silent_from and .request == \"product_info\") | .ms" |
  awk 'NR == 1 { first = $1 } { last = $1 } END { print NR, last - first }')
[ "$lines" -le $((2 * (1 + span / 900))) ] || fail "$lines product information requests in $span ms"
back_from=$(last_n)
board silent off >/dev/null
wait_for 20 resumed "$back_from" || fail "no start-up exchange and polling after the board answered again"
wait_for 20 bit_clear status 0x800 || fail "status still $(image status) after the board came back"

# The board simulator started again on its log goes on numbering: a number
# taken as a mark before the restart still marks what came after it.
board_stop
wait_for 20 bit_set status 0x800 || fail "status 0x800 not set while the simulator is stopped"
before=$(last_n)
lines=$(wc -l <"$BOARD_LOG")
board_start
wait_for 20 resumed "$before" || fail "no start-up exchange and polling after request $before"
next=$(tail -n +$((lines + 1)) "$BOARD_LOG" | jq -r 'select(.n != null) | .n' | sed -n 1p)
[ "$next" = $((before + 1)) ] || fail "the restarted simulator's first request is number $next, not $((before + 1))"
wait_for 20 bit_clear status 0x800 || fail "status still $(image status) after the simulator was started again"

# The board is switched off and on: the same.
board_stop
wait_for 20 bit_set status 0x800 || fail "status 0x800 not set while the board is off"
# The board switched on numbers its requests from 1 again, in a log of its
# own; the first it gets is the product information.
mv "$BOARD_LOG" "$BOARD_LOG.off"
board_start
wait_for 20 resumed 0 || fail "no start-up exchange and polling after the board was switched on"
first=$(requests 'select(.n == 1) | .request')
[ "$first" = product_info ] || fail "the first request to the board switched on was $first, not product_info"
wait_for 20 bit_clear status 0x800 || fail "status still $(image status) after the board was switched on"

kd_stop TERM 10
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS"

# A board that does not answer when the register starts: the link is not
# opened, the boot text shows no version, and the message log says why.
board silent on >/dev/null
kd_start -c
wait_for 20 started || fail "the main loop did not start without an answering board"
traced 'BootStartEvent I/O Board: KD7010 <unknown>\n' || fail "the boot text shows a version no board gave"
grep -Eq " StartPollIOBoardsThread error; rc = [1-9][0-9]*$" "$ROOT/root/Message_Log/Message_Log.log" ||
  fail "no message for the board link that did not open"
kd_stop TERM 10
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS without the board"

# A board that answers the link's open but then only with a result code: the
# version the start-up asks for stays unknown, and the message log says why.
# The open asks for the product information, the field tables and the
# version, as the first run's log shows; what follows is refused.
opened=$(jq -r 'select(.request == "get_field") | .n' "$BOARD_LOG.off" | sed -n 1p)
board silent off >/dev/null
board fault result -1 113 after="$opened" >/dev/null
kd_start -c
wait_for 20 started || fail "the main loop did not start beside a board that refuses"
traced 'BootStartEvent I/O Board: KD7010 <unknown>\n' || fail "the boot text shows a version the board refused"
grep -Eq " QVP02MustGetField error; rc = 113$" "$ROOT/root/Message_Log/Message_Log.log" ||
  fail "no message for the version the board refused"
kd_stop TERM 10
[ "$KD_STATUS" = 0 ] || fail "exit status $KD_STATUS beside a board that refuses"
echo ok
