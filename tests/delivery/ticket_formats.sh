#!/usr/bin/env bash
# The delivery tickets of every scenario under tickets/, checked from outside
# by check_tickets.py: the row read with the mariadb client and the print
# buffer read from both saved image files, against the golden texts.
#
# usage: ticket_formats.sh TICKET_TOOL
# The server is the test run's shared one (QV_TEST_MARIADB_ROOT) or, when the
# test runs alone, a private one started here.
set -euo pipefail
tool=$1
src=$QV_SOURCE_DIR
root=$(mktemp -d /tmp/qvroot.XXXXXX)
private=0
cleanup() {
  if [ $private = 1 ]; then "$src/scripts/mariadb" stop "$root" || true; fi
  rm -rf "$root"
}
trap cleanup EXIT
"$src/sim/sandbox" "$root" >/dev/null
export QV_ROOT=$root PATH=$src/sim/fakebin:$PATH
sock=$root/var/run/mysqld/mysqld.sock
if [ -n "${QV_TEST_MARIADB_ROOT:-}" ]; then
  ln -s "$QV_TEST_MARIADB_ROOT/var/run/mysqld/mysqld.sock" "$sock"
else
  private=1
  "$src/scripts/mariadb" start "$root"
fi
mariadb --no-defaults --socket="$sock" -uroot -pTWM7KaZ \
  -e "DROP DATABASE IF EXISTS KD7000; DROP USER IF EXISTS 'QVRdb'@'localhost';"
cd "$root" # the server check writes its file in the working folder
python3 "$src/tests/delivery/check_tickets.py" "$tool" "$sock" "$root" "$src"/tests/delivery/tickets/*.scenario
