# The factory test's tools under the root: the FTDI EEPROM tool, which the
# test runs by its absolute path /root/ftdi_eeprom, handed to its stand-in in
# sim/fakebin, the chip's configuration file beside it, and /etc, where the
# clock calibration writes /etc/adjtime. Only what is missing is made.
mkdir -p "$ROOT/root" "$ROOT/etc"
if [ ! -e "$ROOT/root/ftdi_eeprom" ]; then
  printf '#!/bin/bash\nexec %q "$@"\n' "$SIM_DIR/fakebin/ftdi_eeprom" >"$ROOT/root/ftdi_eeprom"
  chmod +x "$ROOT/root/ftdi_eeprom"
fi
if [ ! -e "$ROOT/root/ftdi_qv_som.conf" ]; then
  cat >"$ROOT/root/ftdi_qv_som.conf" <<'CONF'
vendor_id=0x0403
product_id=0x6001
max_power=90
self_powered=false
remote_wakeup=false
manufacturer="QV"
product="QV SOM Serial"
serial="QV000001"
use_serial=true
cha_type=UART
cha_vcp=true
invert_txd=false
invert_rxd=false
invert_rts=false
invert_cts=false
CONF
fi
