#!/usr/bin/env bash
# The prints of every scenario under scenarios/, checked from outside by
# check_prints.py: the printer tool runs the driver against the printer
# simulator, whose decoding of the wire is compared with the golden events.
#
# usage: printer_prints.sh PRINTER_TOOL PRINTER_SIM
# The server is the test run's shared one (QV_TEST_MARIADB_ROOT) or, when the
# test runs alone, a private one started here.
set -euo pipefail
tool=$1
sim=$2
. "$QV_SOURCE_DIR/tests/foundation/db/db_root.sh"
python3 "$src/tests/delivery/printing/check_prints.py" "$tool" "$sim" "$root" "$src"/tests/delivery/printing/scenarios/*.print
