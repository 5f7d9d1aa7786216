# The ip tool: the factory test runs it by its absolute path /sbin/ip, handed
# here to its stand-in in sim/fakebin. Only what is missing is made.
mkdir -p "$ROOT/sbin"
if [ ! -e "$ROOT/sbin/ip" ]; then
  printf '#!/bin/bash\nexec %q "$@"\n' "$SIM_DIR/fakebin/ip" >"$ROOT/sbin/ip"
  chmod +x "$ROOT/sbin/ip"
fi
