#!/usr/bin/env bash
# scripts/check-layers seen from outside: the real tree keeps its layers, and
# on small fixture trees an include or a link that looks up is refused, with
# the file and line that does it, whether the include is quoted or bracketed,
# while downward includes and system headers pass. An include from one screen
# folder into another is refused too, but for the shared frame folder.
#
#   check_layers.sh [SCRIPT]      SCRIPT: the checker (default: the tree's own)
set -uo pipefail
top=${QV_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
check=${1:-$top/scripts/check-layers}
work=$(mktemp -d /tmp/qvlayers.XXXXXX)
trap 'rm -rf "$work"' EXIT

# The cases run side by side, each in its own tree with its own report; the
# reports are read in order once all have ended.
cases=0
start() { # command...: runs in the background, its output the next report
  cases=$((cases + 1))
  "$@" < /dev/null > "$work/report.$cases" 2>&1 &
}
fail() { echo "FAIL $*"; }

# The real tree.
real_tree() {
  local out
  if out=$("$check" "$top" 2>&1); then
    echo "ok   the real tree keeps its layers"
  else
    fail "the real tree:"; echo "$out"
  fi
}
start real_tree

# Upward includes planted in a copy of the real tree, one in each GUI row that
# the screens could be tempted to break, quoted and bracketed; and includes
# from one screen folder into another.
real_planted() { # file include above below
  real_planted_says "$1" "$2" "includes ${2#\#include }: layer $3 sits above $4"
}
real_planted_says() { # file include the report after "src/FILE:LINE: "
  local file=$1 inc=$2 says=$3 tree out line
  tree=$(mktemp -d "$work/real.XXXXXX")
  mkdir -p "$tree/scripts"
  cp "$top/scripts/layers.txt" "$tree/scripts/" && cp -r "$top/src" "$tree/src" || { fail "copy of the real tree"; return; }
  printf '%s\n' "$inc" >> "$tree/src/$file"
  line=$(wc -l < "$tree/src/$file")
  if out=$("$check" "$tree" 2>&1); then
    fail "the real tree with $inc in src/$file passed:"; echo "$out"; return
  fi
  if ! grep -Fxq -- "src/$file:$line: $says" <<< "$out"; then
    fail "the real tree with $inc in src/$file: the output lacks the line:"; echo "$out"; return
  fi
  echo "ok   fail: the real tree with $inc in src/$file"
}
while IFS='|' read -r file inc above below; do
  start real_planted "$file" "$inc" "$above" "$below"
done <<'EOF'
gui/bridge/device_events.cpp|#include "gui/global/lr_global.h"|gui-global|gui-bridge
gui/global/screen_stack.cpp|#include "gui/widgets/qvr_text_field.h"|gui-widgets|gui-global
gui/widgets/horz_slider.cpp|#include "gui/screens/menus/menu_screen.h"|gui-screens|gui-widgets
gui/global/screen_stack.cpp|#include <gui/dialogs/dialogs.h>|gui-dialogs|gui-global
gui/bridge/gui_root.cpp|#include <gui/screens/delivery/detailed_pump_and_print.h>|gui-screens|gui-bridge
EOF
while IFS='|' read -r file inc says; do
  start real_planted_says "$file" "$inc" "$says"
done <<'EOF'
gui/screens/menus/menu_screen.cpp|#include "gui/screens/delivery/active_delivery.h"|includes "gui/screens/delivery/active_delivery.h": src/gui/screens/menus stands apart from src/gui/screens/delivery; what both use goes to src/gui/screens/frame
gui/screens/services/services_pages.cpp|#include "../menus/menu_frame.h"|includes "../menus/menu_frame.h": src/gui/screens/services stands apart from src/gui/screens/menus; what both use goes to src/gui/screens/frame
EOF

# The clean fixture: one library per folder, each row linking and including
# the row below it, the GUI rows as they are split, lowest first. A folder
# belongs to the row of its longest listed prefix.
clean=$work/clean
mkdir -p "$clean/scripts"
cat > "$clean/scripts/layers.txt" <<'EOF'
# layer            folders under src/
foundation         foundation
gui-kit            gui/kit
gui-texts          gui/texts
gui-bridge         gui/bridge
gui-global         gui/global
gui-widgets        gui/widgets
gui-editors        gui/editors
gui-dialogs        gui/global/dialogs
gui-frame          gui/screens/frame
gui-screens        gui/screens
apart              gui/screens     gui/screens/frame
EOF
# folder (under src/)  name  the folder below (or -)
rows='foundation/base     base     -
gui/kit             kit      foundation/base
gui/texts           texts    gui/kit
gui/bridge          bridge   gui/texts
gui/global          global   gui/bridge
gui/widgets         widgets  gui/global
gui/editors         editors  gui/widgets
gui/global/dialogs  dialogs  gui/editors
gui/screens/frame   frame    gui/global/dialogs
gui/screens         screens  gui/screens/frame
gui/screens/menus   menus    gui/screens/frame
gui/screens/delivery delivery gui/screens/frame'
name_of() { echo "$rows" | awk -v f="$1" '$1 == f { print $2 }'; }
while read -r folder name below; do
  dir=$clean/src/$folder
  mkdir -p "$dir"
  printf '#pragma once\n#include <string>\n\nstd::string %s_name();\n' "$name" > "$dir/$name.h"
  {
    printf '#include "%s.h"\n\n#include <vector>\n\n' "$name"
    [ "$below" = - ] || printf '#include "%s/%s.h"\n' "$below" "$(name_of "$below")"
    printf '\nstd::string %s_name() { return "%s"; }\n' "$name" "$name"
  } > "$dir/$name.cpp"
  {
    printf 'add_library(qv_%s STATIC\n  %s.cpp\n)\n' "$name" "$name"
    printf 'target_include_directories(qv_%s PUBLIC ${PROJECT_SOURCE_DIR}/src)\n' "$name"
    [ "$below" = - ] || printf 'target_link_libraries(qv_%s PUBLIC qv_%s)\n' "$name" "$(name_of "$below")"
  } > "$dir/CMakeLists.txt"
done <<< "$rows"
# Two libraries of one row: the screens use the menus. A bracketed downward
# include, as a file may write it.
printf '#include "gui/screens/menus/menus.h"\n' >> "$clean/src/gui/screens/screens.cpp"
printf 'target_link_libraries(qv_screens PUBLIC qv_menus)\n' >> "$clean/src/gui/screens/CMakeLists.txt"
printf '#include <foundation/base/base.h>\n' >> "$clean/src/gui/texts/texts.cpp"

# One case: a copy of the clean fixture with one line appended to one file;
# the checker's exit status, and a line its output must hold ('@' stands for
# src/FILE:LINE of the appended line). Exact lines with '=', parts with '~'.
run_case() { # pass|fail file line [=|~ expected]
  local expect=$1 file=$2 planted=$3 how=${4:-} want=${5:-}
  local tree=$work/case.$cases
  cp -a "$clean" "$tree"
  printf '%s\n' "$planted" >> "$tree/src/$file"
  local at="src/$file:$(wc -l < "$tree/src/$file")"
  want=${want//@/$at}
  local out rc
  out=$("$check" "$tree" 2>&1)
  rc=$?
  local what="$file + $planted"
  if [ "$expect" = pass ]; then
    if [ $rc -ne 0 ] || ! grep -q '^check-layers: src/ keeps its layers' <<< "$out"; then
      fail "$what: expected to pass, exit $rc:"; echo "$out"; return
    fi
  else
    if [ $rc -ne 1 ]; then
      fail "$what: expected exit 1, got $rc:"; echo "$out"; return
    fi
    if { [ "$how" = = ] && ! grep -Fxq -- "$want" <<< "$out"; } ||
       { [ "$how" = '~' ] && ! grep -Fq -- "$want" <<< "$out"; }; then
      fail "$what: the output lacks '$want':"; echo "$out"; return
    fi
  fi
  echo "ok   $expect: $what"
}

# The fixture itself is clean.
start run_case pass gui/screens/screens.cpp ''

# Upward includes between the GUI rows, quoted and bracketed: the includer's
# file and line, the include as written, both rows.
# includer (under src/)         included                      its row      the includer's row
while read -r file header above below; do
  for form in '"%s"' '<%s>'; do
    inc=$(printf "$form" "$header")
    start run_case fail "$file" "#include $inc" = "@: includes $inc: layer $above sits above $below"
  done
done <<'EOF'
gui/bridge/bridge.cpp           gui/global/global.h           gui-global   gui-bridge
gui/global/global.cpp           gui/widgets/widgets.h         gui-widgets  gui-global
gui/widgets/widgets.h           gui/screens/screens.h         gui-screens  gui-widgets
gui/texts/texts.cpp             gui/bridge/bridge.h           gui-bridge   gui-texts
gui/global/global.cpp           gui/global/dialogs/dialogs.h  gui-dialogs  gui-global
gui/editors/editors.cpp         gui/global/dialogs/dialogs.h  gui-dialogs  gui-editors
EOF

while IFS='|' read -r expect file planted how want; do
  start run_case "$expect" "$file" "$planted" "$how" "$want"
done <<'EOF'
pass|gui/global/dialogs/dialogs.cpp|#include "gui/widgets/widgets.h"
pass|gui/global/dialogs/dialogs.cpp|#include <gui/widgets/widgets.h>
pass|gui/screens/frame/frame.h|#include <gui/global/dialogs/dialogs.h>
pass|gui/bridge/bridge.cpp|#include <vector>
pass|gui/bridge/bridge.cpp|#include <mysql.h>
pass|gui/bridge/bridge.cpp|#include <gui/screens/nowhere.h>
fail|gui/global/global.cpp|#include "dialogs/dialogs.h"|=|@: includes "dialogs/dialogs.h": layer gui-dialogs sits above gui-global
pass|gui/global/global.cpp|#include <dialogs/dialogs.h>
fail|gui/bridge/bridge.cpp|#include "tests/support/fake.h"|=|@: includes "tests/support/fake.h": the product never includes tests, simulators or benchmarks
fail|gui/bridge/bridge.cpp|#include <sim/stand_in.h>|=|@: includes <sim/stand_in.h>: the product never includes tests, simulators or benchmarks
fail|gui/screens/menus/menus.cpp|#include <gui/screens/screens.h>|~|    @: #include <gui/screens/screens.h>
fail|gui/widgets/CMakeLists.txt|target_link_libraries(qv_widgets PUBLIC qv_screens)|=|qv_widgets (src/gui/widgets) links qv_screens (src/gui/screens): layer gui-screens sits above gui-widgets
fail|gui/global/CMakeLists.txt|target_link_libraries(qv_global PRIVATE qv_dialogs)|=|qv_global (src/gui/global) links qv_dialogs (src/gui/global/dialogs): layer gui-dialogs sits above gui-global
fail|gui/screens/menus/menus.cpp|#include "gui/screens/delivery/delivery.h"|=|@: includes "gui/screens/delivery/delivery.h": src/gui/screens/menus stands apart from src/gui/screens/delivery; what both use goes to src/gui/screens/frame
fail|gui/screens/menus/menus.h|#include <gui/screens/delivery/delivery.h>|=|@: includes <gui/screens/delivery/delivery.h>: src/gui/screens/menus stands apart from src/gui/screens/delivery; what both use goes to src/gui/screens/frame
fail|gui/screens/delivery/delivery.cpp|#include "../menus/menus.h"|=|@: includes "../menus/menus.h": src/gui/screens/delivery stands apart from src/gui/screens/menus; what both use goes to src/gui/screens/frame
pass|gui/screens/menus/menus.cpp|#include "gui/screens/frame/frame.h"
pass|gui/screens/delivery/delivery.cpp|#include "delivery.h"
pass|gui/screens/screens.cpp|#include "gui/screens/delivery/delivery.h"
EOF

wait
for i in $(seq "$cases"); do cat "$work/report.$i"; done
fails=$(cat "$work"/report.* | grep -c '^FAIL')
oks=$(cat "$work"/report.* | grep -c '^ok ')
if [ "$fails" -ne 0 ] || [ "$oks" -ne "$cases" ]; then
  echo "$fails of $cases case(s) failed, $oks passed"
  exit 1
fi
echo "all $cases cases passed"
