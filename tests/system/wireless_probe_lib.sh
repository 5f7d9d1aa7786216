# What the system tests of the wireless pages share: the English texts, the
# fake Nimbrel's log (the command lines it got), the wide rows of a page's
# list as the probe dumps them, and the editor's entry of a PIN or pass
# phrase. Sourced after gui_probe_lib.sh, with PAGE (the page's class) and
# NIMBREL_LOG set.

# en NAME: the English text of QVRStrings<NAME>.
en() {
  grep -o "QVR_TEXT($1, u\"[^\"]*\"" "$QV_SOURCE_DIR/src/gui/texts/texts_en.inc" |
    sed -e "s/^QVR_TEXT($1, u\"//" -e 's/"$//'
}

# ---- The fake Nimbrel ----
# The command lines the fake got, a line each; mark: the lines so far are
# behind us; told_since: the lines after the mark; sent_in_order LINE...:
# the lines after the mark hold these lines in this order (others between).
told() { jsonl 'select(.event == "line") | .line' "$NIMBREL_LOG"; }
mark() { MARK=$(told | wc -l); }
told_since() { told | tail -n +$((MARK + 1)); }
# told_brief: the lines after the mark on one line, without the status polls.
told_brief() { told_since | grep -v -e '^wifi status 0$' -e '^bl status 0$' | tr '\n' '|'; }
sent_in_order() {
  told_since | WANT=$(printf '%s\n' "$@") awk 'BEGIN { n = split(ENVIRON["WANT"], w, "\n"); i = 1 }
    i <= n && $0 == w[i] { i++ } END { exit !(i > n) }'
}


# ---- The page seen from outside ----
# wide_rows: the rows of the page's list in the last dump, a line each:
# "NAME|STATUS|INFO|BITMAP", "*" before the selected one (texts as the dump
# writes them: a line feed as \n, a quote as \").
wide_rows() {
  awk -v screen="$PAGE" '
    function text(line) { return match(line, / text="([^"\\]|\\.)*"/) ? substr(line, RSTART + 7, RLENGTH - 8) : "" }
    function flush() { if (have) print mark name "|" status "|" info "|" bitmap; have = 0 }
    /^  [^ ]/ { flush(); inside = $1 ~ ("(^|::)" screen "$"); next }
    !inside { next }
    /Widgets::LRWideListItem/ {
      flush(); have = 1; name = status = info = bitmap = ""
      mark = $0 ~ /\[[a-z ]*selected/ ? "*" : ""
      next
    }
    have && /"NetworkNameText"/ { name = text($0) }
    have && /"NetworkStatusText"/ { status = text($0) }
    have && /"InfoText"/ { info = text($0) }
    have && /Views::Image "Image"/ && match($0, / bitmap=[^ ]*/) { bitmap = substr($0, RSTART + 8, RLENGTH - 8) }
    END { flush() }' "$tree"
}
rows_are() { dump && [ "$(wide_rows)" = "$1" ]; }
page_text() { text_of "$PAGE" "$1"; }
shows() { dump && [ "$(page_text "$1")" = "$2" ]; }
# selected N ROWS: ROWS with row N marked selected.
selected() { sed "$(($1 + 1))s/^/*/" <<<"$2"; }
# sig RSSI: the signal strength as a row shows it after its status text.
sig() { printf ' (%s dBm)' "$1"; }

# ---- The PIN or pass-phrase editor ----
# The entry as the editor shows it: a mask for each character taken, the
# one still pending as it is, then the end marker (\n in the dump).
entry() { text_of FieldEditScreen Text; }
masks() { local m='' k; for ((k = 0; k < $1; k++)); do m+='*'; done; printf '%s' "$m"; }
taken() { dump && [ "$(entry)" = "$(masks "$1")\\n" ]; }
# after N: what the entry shows after its first N masks, without the end
# marker (fails when it does not begin so); came N: a character came after
# the first N (pending, or already taken as a mask).
after() {
  local e
  e=$(entry)
  [ "${e:0:$1}" = "$(masks "$1")" ] && [ "${e: -2}" = '\n' ] && [ ${#e} -ge $(($1 + 2)) ] || return 1
  printf '%s' "${e:$1:${#e}-$1-2}"
}
came() { dump && [ -n "$(after "$1")" ]; }
