# Wireless and network settings: the fake Nimbrel as /root/Nimbrel (when
# sim/nimbrel is built: QV_BINARY_DIR names the build tree), the folder of its
# scenario file, the WiFi start script /etc/init.d/wifi-start and
# /sbin/ifconfig, which the register names by absolute path, handed to their
# stand-ins in sim/fakebin. Only what is missing is made.
mkdir -p "$ROOT/root" "$ROOT/etc/init.d" "$ROOT/sbin" "$ROOT/var/lib/nimbrel" "$ROOT/var/log"

qv_wireless_nimbrel=${QV_BINARY_DIR:-}/sim/nimbrel/nimbrel_sim
if [ -n "${QV_BINARY_DIR:-}" ] && [ -x "$qv_wireless_nimbrel" ] \
  && [ ! -e "$ROOT/root/Nimbrel" ] && [ ! -L "$ROOT/root/Nimbrel" ]; then
  ln -s "$qv_wireless_nimbrel" "$ROOT/root/Nimbrel"
fi

# qv_wireless_tool PATH TOOL: a script at PATH that runs sim/fakebin/TOOL.
qv_wireless_tool() {
  [ -e "$1" ] && return 0
  printf '#!/bin/bash\nexec %q "$@"\n' "$SIM_DIR/fakebin/$2" > "$1"
  chmod +x "$1"
}
qv_wireless_tool "$ROOT/sbin/ifconfig" ifconfig
qv_wireless_tool "$ROOT/etc/init.d/wifi-start" wifi-start
unset -f qv_wireless_tool
unset qv_wireless_nimbrel
