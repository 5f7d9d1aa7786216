# The SD-card system's installer of the eMMC, which the load runs by its
# absolute path /usr/sbin/debian-install.sh, handed to its stand-in in
# sim/fakebin. Only what is missing is made.
mkdir -p "$ROOT/usr/sbin"
if [ ! -e "$ROOT/usr/sbin/debian-install.sh" ]; then
  printf '#!/bin/bash\nexec %q "$@"\n' "$SIM_DIR/fakebin/debian-install.sh" >"$ROOT/usr/sbin/debian-install.sh"
  chmod +x "$ROOT/usr/sbin/debian-install.sh"
fi
