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
# ticket and the FTP service's wireless port not used; the seal closed.
fields clear
fields poke port0Service 0
expect "the lock open, no ticket, no wireless port" "$(fields set 73 UnLocked 37 No 32726 WF1 32727 "Not Used")" 0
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
expect "starts in the message log" "$(grep -c 'Message_Log initialized' "$ROOT/root/Message_Log/Message_Log.log")" 1
expect "boots in the trace" "$(grep -cxF BootCompleteEvent "$TRACE")" 1
kd_stop TERM 10
expect "the exit status" "$KD_STATUS" 0
echo "kd7000_languages: ok ($SECONDS s)"
