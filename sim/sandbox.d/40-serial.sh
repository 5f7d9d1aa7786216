# Serial ports: the folder where the device nodes of the serial ports are
# linked. Each simulator or test links its own pseudo-terminal at the node it
# plays (/dev/ttyUSB0 for the board link ...), since a pseudo-terminal lives
# only as long as the process that holds its master side.
#
# A pseudo-terminal has no modem lines: the serial driver keeps each port's
# RTS in a line-state file in run/serial, and a loop-back cable (serial-loop)
# links there the CTS of one end to the RTS of the other.
mkdir -p "$ROOT/dev" "$ROOT/run/serial"
