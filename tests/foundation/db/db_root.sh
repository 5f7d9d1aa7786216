# Sourced by the script tests against a MariaDB server: makes a sandbox root
# ($root, exported as QV_ROOT, with sim/fakebin first on PATH), links the test
# run's shared server (QV_TEST_MARIADB_ROOT) into it or, when the test runs
# alone, starts a private one there, defines sql (the administrator's client
# on $sock), removes the database KD7000 and the user QVRdb, and enters the
# root (the server check writes its file in the working folder). The server
# and the root go when the script exits.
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
sql() { mariadb --no-defaults --socket="$sock" -uroot -pTWM7KaZ -N -B "$@"; }
sql -e "DROP DATABASE IF EXISTS KD7000; DROP USER IF EXISTS 'QVRdb'@'localhost';"
cd "$root"
