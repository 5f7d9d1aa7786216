# Shared by the stand-ins in sim/fakebin (sourced, not run).
#
# A stand-in works only inside a sandbox root (QV_ROOT), appends its command
# line to $QV_ROOT/var/log/fakebin.log, and can be held for a while by a test
# that writes a number of seconds into $QV_ROOT/var/lib/fakebin/slow/<tool>.

fakebin_tool=${0##*/}

if [ -z "${QV_ROOT:-}" ] || [ ! -d "$QV_ROOT" ]; then
  echo "$fakebin_tool: this stand-in runs only in a sandbox root (QV_ROOT)" >&2
  exit 1
fi
fakebin_root_given=${QV_ROOT%/}
QV_ROOT=$(cd "$QV_ROOT" && pwd -P)
# A root of "/" is this machine itself: its logs, mount table and mount
# points are not a stand-in's to touch.
if [ "$QV_ROOT" = / ]; then
  echo "$fakebin_tool: this stand-in runs only in a sandbox root (QV_ROOT), not in /" >&2
  exit 1
fi
fakebin_state=$QV_ROOT/var/lib/fakebin
mkdir -p "$QV_ROOT/var/log" "$fakebin_state"

# One line per call, written at once so that concurrent calls do not mix.
fakebin_line=$fakebin_tool
for fakebin_arg in "$@"; do
  fakebin_line+=" $(printf '%q' "$fakebin_arg")"
done
printf '%s\n' "$fakebin_line" >> "$QV_ROOT/var/log/fakebin.log"

if [ -f "$fakebin_state/slow/$fakebin_tool" ]; then
  sleep "$(cat "$fakebin_state/slow/$fakebin_tool")"
fi

# fakebin_resolve PATH: the absolute path with symlinks resolved, the form in
# which the mount tools keep and compare mount points.
fakebin_resolve() { realpath -m -- "$1"; }

# fakebin_inside_root PATH: true when PATH lies inside the sandbox root.
fakebin_inside_root() {
  case "$(fakebin_resolve "$1")/" in
    "$QV_ROOT"/*) return 0 ;;
  esac
  return 1
}

# fakebin_logical PATH: the path as the register names it (without the root),
# for messages: the register matches its expected words against them.
fakebin_logical() {
  case "$1" in
    "$fakebin_root_given"/*) echo "${1#"$fakebin_root_given"}" ;;
    "$QV_ROOT"/*) echo "${1#"$QV_ROOT"}" ;;
    *) echo "$1" ;;
  esac
}

# The simulated mount table: one line per mount, "SOURCE TARGET TYPE OPTIONS
# COVERED LINK" separated by tabs (a root's name may hold blanks), where COVERED is the folder that holds what the mount hides
# and LINK is "-" for a tmpfs, or for a drive the mount folder that was turned
# into a link to the drive's folder (TARGET is then the drive's folder).
fakebin_mtab=$fakebin_state/mtab
touch "$fakebin_mtab"

# fakebin_mounted TARGET: prints the last table line mounted on TARGET.
fakebin_mounted() {
  awk -F'\t' -v t="$(fakebin_resolve "$1")" '$2 == t { line = $0 } END { if (line != "") print line }' "$fakebin_mtab"
}
