#!/usr/bin/env bash
# The delivery tickets of every scenario under scenarios/, checked from outside
# by check_tickets.py: the row read with the mariadb client and the print
# buffer read from both saved image files, against the golden texts.
#
# usage: ticket_formats.sh TICKET_TOOL
# The server is the test run's shared one (QV_TEST_MARIADB_ROOT) or, when the
# test runs alone, a private one started here.
set -euo pipefail
tool=$1
. "$QV_SOURCE_DIR/tests/foundation/db/db_root.sh"
python3 "$src/tests/delivery/tickets/check_tickets.py" "$tool" "$sock" "$root" "$src"/tests/delivery/tickets/scenarios/*.scenario
