#!/usr/bin/env bash
# The register's database start-up, checked from outside with the mariadb client:
# the first start on an empty server, a second start that changes nothing, the
# migration of tables changed by hand, a table lost from a database in use, and
# a start with no server to reach. The console shows differences in red, but
# not the tables a new database is still to get.
#
# usage: db_startup.sh DB_START_TOOL
# The server is the test run's shared one (QV_TEST_MARIADB_ROOT) or, when the
# test runs alone, a private one started here.
set -euo pipefail
tool=$1
. "$QV_SOURCE_DIR/tests/foundation/db/db_root.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }
expect_line() { grep -qF -- "$2" <<<"$1" || fail "missing \"$2\" in:"$'\n'"$1"; }
# An exact whole line: red (ESC[31m, reset after it), red on white, or plain.
red=$'\e[31m' on_white=$'\e[47m' reset=$'\e[0m'
expect_exact() { grep -qxF -- "$2" <<<"$1" || fail "no line \"$(cat -v <<<"$2")\" in:"$'\n'"$(cat -v <<<"$1")"; }
count_of() { grep -cF -- "$2" <<<"$1" || true; }
schema() { mariadb-dump --no-defaults --socket="$sock" -uroot -pTWM7KaZ --no-data --skip-dump-date KD7000; }
columns() {
  sql -e "SELECT table_name, column_name, column_type FROM information_schema.columns
          WHERE table_schema = 'KD7000' AND is_nullable = 'NO'
          ORDER BY BINARY table_name, ordinal_position" | tr '\t' ' '
}

echo "== first start on an empty server"
out=$("$tool")
expect_line "$out" "StartDatabase rc = 0"
expect_exact "$out" "QVMDBValidateTableDescription error."
expect_exact "$out" "QVMDBValidateTableDescription; DLTicket rc = 9."
[ "$(count_of "$out" " rc = 9.")" = 57 ] || fail "not every table of a new database listed:"$'\n'"$out"
if grep -qF "$red" <<<"$out"; then fail "a new database's start shows red lines:"$'\n'"$(cat -v <<<"$out")"; fi
expect_line "$out" "Calling QVMDBUpdateTableDescription."
[ "$(count_of "$out" "error.")" = 1 ] || fail "the second validation failed:"$'\n'"$out"
[ "$(sql -e "SHOW DATABASES LIKE 'KD7000'")" = KD7000 ] || fail "no database KD7000"
[ "$(sql -e "SELECT COUNT(*) FROM mysql.user WHERE User = 'QVRdb' AND Host = 'localhost'")" = 1 ] || fail "no user QVRdb"
sql -e "SHOW GRANTS FOR 'QVRdb'@'localhost'" | grep 'GRANT ALL PRIVILEGES ON `KD7000`.\*' >/dev/null || fail "QVRdb has no grant"
[ "$(sql -e "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = 'KD7000'")" = 57 ] || fail "not 57 tables"
LC_ALL=C diff <(grep -v '^#' "$src/tests/foundation/db/expected_columns.txt" | LC_ALL=C sort -s -k1,1) <(columns) ||
  fail "the stored columns differ from the catalogue"
sql KD7000 -e "DESCRIBE Footer" | grep -P '^recIX\tint\(10\) unsigned\tNO\tPRI\tNULL\tauto_increment$' >/dev/null ||
  fail "Footer has no record identifier"

echo "== a second start changes nothing"
before=$(schema)
out=$("$tool")
[ "$out" = $'StartDatabase rc = 0\nStopDatabase rc = 0' ] || fail "second start was not silent:"$'\n'"$out"
[ "$before" = "$(schema)" ] || fail "the second start changed the schema"

echo "== migration of tables changed by hand"
sql KD7000 <<'SQL'
SET SESSION sql_mode = '';
INSERT INTO CalibRW (calibration, name, code, aux1Usage, percentTax) VALUES
  (0, 'short', 'A', 200, 1.25), (1, 'x', 'B', 7, 2), (2, 'y', 'C', 9, 3);
INSERT INTO Service (serviceIX, activated, type, portSettings, name) VALUES (1, 1, 5, 2, 'Printer'), (2, 0, 6, 3, 'Host');
INSERT INTO Footer (footerText, ix0) VALUES ('Thank you', 0), ('Drive safe', 1);
INSERT INTO Header (headerText, ix0) VALUES ('ACME', 0);
ALTER TABLE Service DROP COLUMN type;
ALTER TABLE CalibRW ADD COLUMN extraColumn int NOT NULL DEFAULT 7;
ALTER TABLE CalibRW MODIFY name varchar(40) NOT NULL;
ALTER TABLE CalibRW MODIFY aux1Usage int(11) NOT NULL;
ALTER TABLE CalibRW MODIFY percentTax varchar(20) NOT NULL;
ALTER TABLE CalibRW MODIFY code varchar(5) NOT NULL FIRST;
UPDATE CalibRW SET name = 'a name of thirty characters...', aux1Usage = 300, percentTax = 'abc' WHERE calibration = 1;
UPDATE CalibRW SET aux1Usage = -1 WHERE calibration = 2;
ALTER TABLE Footer MODIFY recIX int(10) unsigned NOT NULL;
ALTER TABLE Header MODIFY headerText varchar(10) NOT NULL;
SQL
out=$("$tool")
expect_exact "$out" "$red${on_white}QVMDBValidateTableDescription error.$reset"
for table in Service CalibRW Footer Header; do
  expect_exact "$out" "${red}QVMDBValidateTableDescription; $(printf '%-8s' $table) rc = 16.$reset"
done
[ "$(count_of "$out" "rc = 16.")" = 4 ] || fail "other tables reported:"$'\n'"$out"
[ "$(count_of "$out" "error.")" = 1 ] || fail "the migration left differences:"$'\n'"$out"
LC_ALL=C diff <(grep -v '^#' "$src/tests/foundation/db/expected_columns.txt" | LC_ALL=C sort -s -k1,1) <(columns) ||
  fail "the migrated columns differ from the catalogue"
[ "$(sql KD7000 -e "SELECT calibration, name, code, aux1Usage, percentTax FROM CalibRW ORDER BY calibration" | tr '\t' ' ')" = \
  "0 short A 200 1.2500000000000000
1  B 0 0.0000000000000000
2 y C 0 3.0000000000000000" ] || fail "CalibRW values: $(sql KD7000 -e 'SELECT * FROM CalibRW')"
[ "$(sql KD7000 -e "SELECT serviceIX, type, name FROM Service ORDER BY serviceIX" | tr '\t' ' ')" = $'1 0 Printer\n2 0 Host' ] ||
  fail "Service rows lost"
[ "$(sql KD7000 -e "SELECT footerText FROM Footer ORDER BY ix0" | tr '\n' '|')" = "Thank you|Drive safe|" ] || fail "Footer rows lost"
[ "$(sql KD7000 -e "SELECT headerText FROM Header")" = ACME ] || fail "Header rows lost"
sql KD7000 -e "INSERT INTO Footer (footerText, ix0) VALUES ('new', 2)" || fail "recIX is not automatic again"
out=$("$tool")
[ "$out" = $'StartDatabase rc = 0\nStopDatabase rc = 0' ] || fail "start after the migration was not silent:"$'\n'"$out"

echo "== a table lost from a database in use"
sql KD7000 -e "DROP TABLE Header"
out=$("$tool")
expect_exact "$out" "$red${on_white}QVMDBValidateTableDescription error.$reset"
expect_exact "$out" "${red}QVMDBValidateTableDescription; Header   rc = 9.$reset"
[ "$(count_of "$out" "QVMDBValidateTableDescription; ")" = 1 ] || fail "other tables reported:"$'\n'"$out"
[ "$(count_of "$out" "error.")" = 1 ] || fail "the lost table was not made again:"$'\n'"$out"
sql KD7000 -e "DESCRIBE Header" | grep -P '^recIX\tint\(10\) unsigned\tNO\tPRI\tNULL\tauto_increment$' >/dev/null ||
  fail "Header was not made again"

echo "== no server to reach"
if [ $private = 1 ]; then "$src/scripts/mariadb" stop "$root"; private=0; else rm "$sock"; fi
out=$("$tool")
expect_line "$out" "StartDatabase rc = 25"
expect_line "$out" "StopDatabase rc = 0"
if grep -qF "StartDatabase error" <<<"$out"; then fail "25 reported as a start error"; fi
echo "ok"
