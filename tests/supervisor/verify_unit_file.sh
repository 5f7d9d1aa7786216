#!/usr/bin/env bash
# The shipped unit file, checked by systemd itself. systemd-analyze also checks
# that the program of ExecStart exists, so the check runs on a copy whose
# ExecStart names the program just built; every other line is the shipped one.
set -euo pipefail
unit=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

grep -qx 'Type=notify' "$unit"
grep -qx 'ExecStart=/usr/bin/sentrel kd7000' "$unit"
sed "s#^ExecStart=/usr/bin/sentrel #ExecStart=$program #" "$unit" > "$work/sentrel.service"
systemd-analyze verify "$work/sentrel.service"
echo "ok   $unit"
