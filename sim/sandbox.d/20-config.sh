# Configuration drop-in of sim/sandbox (sourced with ROOT set): the factory
# configuration of a register in normal service, and the folders of the
# register's logs and files. Only missing files are made.

if [ ! -e "$ROOT/root/Config/FactoryConfig" ]; then
  mkdir -p "$ROOT/root/Config"
  printf 'STATE=NO TEST\n' > "$ROOT/root/Config/FactoryConfig"
fi
mkdir -p "$ROOT/root/Message_Log" "$ROOT/root/Smart_Log" "$ROOT/root/Water_Log" "$ROOT/root/dP_Log" \
  "$ROOT/root/Audit_Log" "$ROOT/root/Trans_Log" "$ROOT/home/user/Import" "$ROOT/home/user/Export"
