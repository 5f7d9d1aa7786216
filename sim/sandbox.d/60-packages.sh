# Software packages: the folder of the software keyring, the folder of the
# updater script, and a /tmp of the root's own, where the package checks make
# their private folders (open to every user, as /tmp is).
mkdir -p "$ROOT/root/keys" "$ROOT/usr/bin" "$ROOT/tmp"
chmod 1777 "$ROOT/tmp"
