# Shared by the stand-ins in sim/fakebin (sourced, not run).
#
# A stand-in works only inside a sandbox root (QV_ROOT), appends its command
# line to $QV_ROOT/var/log/fakebin.log, and can be held for a while by a test
# that writes a number of seconds into $QV_ROOT/var/lib/fakebin/slow/<tool>.
#
# The stand-ins run thousands of times in a test run (the crash test restarts
# the RAM disk two hundred times), so the helpers here start no process of
# their own: they use shell builtins and hand their answer back in REPLY.

fakebin_tool=${0##*/}

if [ -z "${QV_ROOT:-}" ] || [ ! -d "$QV_ROOT" ]; then
  echo "$fakebin_tool: this stand-in runs only in a sandbox root (QV_ROOT)" >&2
  exit 1
fi
fakebin_root_given=${QV_ROOT%/}
fakebin_cwd=$PWD
builtin cd -P -- "$QV_ROOT" || exit 1
QV_ROOT=$PWD
builtin cd -- "$fakebin_cwd" 2>/dev/null || true
# A root of "/" is this machine itself: its logs, mount table and mount
# points are not a stand-in's to touch.
if [ "$QV_ROOT" = / ]; then
  echo "$fakebin_tool: this stand-in runs only in a sandbox root (QV_ROOT), not in /" >&2
  exit 1
fi
fakebin_state=$QV_ROOT/var/lib/fakebin
[ -d "$QV_ROOT/var/log" ] && [ -d "$fakebin_state" ] || mkdir -p "$QV_ROOT/var/log" "$fakebin_state"

# One line per call, written at once so that concurrent calls do not mix.
fakebin_line=$fakebin_tool
for fakebin_arg in "$@"; do
  printf -v fakebin_arg '%q' "$fakebin_arg"
  fakebin_line+=" $fakebin_arg"
done
printf '%s\n' "$fakebin_line" >> "$QV_ROOT/var/log/fakebin.log"

if [ -f "$fakebin_state/slow/$fakebin_tool" ]; then
  read -r fakebin_slow < "$fakebin_state/slow/$fakebin_tool" || true
  sleep "$fakebin_slow"
fi

# fakebin_resolve PATH: REPLY becomes the absolute path with the symlinks of
# its folders resolved (what realpath -m gives for the folders the tools
# mount), the form in which the mount tools keep and compare mount points.
fakebin_resolve() {
  local path=$1 tail= folder
  [[ $path == /* ]] || path=$PWD/$path
  while [[ $path == */ && $path != / ]]; do path=${path%/}; done
  folder=$path
  while [ ! -d "$folder" ]; do
    tail=/${folder##*/}$tail
    folder=${folder%/*}
    [ -n "$folder" ] || folder=/
  done
  if builtin cd -P -- "$folder" 2>/dev/null; then
    REPLY=${PWD%/}$tail
    builtin cd -- "$fakebin_cwd" 2>/dev/null || true
  else
    REPLY=$path
  fi
  [ -n "$REPLY" ] || REPLY=/
}

# fakebin_inside_root PATH: true when PATH lies inside the sandbox root.
fakebin_inside_root() {
  fakebin_resolve "$1"
  case "$REPLY/" in
    "$QV_ROOT"/*) return 0 ;;
  esac
  return 1
}

# fakebin_logical PATH: REPLY becomes the path as the register names it
# (without the root), for messages: the register matches its expected words
# against them.
fakebin_logical() {
  case "$1" in
    "$fakebin_root_given"/*) REPLY=${1#"$fakebin_root_given"} ;;
    "$QV_ROOT"/*) REPLY=${1#"$QV_ROOT"} ;;
    *) REPLY=$1 ;;
  esac
}

# The simulated mount table: one line per mount, "SOURCE TARGET TYPE OPTIONS
# COVERED LINK" separated by tabs (a root's name may hold blanks), where
# COVERED is the folder that holds what the mount hides and LINK is "-" for a
# tmpfs, or for a drive the mount folder that was turned into a link to the
# drive's folder (TARGET is then the drive's folder).
fakebin_mtab=$fakebin_state/mtab
[ -e "$fakebin_mtab" ] || : > "$fakebin_mtab"

# fakebin_mounted TARGET: REPLY becomes the last table line mounted on TARGET
# (empty when none).
fakebin_mounted() {
  local line source target
  fakebin_resolve "$1"
  local wanted=$REPLY found=
  while IFS= read -r line; do
    IFS=$'\t' read -r source target _ <<< "$line"
    [ "$target" = "$wanted" ] && found=$line
  done < "$fakebin_mtab"
  REPLY=$found
}

# fakebin_scenario DEFAULT: REPLY becomes the case this call plays, for the
# stand-ins that answer as a test wants them to. A test writes the cases, a
# line per call, into $QV_ROOT/var/lib/fakebin/scenario/<tool>; the calls
# take them in order, counted in <tool>.used beside it, and the last line
# holds for every later call. Without the file (or with an empty one) the
# call plays DEFAULT. A test that writes a new scenario deletes <tool>.used.
fakebin_scenario() {
  local file=$fakebin_state/scenario/$fakebin_tool used= cases
  REPLY=$1
  [ -f "$file" ] || return 0
  mapfile -t cases < "$file"
  [ "${#cases[@]}" -gt 0 ] || return 0
  if [ -f "$file.used" ]; then
    { read -r used || true; } < "$file.used"
  fi
  [[ $used =~ ^[0-9]+$ ]] || used=0
  used=$((10#$used))
  if [ "$used" -lt "${#cases[@]}" ]; then
    REPLY=${cases[used]}
  else
    REPLY=${cases[${#cases[@]} - 1]}
  fi
  REPLY=${REPLY%$'\r'}
  printf '%s\n' "$((used + 1))" > "$file.used"
}

# fakebin_clock: REPLY becomes the sandbox's time in seconds since 1970, as
# the register reads it: the host's clock moved by the offset in
# $QV_ROOT/var/lib/wall_clock_offset, or the time "hold EPOCH" there holds
# it at (no file, or a file that says neither: the host's clock).
fakebin_clock() {
  local file=$QV_ROOT/var/lib/wall_clock_offset text= now
  printf -v now '%(%s)T' -1
  REPLY=$now
  [ -f "$file" ] || return 0
  { read -r text || true; } < "$file"
  local held=0 number
  if [[ $text == "hold "* ]]; then
    held=1
    text=${text#hold }
  fi
  [[ $text =~ ^(-?)([0-9]+)$ ]] || return 0
  number=$((10#${BASH_REMATCH[2]}))
  [ -z "${BASH_REMATCH[1]}" ] || number=$((-number))
  if [ "$held" = 1 ]; then
    REPLY=$number
  else
    REPLY=$((now + number))
  fi
}
