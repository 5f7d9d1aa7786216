# CAN: the frame broker (sim/can) makes its sockets under /run/can when it
# runs, and the CAN driver keeps its debug log in /tmp.
mkdir -p "$ROOT/run/can" "$ROOT/tmp"
