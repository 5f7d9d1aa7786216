# The probe build of the register (kd7000_probe, tests/system/gui_probe.cpp)
# for the system tests that drive its GUI; sourced after kd7000_lib.sh.
# kd_start then starts the probe build.
KD7000=$QV_BINARY_DIR/tests/system/kd7000_probe

# probe COMMAND: one command to the probe, once the probe has taken the one
# before: a command file put in the place of one not yet taken would lose
# that command. The line is written by the shell itself, at once (the tests
# send thousands, and a process started costs much on a busy machine); the
# probe takes the file only once it ends in the line's newline.
probe_took() { [ ! -e "$ROOT/var/run/gui_probe.cmd" ]; }
probe() {
  wait_for 20 probe_took || plain_fail "the probe did not take its command: $(cat "$ROOT/var/run/gui_probe.cmd")"
  printf '%s\n' "$*" >"$ROOT/var/run/gui_probe.cmd"
}
# The probe's log: a line for each change of the top screen, each progress
# report ("flash N") and each command it refused ("error: ...").
history=$ROOT/var/log/gui_probe.log
# top_is CLASS...: the top screen as the log's last line that is neither a
# progress report nor an error. (Read by the shell itself: the tests look
# thousands of times, and a process started costs much on a busy machine.)
top_is() {
  local lines i
  { mapfile -t lines <"$history"; } 2>/dev/null || lines=()
  for ((i = ${#lines[@]} - 1; i >= 0; i--)); do
    case ${lines[i]} in
      "flash "* | "error: "*) ;;
      *) [ "${lines[i]}" = "$1" ]; return ;;
    esac
  done
  [ "" = "$1" ]
}

# key NAME: the key is pressed once the register takes keys (the probe's
# key state: no animation runs and the top screen has a key handler on; a
# drop-down list takes none for a moment after it opens); before the probe
# runs (the boot display's prompts) at once.
keys_state() { cat "$ROOT/var/run/gui_probe.keys" 2>/dev/null; }
takes_keys() {
  local state=
  { IFS= read -r state <"$ROOT/var/run/gui_probe.keys"; } 2>/dev/null || true
  [[ "$state" == *" keys taken" ]]
}
key() {
  if [ -e "$ROOT/var/run/gui_probe.keys" ]; then
    wait_for 20 takes_keys || fail "the register takes no key for $1: $(keys_state)"
  fi
  echo "key $1" >&7
}

# The probe's tree dump: dump writes a fresh one to $tree; on_stack gives its
# modal stack, a line each, bottom first ("<number> <class> [top]");
# stack_is LINES: the modal stack of a fresh dump is LINES.
tree=$ROOT/var/run/gui_probe.tree
# A dump is asked for with a tag of its own (the shell's process and the
# time, unique in a subshell too), which the probe writes as the tree's first
# line: the fresh tree is the one that begins with it, read by the shell
# itself.
dump_is() {
  local first=
  { IFS= read -r first <"$tree"; } 2>/dev/null || true
  [ "$first" = "dump $1" ]
}
dump() {
  local tag=$BASHPID.${EPOCHREALTIME//[.,]/}
  probe dump /var/run/gui_probe.tree "$tag"
  wait_for 10 dump_is "$tag" || fail "the probe wrote no tree: $(tail -n 3 "$history" 2>/dev/null)"
}
# (read_stack: the stack of the last dump in STACK, a line each, read by the
# shell itself.)
read_stack() {
  local line begun=0
  STACK=()
  while IFS= read -r line; do
    if [ $begun = 0 ]; then
      [ "$line" = "modal stack, bottom first:" ] && begun=1
      continue
    fi
    [ "$line" = "views:" ] && break
    STACK+=("${line#  }")
  done <"$tree"
}
on_stack() { read_stack && if [ ${#STACK[@]} -gt 0 ]; then printf '%s\n' "${STACK[@]}"; fi; }
stack_is() {
  dump && read_stack || return 1
  local IFS=$'\n'
  [ "${STACK[*]}" = "$1" ]
}
# view SCREEN NAME: the dump's line of the first view NAME inside the last
# screen of class SCREEN (a child of the root); empty while it is hidden.
view() {
  awk -v screen="$1" -v name="\"$2\"" '
    /^  [^ ]/ { inside = $1 ~ ("(^|::)" screen "$"); if (inside) { found = ""; taken = 0 } next }
    inside && !taken && $2 == name { found = $0; taken = 1 }
    END { print found }' "$tree"
}
# text_of SCREEN NAME: that view's text (view's search and the text taken
# out in one process: the tests ask thousands of times).
text_of() {
  awk -v screen="$1" -v name="\"$2\"" '
    /^  [^ ]/ { inside = $1 ~ ("(^|::)" screen "$"); if (inside) { found = ""; taken = 0 } next }
    inside && !taken && $2 == name { found = $0; taken = 1 }
    END {
      # The last text="..." of the line, as a greedy match finds it.
      while (match(found, / text="[^"]*"/)) { text = substr(found, RSTART + 7, RLENGTH - 8); hit = 1; found = substr(found, RSTART + 1) }
      if (hit) print text
    }' "$tree"
}

# type_digits DIGITS: each digit as its keypad key.
type_digits() {
  local i
  for ((i = 0; i < ${#1}; i++)); do key "$(printf %d "'${1:i:1}")"; done
}
# rows_of SCREEN [LABEL VALUE]: the rows of the last dump's screen of that
# class, each as "LABEL=VALUE" and a "|", the selected one marked "*"; the
# label and value are the row's LabelText and ValueText views unless two
# other views of the row are named (its columns).
rows_of() {
  awk -v screen="$1" -v label="\"${2:-LabelText}\"" -v value="\"${3:-ValueText}\"" '
    /^  [^ ]/ { inside = $1 ~ ("(^|::)" screen "$"); if (inside) { out = ""; row = "" } next }
    inside && /Widgets::LRListItem/ {
      if (row != "") out = out row "|"
      row = $0 ~ /\[[a-z ]*selected/ ? "*" : ""
      next
    }
    inside && index($0, label) { match($0, /text="[^"]*"/); row = row substr($0, RSTART + 6, RLENGTH - 7) "=" }
    inside && index($0, value) { match($0, /text="[^"]*"/); row = row substr($0, RSTART + 6, RLENGTH - 7) }
    END { if (row != "") out = out row "|"; print out }' "$tree"
}
# row_of SCREEN N: row N (from 0) of the last dump's screen, "LABEL=VALUE";
# selected_row SCREEN: the number of its selected row. (A test may have a
# rows_of of its own; its line is split by the shell.)
row_of() {
  local rows row
  IFS='|' read -r -a rows <<<"$(rows_of "$1")"
  row=${rows[$2]-}
  printf '%s\n' "${row#\*}"
}
selected_row() {
  local rows i
  IFS='|' read -r -a rows <<<"$(rows_of "$1")"
  for ((i = 0; i < ${#rows[@]}; i++)); do [[ ${rows[i]} != \** ]] || echo "$i"; done
}
# choices: the open list's rows in the last dump, " [selected]" after the
# highlighted one.
choices() {
  awk '/Widgets::DDItem /       { mark = /\[selected\]/ ? " [selected]" : ""; row = 1; next }
       row && /Views::Text "Text" / { match($0, /text="[^"]*"/)
                                      print substr($0, RSTART + 6, RLENGTH - 7) mark; row = 0 }' "$tree"
}
# highlighted: the open list's highlighted row; above_highlight TEXT: a row
# above it is TEXT.
highlighted() {
  awk '/Widgets::DDItem /       { mark = /\[selected\]/; row = 1; next }
       row && /Views::Text "Text" / { if (mark) { match($0, /text="[^"]*"/); print substr($0, RSTART + 6, RLENGTH - 7) }
                                      row = 0 }' "$tree"
}
above_highlight() {
  awk -v want="$1" '
    /Widgets::DDItem /       { mark = /\[selected\]/; row = 1; next }
    row && /Views::Text "Text" / { if (mark) exit !found
                                   match($0, /text="[^"]*"/); if (substr($0, RSTART + 6, RLENGTH - 7) == want) found = 1
                                   row = 0 }
    END { exit !found }' "$tree"
}
# padlock: the padlock of the topmost screen that shows one in a fresh dump
# (its bitmap: QVRResourcesLock with the seal closed, QVRResourcesUnLock in
# calibration mode), as the screens know the register's state word.
padlock() {
  dump && awk '/^  [^ ]/ { screen = $0 } /"SecurityImage"/ { if (match($0, / bitmap=[^ ]*/)) last = substr($0, RSTART + 8, RLENGTH - 8) }
    END { print last }' "$tree"
}
# page_is SCREEN: SCREEN is on top of the modal stack.
page_is() { dump && read_stack && [ ${#STACK[@]} -gt 0 ] && [[ "${STACK[-1]}" == *" $1 top" ]]; }
# moved SCREEN ROW: the screen's selected row is no longer ROW. (left_row
# too, with the row it is on in MOVED_TO: up_to and down_to use it, whatever
# a test names moved.)
moved() { dump && [ "$(selected_row "$1")" != "$2" ]; }
left_row() { dump && MOVED_TO=$(selected_row "$1") && [ "$MOVED_TO" != "$2" ]; }

# A key is pressed once, when the register shows that it takes keys, and
# must act: one that changes nothing ends the test with what the test saw
# (the modal stack and the frame, kept as a PNG beside the test's output).
# probe_saw: the modal stack of a fresh dump and the PNG of the frame shown.
probe_saw() {
  local keep=$QV_BINARY_DIR/tests/system/seen png=/var/run/gui_probe_seen.png
  mkdir -p "$keep"
  dump 2>/dev/null || true
  echo "the modal stack: $(on_stack 2>/dev/null | tr '\n' '|')"
  rm -f "$ROOT$png"
  probe png "$png"
  if wait_for 10 test -s "$ROOT$png"; then
    keep=$keep/$(basename "$0" .sh)-$(date +%s%N).png
    cp "$ROOT$png" "$keep" && echo "the frame: $keep"
  fi
}
# Every failure of a probe test shows what the test saw last.
eval "plain_$(declare -f fail)"
fail() {
  if [ -z "${SEEING:-}" ] && [ -n "$KD_PID" ] && kill -0 "$KD_PID" 2>/dev/null; then
    local saw
    saw=$(SEEING=1 probe_saw 2>/dev/null)
    plain_fail "$*; $saw"
  fi
  plain_fail "$@"
}
# acted KEY WHAT COMMAND...: KEY, pressed once, makes COMMAND true; the
# test ends when it does not.
acted() {
  local k=$1 what=$2
  shift 2
  key "$k"
  wait_for 20 "$@" || fail "$k $what: the key did nothing"
}
# up_to SCREEN ROW: Up until the page's selected row is ROW (each key's
# row as the dump that saw it move shows it).
up_to() {
  local i at
  dump
  at=$(selected_row "$1")
  for ((i = 0; i < 24; i++)); do
    [ "$at" = "$2" ] && return 0
    acted up "on row $at of $1" left_row "$1" "$at"
    at=$MOVED_TO
  done
  fail "Up did not reach row $2 of $1: $(rows_of "$1")"
}
# down_to SCREEN ROW: Down until the page's selected row is ROW (each key's
# row as the dump that saw it move shows it).
down_to() {
  local i at
  dump
  at=$(selected_row "$1")
  for ((i = 0; i < 24; i++)); do
    [ "$at" = "$2" ] && return 0
    acted down "on row $at of $1" left_row "$1" "$at"
    at=$MOVED_TO
  done
  fail "Down did not reach row $2 of $1: $(rows_of "$1")"
}
# open_page KEY SCREEN: KEY opens SCREEN.
open_page() { acted "$1" "did not open $2" page_is "$2"; }
# list_open: a drop-down list takes keys, once its catcher is on top and its
# rows are enabled (a key given before is lost).
list_open() {
  top_is EventCatcher && dump &&
    awk '/Widgets::DDItem/ { found = 1; if ($0 ~ /disabled/) shut = 1 } END { exit !(found && !shut) }' "$tree"
}
# choose TEXT: the open list's highlight moved to TEXT, then Ok.
choose() {
  local i was direction
  for ((i = 0; i < 30; i++)); do
    wait_for 20 list_open || fail "no list is open: $(tail -n 3 "$history")"
    was=$(highlighted)
    if [ "$was" = "$1" ]; then
      key ok
      return 0
    fi
    direction=down
    above_highlight "$1" && direction=up
    acted $direction "on '$was' of the open list" eval 'dump && [ "$(highlighted)" != "$was" ]'
  done
  fail "the list did not reach '$1': $(choices | tr '\n' '|')"
}

# open_main_menu: the main menu on top of the ready screen. In calibration
# mode the ready screen opens it over itself (a key pressed meanwhile would
# meet either screen); otherwise F3 on the ready screen opens it.
open_main_menu() {
  if bit_set registerState 0x80000000; then
    wait_for 20 top_is MenuScreen || fail "calibration mode opened no main menu: $(tail -n 3 "$history")"
  else
    acted fn3 "did not open the main menu" top_is MenuScreen
  fi
}
# open_security_page: with the main menu on top, its last row (the setup
# menu), then the setup menu's fourth row: the security page.
open_security_page() {
  key up
  key ok
  wait_for 20 top_is SetupScreen || fail "the main menu's last row did not open the setup menu: $(tail -n 3 "$history")"
  for ((i = 0; i < 3; i++)); do key down; done
  key ok
  wait_for 20 top_is SecurityScreen0 || fail "the fourth row did not open the security page: $(tail -n 3 "$history")"
}
# open_io_ring: with the main menu on top, its last row (the setup menu),
# then the setup menu's fifth row: the I/O ring's ports page.
open_io_ring() {
  key up
  key ok
  wait_for 20 top_is SetupScreen || fail "the main menu's last row did not open the setup menu: $(tail -n 3 "$history")"
  for ((i = 0; i < 4; i++)); do key down; done
  key ok
  wait_for 20 page_is IOScreen0 || fail "the setup menu's I/O row did not open the ports page: $(on_stack)"
}
# open_diagnostics: with the main menu on top, Down to its fourth row
# (Diagnostics), then Ok: the diagnostics' first page (55).
diagnostics_selected() {
  dump && awk '/Widgets::MenuListItem/ { sel = /\[[a-z ]*selected/ }
    /"Header"/ && /text="Diagnostics"/ { found = sel } END { exit !found }' "$tree"
}
open_diagnostics() {
  local i
  for ((i = 0; i < 3; i++)); do key down; done
  wait_for 20 diagnostics_selected || fail "Down three times did not select the Diagnostics row"
  key ok
  wait_for 20 page_is DiagScreen0 || fail "the Diagnostics row did not open 55: $(on_stack)"
}
# trigger_rows SCREEN: for each row of a trigger setup (the analog inputs'
# or the tanks') in a fresh dump,
# "ITEM|first|second|third|fourth|colour of the first|selected".
trigger_rows() {
  dump
  awk -v screen="$1" '
    /^  [^ ]/ { inside = $1 ~ ("(^|::)" screen "$"); next }
    !inside { next }
    /Widgets::LRListItem \(0,/ {
      match($0, /\(0,[0-9]+,/); item = int(substr($0, RSTART + 3, RLENGTH - 4) / 24)
      sel[item] = ($0 ~ /\[selected\]/) ? "selected" : ""; seen[item] = 1; next
    }
    {
      name = $2; gsub(/"/, "", name)
      if (name !~ /^(LeftLabelText|LeftHeaderText|RightLabelText|RightValueText)$/) next
      t = ""; if (match($0, / text="[^"]*"/)) t = substr($0, RSTART + 7, RLENGTH - 8)
      v[item, name] = t
      if (name == "LeftLabelText" && match($0, / color=#[0-9A-F]+/)) col[item] = substr($0, RSTART + 7, RLENGTH - 7)
    }
    END {
      for (i = 0; i < 16; i++) if (i in seen)
        printf "%d|%s|%s|%s|%s|%s|%s\n", i, v[i, "LeftLabelText"], v[i, "LeftHeaderText"], v[i, "RightLabelText"],
          v[i, "RightValueText"], col[i], sel[i]
    }' "$tree"
}
# menu_rows: the main menu's rows in the last dump, each "*" when selected,
# then its text and a "|"; menu_selected TEXT: the row of TEXT is selected.
menu_rows() {
  awk '/^  [^ ]/ { inside = $1 ~ /(^|::)MenuScreen$/; if (inside) out = ""; next }
    inside && /Widgets::MenuListItem/ { mark = $0 ~ /\[[a-z ]*selected/ ? "*" : ""; next }
    inside && /"Header"/ { match($0, /text="[^"]*"/); out = out mark substr($0, RSTART + 6, RLENGTH - 7) "|"; mark = "" }
    END { print out }' "$tree"
}
menu_selected() {
  local rows row
  dump && IFS='|' read -r -a rows <<<"$(menu_rows)" || return 1
  for row in "${rows[@]}"; do [ "$row" != "*$1" ] || return 0; done
  return 1
}
# menu_choose TEXT: F3 on the ready screen opens the main menu, Down moves
# to the row of TEXT, Ok opens what it names.
menu_choose() {
  local row i
  key fn3
  wait_for 20 top_is MenuScreen || fail "F3 did not open the main menu: $(tail -n 3 "$history")"
  dump
  row=$(menu_rows | tr '|' '\n' | sed 's/^\*//' | grep -nx -- "$1" | cut -d: -f1)
  [ -n "$row" ] || fail "no row '$1' in the menu: $(menu_rows)"
  for ((i = 1; i < row; i++)); do key down; done
  wait_for 20 menu_selected "$1" || fail "the row '$1' is not selected: $(menu_rows)"
  key ok
}

# type_digits TEXT: digits typed into a plain-text editor as an operator
# would: a digit key pressed again within a second cycles the pending
# character ('1' to a blank, '2' to 'a'), so a key pressed again for the
# next character waits until the last one is committed (its highlight gone).
type_digits() {
  local i c last=
  for ((i = 0; i < ${#1}; i++)); do
    c=${1:i:1}
    [ "$c" != "$last" ] || wait_for 20 eval 'dump && ! grep -q "\"CaretRect\"" "$tree"' \
      || fail "the editor did not commit '${1:0:i}'"
    key "$(printf %d "'$c")"
    last=$c
  done
}
