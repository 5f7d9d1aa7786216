#!/usr/bin/env bash
# The languages of the real register's GUI (the probe build, kd7000_probe),
# against the board simulator, the keys only as keypad frames. Judged from
# outside: the probe's tree dumps, PNGs and log, the language field (32709)
# as the record image holds it, the register's process and its message log.
# One register run, with the user lock open (security level 2, at which the
# security page edits the language), no printer and no wireless port:
# 1. English at the start; on the security page's Language row 中文 is
#    chosen: the page itself is worded in Chinese at once, then the ready
#    screen and the main menu, whose PNGs show the soft keys' glyphs;
# 2. with that main menu open, עברית is chosen on the security page above
#    it: back on it (its last row still selected, so it is the same menu),
#    the menu and the ready screen below it are worded in Hebrew;
# 3. the GUI's own write of the field (the probe's, as an editor writes it;
#    the page's list offers only the languages with texts of their own):
#    3 is French; 15 is refused (the field ends at 14) and French stays;
#    2, Italian, has no texts: English;
# 4. with a delivery open, its large-digit screen covered by the refused
#    Stop's error dialog, the field's write makes it Chinese: the dialog's
#    title and the covered screen's keys and status line read in Chinese,
#    none of them opened again; after the delivery, with a list editor
#    (field 37) and its list open, Hebrew: its title and options in Hebrew;
# one process throughout, started once.
. "$(dirname "$0")/kd7000_lib.sh"
. "$(dirname "$0")/gui_probe_lib.sh"

READY="53 DetailedPumpAndPrint"
MENU="$READY
82 MenuScreen top"
# The words of the ready screen (its status and F3) and of the main menu
# (its heading and F3) in each language, as one line.
declare -A WORDS=(
  [en]="Idle|Main Menu|Main Menu|End shift"
  [zh]="空闲|主菜单|主菜单|结束班次"
  [he]="במנוחה|תפריט ראשי|תפריט ראשי|סיום משמרת"
  [fr]="En attente|Menu princ.|Menu principal|Fin période"
)
words() {
  echo "$(text_of DetailedPumpAndPrint StatusText)|$(text_of DetailedPumpAndPrint Button3)|$(text_of MenuScreen Heading)|$(text_of MenuScreen Button3)"
}
# worded LANGUAGE: a fresh dump shows the main menu over the ready screen,
# both in that language.
worded() { dump && [ "$(on_stack)" = "$MENU" ] && [ "$(words)" = "${WORDS[$1]}" ]; }
# language: the field as the register holds it ("0 <option>").
language() { live_get 32709; }
language_is() { [ "$(language)" = "0 $1" ]; }
# One process, started once: the register started at first is running.
same_process() {
  if [ "$KD_PID" != "$FIRST_PID" ] || ! kill -0 "$KD_PID" 2>/dev/null; then
    fail "the register is not the one started: $KD_PID"
  fi
  grep -qaF kd7000_probe "/proc/$KD_PID/cmdline" || fail "process $KD_PID is not the register"
}
# snapshot NAME: a PNG of the screen, checked for its size (800x480) and
# kept in $QV_TEST_KEEP when it is set.
snapshot() {
  local png=$ROOT/var/run/$1.png
  rm -f "$png"
  probe png "/var/run/$1.png"
  wait_for 10 test -s "$png" || fail "the probe wrote no PNG $1: $(tail -n 3 "$history")"
  expect "$1: its size" "$(identify -format '%wx%h' "$png")" 800x480
  [ -z "${QV_TEST_KEEP:-}" ] || cp "$png" "$QV_TEST_KEEP/kd7000_languages_$1.png"
}
# ink NAME X: 1 when more than 5 % of a PNG's soft key at X (160x30 px from
# the bar's top) is not the bar's grey, its glyphs drawn (a text drawn as
# nothing leaves the bar bare), else 0.
ink() {
  convert "$ROOT/var/run/$1.png" -crop "160x30+$2+440" +repage -fuzz 25% -fill black -opaque '#323232' \
    -fill white +opaque black -colorspace gray -format '%[fx:mean > 0.05 ? 1 : 0]' info:
}
# language_on_page TEXT: from the main menu's first row, the security page,
# its Language row (10) and TEXT chosen in its list; the page on top again.
language_on_page() {
  open_security_page
  down_to SecurityScreen0 10
  key ok
  choose "$1"
  wait_for 20 page_is SecurityScreen0 || fail "the list did not close on '$1': $(on_stack)"
}
# written FIELD TEXT: the probe's write through the GUI's global object, as
# an editor writes; the probe's log from then on in $WROTE.
written() {
  local from
  from=$(wc -l <"$history")
  probe set "$1" "$2"
  taken() { [ ! -e "$ROOT/var/run/gui_probe.cmd" ]; }
  wait_for 10 taken || fail "the probe took no command"
  dump
  WROTE=$(tail -n +$((from + 1)) "$history")
}

# Cleared records, the user lock open (level 2), no printer on COM0, no
# ticket and the FTP service's wireless port not used; the seal closed. A
# meter of 10 pulses a unit and no setup before a start, so that F5 opens a
# delivery.
fields clear
fields poke port0Service 0
fields poke kFactor 10
fields poke decimals 1
expect "the lock open, no ticket, no wireless port, no setup" \
  "$(fields set 73 UnLocked 37 No 32726 WF1 32727 "Not Used" 436 No)" 0
fields seal
kd_start -c
FIRST_PID=$KD_PID
wait_for 30 started || fail "the main loop did not start"
wait_for 20 top_is DetailedPumpAndPrint || fail "the ready screen is not on top: $(cat "$history" 2>/dev/null)"

echo "== 1. ($SECONDS s) Chinese on the security page"
key fn3
wait_for 20 worded en || fail "not the English menu over the ready screen: $(on_stack) / $(words)"
expect "the language at the start" "$(language)" "0 English"
language_on_page "中文"
wait_for 20 language_is Chinese || fail "the field after 中文: $(language)"
expect "the open page's heading" "$(text_of SecurityScreen0 Heading)" "安全"
same_process
key fn1
wait_for 20 top_is DetailedPumpAndPrint || fail "Home did not return to the ready screen: $(tail -n 3 "$history")"
snapshot ready_zh
expect "the ready screen's F3 drawn" "$(ink ready_zh 320)" 1
key fn3
wait_for 20 worded zh || fail "the menu over the ready screen is not in Chinese: $(on_stack) / $(words)"
expect "the menu's first row" "$(menu_rows | cut -d'|' -f1)" "*加注详情"
snapshot menu_zh
expect "the menu's F3 drawn" "$(ink menu_zh 320)" 1

echo "== 2. ($SECONDS s) Hebrew with the menu open"
language_on_page "עברית"
wait_for 20 language_is Hebrew || fail "the field after עברית: $(language)"
expect "the open page's heading" "$(text_of SecurityScreen0 Heading)" "אבטחה"
key fn3
wait_for 20 top_is SetupScreen || fail "F3 did not return to the setup menu: $(tail -n 3 "$history")"
key fn3
wait_for 20 worded he || fail "the open menu and the ready screen are not in Hebrew: $(on_stack) / $(words)"
menu_selected "תפריט הגדרות" || fail "not the menu that was open: $(menu_rows)"
snapshot menu_he
expect "the menu's F3 drawn" "$(ink menu_he 320)" 1
same_process
key fn1
wait_for 20 top_is DetailedPumpAndPrint || fail "Home did not return to the ready screen: $(tail -n 3 "$history")"
snapshot ready_he
key fn3
wait_for 20 worded he || fail "the new menu is not in Hebrew: $(on_stack) / $(words)"

echo "== 3. ($SECONDS s) French, 15 refused, Italian"
written 32709 3
wait_for 20 worded fr || fail "3 did not word the menu and the ready screen in French: $(words)"
expect "the field after 3" "$(language)" "0 French"
snapshot menu_fr
written 32709 15
expect "the probe's write of 15" "$WROTE" "error: set 32709 15: rc 113"
# The words stay over several of the probe's passes.
for _ in 1 2 3; do worded fr || fail "the refused 15 changed the words: $(words)"; done
expect "the field after 15" "$(language)" "0 French"
written 32709 2
wait_for 20 worded en || fail "Italian did not word the menu and the ready screen in English: $(words)"
expect "the field after 2" "$(language)" "0 Italian"
same_process

echo "== 4. ($SECONDS s) Chinese over a delivery screen and a dialog, Hebrew in a list editor"
FULL=FullDelivery
# The words of the open screens, as one line: the refused Stop's title and,
# under it, the delivery screen's F1 and status; the list editor's title and
# options (in the order of their texts).
declare -A SHOWN=(
  [en]="The delivery could not be stopped.|Show Details|Delivery active"
  [zh]="无法停止加注。|显示详情|加注中"
  [list_zh]="选择 需要票据:|否 是"
  [list_he]="בחירת נדרשת תעודה:|כן לא"
)
shown() { echo "$(text_of ErrorScreen Title)|$(text_of $FULL Button1)|$(text_of $FULL StatusText)"; }
list_shown() { echo "$(text_of FieldListScreen FieldLabel)|$(choices | sed 's/ \[selected\]$//' | tr '\n' ' ' | sed 's/ $//')"; }
# shows KEY [WHAT]: a fresh dump shows those words (WHAT: list_shown for
# the list editor's), on the stack that was open before the change
# ($STACK).
shows() { dump && [ "$(on_stack)" = "$STACK" ] && [ "$(${2:-shown})" = "${SHOWN[$1]}" ]; }
probe home
wait_for 20 page_is DetailedPumpAndPrint || fail "home did not uncover the ready screen: $(on_stack)"
key fn5
wait_for 30 top_is $FULL || fail "F5 opened no delivery screen: $(tail -n 3 "$history")"
# A Stop the board refuses: its error dialog stands over the delivery.
board fault result 1 77 code=0x33 >/dev/null
key fn3
wait_for 30 top_is "ErrorScreen 77" || fail "the refused Stop showed no dialog: $(tail -n 3 "$history")"
board clear >/dev/null
dump
STACK=$(on_stack)
wait_for 20 shows en || fail "not the dialog over the delivery in English: $(on_stack) / $(shown)"
written 32709 9
wait_for 20 language_is Chinese || fail "the field after 9: $(language)"
wait_for 20 shows zh || fail "the dialog and the delivery screen are not in Chinese: $(on_stack) / $(shown)"
snapshot stop_refused_zh
key ok
wait_for 20 top_is $FULL || fail "Ok did not close the dialog: $(tail -n 3 "$history")"
dump
expect "the uncovered delivery screen's F3" "$(text_of $FULL Button3)" "停止加注"
key fn5
wait_for 30 top_is DetailedPumpAndPrint || fail "F5 did not end the delivery: $(tail -n 3 "$history")"
# The list editor of 37 over the ready screen, its list open.
probe edit 37
wait_for 20 list_open || fail "the list editor of 37 did not open its list: $(on_stack)"
dump
STACK=$(on_stack)
wait_for 20 shows list_zh list_shown || fail "the list editor is not in Chinese: $(on_stack) / $(list_shown)"
written 32709 13
wait_for 20 language_is Hebrew || fail "the field after 13: $(language)"
wait_for 20 shows list_he list_shown || fail "the open list editor is not in Hebrew: $(on_stack) / $(list_shown)"
snapshot list_he
key fn5
wait_for 20 top_is DetailedPumpAndPrint || fail "F5 did not close the list editor: $(tail -n 3 "$history")"
same_process
expect "starts in the message log" "$(grep -c 'Message_Log initialized' "$ROOT/root/Message_Log/Message_Log.log")" 1
expect "boots in the trace" "$(grep -cxF BootCompleteEvent "$TRACE")" 1
kd_stop TERM 10
expect "the exit status" "$KD_STATUS" 0
echo "kd7000_languages: ok ($SECONDS s)"
