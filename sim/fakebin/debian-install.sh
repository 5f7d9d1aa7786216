#!/usr/bin/env bash
# debian-install.sh stand-in: the SD-card system's installer of the
# production system onto the board's eMMC. Nothing is installed: the eMMC's
# first partition is played by the folder $QV_ROOT/dev/mmcblk0p1 (which
# fakebin mount mounts), and a "successful" install only leaves a fresh,
# small system there: etc/fstab and etc/hostname, no etc/adjtime.
#
# It answers, line by line as the real one does, for the case the test's
# scenario (sim/fakebin/lib/common.sh) names:
#
#   no-emmc     (the default: no eMMC here) "Error: /dev/mmcblk0 not found",
#               exit 1
#   ok          five progress lines, then "Debian installed successfully"
#   gated       as ok, but each line after the first waits (up to 120 s) for
#               $QV_ROOT/var/lib/fakebin/debian-install.go, so a test can look
#               at the register while the installer runs: a go file that
#               holds "all" lets every line through, any other lets one line
#               through and is used up
#   fail        the first lines, then an "Error: ..." line, exit 1, with the
#               partition left half-made
#   long        a progress line of 1000 characters first, then as ok
#   no-newline  as ok, but the success text has no line end
#
# A partition that is still mounted is refused (exit 1): an installer never
# rewrites a file system in use.
set -uo pipefail
. "${BASH_SOURCE[0]%/*}/lib/common.sh"

board= type=
while [ $# -gt 0 ]; do
  case "$1" in
    -b) board=${2:-}; shift ;;
    -t) type=${2:-}; shift ;;
    *) echo "Usage: debian-install.sh -b BOARD -t TYPE" >&2; exit 2 ;;
  esac
  shift
done
if [ -z "$board" ] || [ -z "$type" ]; then
  echo "Usage: debian-install.sh -b BOARD -t TYPE" >&2
  exit 2
fi

fakebin_scenario no-emmc
case_=$REPLY
partition=$QV_ROOT/dev/mmcblk0p1
gate=$fakebin_state/debian-install.go

case "$case_" in
  no-emmc)
    echo "Error: /dev/mmcblk0 not found"
    exit 1
    ;;
  ok|gated|fail|long|no-newline) ;;
  *)
    echo "debian-install.sh (fakebin): unknown scenario '$case_'" >&2
    exit 2
    ;;
esac

fakebin_mounted "$partition"
if [ -n "$REPLY" ]; then
  echo "Error: /dev/mmcblk0p1 is mounted, not installing"
  exit 1
fi

# progress TEXT: one line, after the gate in the gated case.
lines=0
progress() {
  if [ "$case_" = gated ] && [ $lines -gt 0 ]; then
    local waited=0
    while [ ! -e "$gate" ] && [ $waited -lt 1200 ]; do
      sleep 0.1
      waited=$((waited + 1))
    done
    local go=
    { read -r go || true; } < "$gate" 2>/dev/null
    [ "$go" = all ] || rm -f -- "$gate"
  fi
  lines=$((lines + 1))
  printf '%s\n' "$1"
}

if [ "$case_" = long ]; then
  printf -v filler '%*s' 982 ''
  progress "Checking image ${filler// /.} ok"
fi
progress "Installing Debian for $board ($type) on /dev/mmcblk0"
progress "Partitioning /dev/mmcblk0 ..."
rm -rf -- "$partition"
mkdir -p -- "$partition/etc"
progress "Formatting /dev/mmcblk0p1 (ext4) ..."
printf '/dev/mmcblk0p1 / ext4 defaults,noatime 0 1\n' > "$partition/etc/fstab"
if [ "$case_" = fail ]; then
  echo "Error: writing the root file system to /dev/mmcblk0p1 failed"
  exit 1
fi
progress "Copying the root file system to /dev/mmcblk0p1 ..."
printf '%s\n' "$board" > "$partition/etc/hostname"
progress "Installing the boot loader ..."
if [ "$case_" = no-newline ]; then
  printf 'Debian installed successfully'
else
  progress "Debian installed successfully"
fi
exit 0
