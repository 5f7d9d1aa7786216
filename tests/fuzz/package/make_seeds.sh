#!/usr/bin/env bash
# Makes the package target's test key, keyring and seed corpus.
#
# A key made here for the target alone signs the seed packages; its secret
# half lives only in a temporary folder and is gone when this script ends, so
# no package the fuzzer makes can carry a new valid signature. What stays:
#   keyring.pgp       the key's public half, the register's keyring in the
#                     fuzzer's root
#   signed.sha256     the SHA-256 of every message the key signed: the three
#                     members of each Debian package, the content of each
#                     signed archive; a check that passes must have one of
#                     them before it
#   corpus/           the seeds (their first byte is the mode, see
#                     package_fuzzer.cpp)
# Running it again makes a new key: the corpus and the two files go together.
#
#   make_seeds.sh
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d /tmp/qvfuzz-package-seeds.XXXXXX)
cleanup() {
  for home in "$work/own" "$work/foreign"; do gpgconf --homedir "$home" --kill gpg-agent 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
uid='Fuzz Package Builder <fuzz-builder@example.org>'
mkdir -m 700 "$work/own" "$work/foreign"
for home in "$work/own" "$work/foreign"; do
  gpg --homedir "$home" --batch --passphrase '' --quick-gen-key "$uid" rsa2048 sign never 2>/dev/null
done
gpg --homedir "$work/own" --export >"$here/keyring.pgp"
gpg --homedir "$work/foreign" --export >"$work/foreign.pgp"
: >"$work/signed.sha256"
rm -rf "$here/corpus" && mkdir "$here/corpus"

# seed NAME MODE FILE: the mode byte, then the file.
seed() { { printf "\\x$(printf %02x "$2")"; cat "$3"; } >"$here/corpus/$1"; }

# ---- Debian packages (mode 2) and their signatures (mode 1) ----
# deb DIR [--foreign] [--sha256]: the members of a package in DIR, signed.
deb() {
  local dir=$1 home=$work/own digest=SHA1
  shift
  for option in "$@"; do
    case $option in
      --foreign) home=$work/foreign ;;
      --sha256) digest=SHA256 ;;
    esac
  done
  mkdir -p "$dir/control" "$dir/data/usr/share/kd7000"
  printf '2.0\n' >"$dir/debian-binary"
  printf 'Package: kd7000\nVersion: 1.0\nArchitecture: all\nMaintainer: %s\nDescription: register\n' "$uid" \
    >"$dir/control/control"
  echo 1.0 >"$dir/data/usr/share/kd7000/version"
  tar --owner=0 --group=0 --mtime=@0 -czf "$dir/control.tar.gz" -C "$dir/control" ./control
  tar --owner=0 --group=0 --mtime=@0 -cJf "$dir/data.tar.xz" -C "$dir/data" ./usr
  cat "$dir/debian-binary" "$dir/control.tar.gz" "$dir/data.tar.xz" >"$dir/message"
  gpg --homedir "$home" --batch --detach-sign --digest-algo "$digest" --sender fuzz-builder@example.org \
    -o "$dir/_gpgbuilder" "$dir/message" 2>/dev/null
  if [ "$home" = "$work/own" ]; then sha256sum "$dir/message" | cut -d' ' -f1 >>"$work/signed.sha256"; fi
}
pack() { # OUT DIR MEMBER...: an ar archive of those members of DIR
  local out=$1 dir=$2
  shift 2
  rm -f "$out"
  (cd "$dir" && ar qcD "$out" "$@")
}
deb "$work/deb"
signed=(debian-binary control.tar.gz data.tar.xz _gpgbuilder)
pack "$work/good.deb" "$work/deb" "${signed[@]}"
seed deb_signed 2 "$work/good.deb"
seed signature 1 "$work/deb/_gpgbuilder"
pack "$work/x.deb" "$work/deb" debian-binary control.tar.gz data.tar.xz
seed deb_without_signature 2 "$work/x.deb"
pack "$work/x.deb" "$work/deb" debian-binary data.tar.xz control.tar.gz _gpgbuilder
seed deb_members_reordered 2 "$work/x.deb"
pack "$work/x.deb" "$work/deb" "${signed[@]}" data.tar.xz
seed deb_member_twice 2 "$work/x.deb"
cp -r "$work/deb" "$work/changed" && printf '2.1\n' >"$work/changed/debian-binary"
pack "$work/x.deb" "$work/changed" "${signed[@]}"
seed deb_changed_after_signing 2 "$work/x.deb"
deb "$work/foreign-deb" --foreign
pack "$work/x.deb" "$work/foreign-deb" "${signed[@]}"
seed deb_foreign_key 2 "$work/x.deb"
seed signature_foreign_key 1 "$work/foreign-deb/_gpgbuilder"
deb "$work/sha256-deb" --sha256
pack "$work/x.deb" "$work/sha256-deb" "${signed[@]}"
seed deb_sha256_signature 2 "$work/x.deb"

# ---- Keyrings (mode 0) ----
seed keyring 0 "$here/keyring.pgp"
cat "$here/keyring.pgp" "$work/foreign.pgp" >"$work/two.pgp"
seed keyring_two_keys 0 "$work/two.pgp"
gpg --homedir "$work/own" --export --armor >"$work/armored.asc"
seed keyring_armored 0 "$work/armored.asc"

# ---- Signed archives (mode 3) ----
archive() { # NAME: a .tar.gz of a package folder
  mkdir -p "$work/$1"
  printf 'echo updated > custom_script.txt\n' >"$work/$1/custom_updater.sh"
  printf 'payload of %s\n' "$1" >"$work/$1/payload.txt"
  tar --owner=0 --group=0 --mtime=@0 -czf "$work/$1.tar.gz" -C "$work/$1" .
}
archive plain
gpg --homedir "$work/own" --batch --sign -o "$work/plain.tar.gz.gpg" "$work/plain.tar.gz" 2>/dev/null
sha256sum "$work/plain.tar.gz" | cut -d' ' -f1 >>"$work/signed.sha256"
seed archive_signed 3 "$work/plain.tar.gz.gpg"
gpg --homedir "$work/own" --batch --sign -z 0 -o "$work/uncompressed.gpg" "$work/plain.tar.gz" 2>/dev/null
seed archive_signed_uncompressed 3 "$work/uncompressed.gpg"
gpg --homedir "$work/foreign" --batch --sign -o "$work/foreign.gpg" "$work/plain.tar.gz" 2>/dev/null
seed archive_foreign_key 3 "$work/foreign.gpg"
gpg --homedir "$work/own" --batch --detach-sign -o "$work/detached.sig" "$work/plain.tar.gz" 2>/dev/null
seed archive_detached_signature_only 3 "$work/detached.sig"
gpg --homedir "$work/own" --batch --store -o "$work/stored.gpg" "$work/plain.tar.gz" 2>/dev/null
seed archive_not_signed 3 "$work/stored.gpg"
# Two signed messages one after the other: only the first is what was
# signed as one message.
cat "$work/plain.tar.gz.gpg" "$work/foreign.gpg" >"$work/two.gpg"
seed archive_two_messages 3 "$work/two.gpg"

# ---- Archives to install (mode 4), made by the target from these
# descriptions: entries of a kind byte (0 file, 1 folder, 2 symbolic link,
# 3 hard link; 0x80 an absolute name, 0x40 an absolute link target), a name
# and for links a target, each a count byte and that many words (a, b, ..,
# ., outside, kx_update, Import, home, user, x.txt).
python3 - "$here/corpus" <<'PY'
import os, sys
out = sys.argv[1]
A, B, UP, DOT, OUTSIDE, KX, IMPORT, HOME, USER, X = range(10)
FILE, DIR, SYMLINK, HARDLINK = range(4)
ABS_NAME, ABS_TARGET = 0x80, 0x40
def path(*words): return bytes([len(words) - 1, *words])
def entry(kind, name, target=None): return bytes([kind]) + name + (target or b'')
seeds = {
    "install_plain_files": [entry(DIR, path(A)), entry(FILE, path(A, X)), entry(FILE, path(B))],
    "install_dot_dot_name": [entry(FILE, path(UP, UP, X))],
    "install_absolute_name": [entry(FILE | ABS_NAME, path(OUTSIDE, X))],
    "install_symlink_out_then_write": [entry(SYMLINK, path(A), path(UP, UP, UP, UP, OUTSIDE)), entry(FILE, path(A, X))],
    "install_absolute_symlink_then_write": [entry(SYMLINK | ABS_TARGET, path(A), path(OUTSIDE)), entry(FILE, path(A, X))],
    "install_hard_link_out_then_write": [entry(HARDLINK, path(A), path(UP, UP, UP, UP, OUTSIDE, X)), entry(FILE, path(A))],
    "install_symlink_chain": [entry(SYMLINK, path(B), path(UP, UP)), entry(SYMLINK, path(A), path(B)), entry(FILE, path(A, X))],
}
for name, entries in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(bytes([4]) + b''.join(entries))
PY
sort -u "$work/signed.sha256" >"$here/signed.sha256"
echo "package seeds: $(ls "$here/corpus" | wc -l) in $here/corpus"
