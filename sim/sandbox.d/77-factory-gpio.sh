# The GPIO lines of the factory test's radio and Bluetooth modules: the
# radio's reset (141) and power (145) and the Bluetooth enable line (178),
# each an input reading low until a test exports it and drives it. Only
# missing files are made, so a second run keeps what a test wrote.
for line in 141 145 178; do
  for attribute in direction:in value:0; do
    file=$ROOT/sys/class/gpio/gpio$line/${attribute%%:*}
    if [ ! -e "$file" ]; then
      mkdir -p "$(dirname "$file")"
      printf '%s' "${attribute#*:}" >"$file"
    fi
  done
done
