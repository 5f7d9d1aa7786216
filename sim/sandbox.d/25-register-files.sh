# Register files drop-in of sim/sandbox (sourced with ROOT set): the folder of
# the register's generated files (the last ticket's QR code) that the board's
# system image provides, and the operating system's identity file.

mkdir -p "$ROOT/var/lib/KD7000/general"

# The file that identifies the operating system in a sandbox root, in place
# of the board's kernel image: the register reports its checksum. Written
# once, so the figure stays the root's.
mkdir -p "$ROOT/etc"
[ -e "$ROOT/etc/os-release" ] || cat >"$ROOT/etc/os-release" <<'RELEASE'
PRETTY_NAME="KD7000 sandbox"
NAME="KD7000 sandbox"
ID=kd7000-sandbox
RELEASE
