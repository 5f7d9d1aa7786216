# Serial ports: the folder where the device nodes of the serial ports are
# linked. Each simulator or test links its own pseudo-terminal at the node it
# plays (/dev/ttyUSB0 for the board link ...), since a pseudo-terminal lives
# only as long as the process that holds its master side.
mkdir -p "$ROOT/dev"
