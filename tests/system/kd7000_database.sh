#!/usr/bin/env bash
# kd7000 against a real MariaDB server, checked with the mariadb client: the
# first start on an empty server creates the database KD7000, the user QVRdb
# and all 57 tables; a second start validates without changing anything; a
# table changed by hand is migrated at the next start; a server that systemd
# does not report running is a start error; and with the server out of
# reach the start-up takes its database-unavailable road and still comes up.
#
# The server is the test run's shared one (QV_TEST_MARIADB_ROOT) or, when the
# test runs alone, a private one started here.
. "$(dirname "$0")/kd7000_lib.sh"

db_link
schema() { mariadb-dump --no-defaults --socket="$sock" -uroot -pTWM7KaZ --no-data --skip-dump-date KD7000; }
columns() {
  sql -e "SELECT table_name, column_name, column_type FROM information_schema.columns
          WHERE table_schema = 'KD7000' AND is_nullable = 'NO'
          ORDER BY BINARY table_name, ordinal_position" | tr '\t' ' '
}
expect_catalogue_columns() {
  LC_ALL=C diff <(grep -v '^#' "$QV_SOURCE_DIR/tests/foundation/db/expected_columns.txt" | LC_ALL=C sort -s -k1,1) \
    <(columns) || fail "$1: the stored columns differ from the catalogue"
}
run_once() { # label
  kd_start -c
  wait_for 10 started || fail "$1: main loop did not start"
  kd_stop TERM 5
  [ "$KD_STATUS" = 0 ] || fail "$1: exit status $KD_STATUS"
  grep -q "StopDatabase error" "$CONSOLE" && fail "$1: the database did not stop cleanly"
  return 0
}
count_of() { grep -cF -- "$1" "$CONSOLE" || true; }

sql -e "DROP DATABASE IF EXISTS KD7000; DROP USER IF EXISTS 'QVRdb'@'localhost';"

echo "== first start on an empty server"
run_once "first start"
ok_prompt_shown && fail "first start: the database was taken for unreachable"
[ "$(sql -e "SHOW DATABASES LIKE 'KD7000'")" = KD7000 ] || fail "no database KD7000"
[ "$(sql -e "SELECT COUNT(*) FROM mysql.user WHERE User = 'QVRdb' AND Host = 'localhost'")" = 1 ] || fail "no user QVRdb"
[ "$(sql -e "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'KD7000'")" = 57 ] || fail "not 57 tables"
expect_catalogue_columns "first start"
sql KD7000 -e "DESCRIBE Footer" | grep -P '^recIX\tint\(10\) unsigned\tNO\tPRI\tNULL\tauto_increment$' >/dev/null ||
  fail "Footer has no record identifier"
[ "$(count_of "QVMDBValidateTableDescription error.")" = 1 ] || fail "first start: expected one validation error line"
grep -qF "Calling QVMDBUpdateTableDescription." "$CONSOLE" || fail "first start: the tables were not made"

echo "== a second start changes nothing"
before=$(schema)
run_once "second start"
grep -qF "QVMDBValidateTableDescription" "$CONSOLE" && fail "second start: validation reported differences"
[ "$before" = "$(schema)" ] || fail "the second start changed the schema"

echo "== a table changed by hand is migrated"
sql KD7000 -e "ALTER TABLE Service DROP COLUMN type;"
run_once "changed table"
[ "$(count_of "QVMDBValidateTableDescription error.")" = 1 ] || fail "changed table: expected one validation error line"
grep -qF "QVMDBValidateTableDescription; Service  rc = 16." "$CONSOLE" || fail "changed table: its code was not listed"
expect_catalogue_columns "changed table"

echo "== the server answers, but systemd does not report it running"
mkdir -p "$ROOT/shim"
printf '#!/bin/sh\necho "     Active: inactive (dead)"\nexit 3\n' >"$ROOT/shim/systemctl"
chmod +x "$ROOT/shim/systemctl"
path=$PATH
PATH=$ROOT/shim:$PATH
run_once "server not running"
PATH=$path
grep -qF "StartDatabase error; rc = 24." "$CONSOLE" || fail "server not running: no start error on the console"
ok_prompt_shown && fail "server not running: the installation ran for result 24"

echo "== the server out of reach"
if [ $private = 1 ]; then stop_private; else rm "$sock"; fi
run_once "no server"
ok_prompt_shown || fail "no server: the database-unavailable road was not taken"
grep -q "StartDatabase error" "$CONSOLE" && fail "no server: 25 reported as a start error"
echo ok
