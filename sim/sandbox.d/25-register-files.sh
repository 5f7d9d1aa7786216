# Register files drop-in of sim/sandbox (sourced with ROOT set): the folder of
# the register's generated files (the last ticket's QR code) that the board's
# system image provides.

mkdir -p "$ROOT/var/lib/KD7000/general"
