#!/usr/bin/env bash
# Software packages from outside, in a sandbox root: a keyring and a foreign
# key made here with gpg, Debian packages built with ar and signed with
# gpg --detach-sign, archives signed with gpg --sign, all copied into the
# import folder; the checks and installations run through packages_tool and
# the fakebin package tools, and are judged by result codes, files,
# fakebin.log and the record image. gpg agrees with every check it can make.
#
#   software_packages.sh PACKAGES_TOOL FIELDS_TOOL
set -euo pipefail
tool=$1
fields_tool=$2
root=$(mktemp -d /tmp/qvroot.XXXXXX)
"$QV_SOURCE_DIR/sim/sandbox" "$root" >/dev/null
export QV_ROOT=$root
export PATH=$QV_SOURCE_DIR/sim/fakebin:$PATH
import=$root/home/user/Import
log=$root/var/log/fakebin.log
work=$root/test-work
check_image=$QV_SOURCE_DIR/tests/fields/records/check_image.py
ram=$root/mnt/ramdisk/QVRKxCal.bin
flash=$root/var/ramdisk-backup/QVRKxCal.bin

# The test's own keys live in the sandbox root, never in a home folder of
# the machine: the builder's key, which goes into the register's keyring,
# and a foreign key with the same user id, which does not.
keys=$root/test-keys
own=$keys/own
foreign=$keys/foreign
uid='Package Builder <builder@example.org>'
mkdir -p "$work" "$keys"
mkdir -m 700 "$own" "$foreign"
export GNUPGHOME=$own
cleanup() {
  for home in "$own" "$foreign"; do gpgconf --homedir "$home" --kill gpg-agent 2>/dev/null || true; done
  rm -rf "$root"
}
trap cleanup EXIT
for home in "$own" "$foreign"; do
  gpg --homedir "$home" --batch --passphrase '' --quick-gen-key "$uid" rsa2048 sign never 2>/dev/null
done
gpg --homedir "$own" --export >"$root/root/keys/software.pgp"
mkdir -p "$root/var/lib/fakebin"
echo 'kd7000-fonts/stable 1.0 all' >"$root/var/lib/fakebin/apt-packages"

fails=0
check() { # what expected actual
  if [ "$2" = "$3" ]; then echo "ok   $1"; else echo "FAIL $1: expected '$2', got '$3'"; fails=$((fails + 1)); fi
}
# result ARGS...: the result code of one packages_tool call, run in the root
# (where an injected command would leave its file).
result() {
  local status=0
  (cd "$root" && "$tool" "$@") >>"$work/tool.out" 2>&1 || status=$?
  echo "$status"
}
mark() { mark_line=$(if [ -f "$log" ]; then wc -l <"$log"; else echo 0; fi); }
# since: the fakebin calls after the last mark, the root taken out.
since() { tail -n +$((mark_line + 1)) "$log" 2>/dev/null | sed "s|$root||g"; }
called() { since | grep -qxF -- "$1"; }
injected() { find "$root" -name 'INJ*' | grep -q .; }
uistate() { # FILE: the UIState word of a record image
  python3 "$check_image" "$1" --peek "$(QV_ROOT=$root "$fields_tool" layout | awk '$1 == "uiState" {print $2}')" I
}

# gpg with nothing but the register's keyring, as a second opinion.
verify_home=$keys/verify
mkdir -m 700 "$verify_home"
gpg_keyring() { gpg --homedir "$verify_home" --batch --no-default-keyring --keyring "$root/root/keys/software.pgp" "$@"; }
gpg_agrees_deb() { # PACKAGE: gpg --verify of its signature member over its other members
  local dir=$work/gpg-check
  rm -rf "$dir" && mkdir "$dir"
  for member in debian-binary control.tar.gz data.tar.xz; do ar p "$1" "$member"; done >"$dir/message"
  ar p "$1" _gpgbuilder >"$dir/signature"
  gpg_keyring --verify "$dir/signature" "$dir/message" >/dev/null 2>&1
}
gpg_agrees_archive() { gpg_keyring --verify "$1" >/dev/null 2>&1; }
verdict() { if "$@"; then echo valid; else echo refused; fi; }

# ---------------------------------------------------------------------------
# Debian packages.
#
# members [--foreign] [--no-sender] [--version V] [--recommends P] [--broken]:
# makes the three members of a package in $work/deb (data.tar.xz holds
# /usr/share/kd7000/version) and signs them into _gpgbuilder as the package
# builder does. --broken cuts data.tar.xz short before it is signed.
members() {
  local home=$own sender=(--sender builder@example.org) version=1.20.00 recommends=kd7000-fonts broken=0
  while [ $# -gt 0 ]; do
    case "$1" in
      --foreign) home=$foreign ;;
      --no-sender) sender=() ;;
      --version) version=$2; shift ;;
      --recommends) recommends=$2; shift ;;
      --broken) broken=1 ;;
    esac
    shift
  done
  local dir=$work/deb
  rm -rf "$dir" && mkdir -p "$dir/control" "$dir/data/usr/share/kd7000"
  printf '2.0\n' >"$dir/debian-binary"
  printf 'Package: kd7000\nVersion: %s\nArchitecture: all\nMaintainer: %s\nRecommends: %s\nDescription: register\n' \
    "$version" "$uid" "$recommends" >"$dir/control/control"
  echo "$version" >"$dir/data/usr/share/kd7000/version"
  head -c 20000 /dev/urandom >"$dir/data/usr/share/kd7000/payload"
  tar -czf "$dir/control.tar.gz" -C "$dir/control" ./control
  tar -cJf "$dir/data.tar.xz" -C "$dir/data" ./usr
  if [ $broken = 1 ]; then truncate -s 1000 "$dir/data.tar.xz"; fi
  cat "$dir/debian-binary" "$dir/control.tar.gz" "$dir/data.tar.xz" |
    gpg --homedir "$home" --batch --detach-sign --digest-algo SHA1 "${sender[@]}" -o "$dir/_gpgbuilder" 2>/dev/null
}
# pack NAME MEMBER...: an ar archive of those members of $work/deb (or of the
# paths given) in the import folder; duplicates are kept.
pack() {
  local name=$1; shift
  rm -f "$import/$name"
  (cd "$work/deb" && ar qc "$import/$name" "$@")
}
# pack_blank NAME MEMBER...: the same archive as dpkg-deb writes it, each
# member's name padded with blanks where ar ends it with a '/'.
pack_blank() {
  local name=$1 member size; shift
  {
    printf '!<arch>\n'
    for member in "$@"; do
      size=$(stat -c %s "$work/deb/$member")
      printf '%-16s%-12s%-6s%-6s%-8s%-10s`\n' "$member" 0 0 0 100644 "$size"
      cat "$work/deb/$member"
      if [ $((size % 2)) = 1 ]; then printf '\n'; fi
    done
  } >"$import/$name"
}
signed=(debian-binary control.tar.gz data.tar.xz _gpgbuilder)
# flip FILE OFFSET: inverts one byte.
flip() {
  python3 - "$1" "$2" <<'EOF'
import sys
path, offset = sys.argv[1], int(sys.argv[2])
data = bytearray(open(path, 'rb').read())
data[offset] ^= 0xFF
open(path, 'wb').write(bytes(data))
EOF
}
# creation_time_offset SIGNATURE: the offset of the last byte of the
# signature's creation time, which lies in its hashed area.
creation_time_offset() {
  python3 - "$1" <<'EOF'
import sys
data = open(sys.argv[1], 'rb').read()
assert data[0] & 0xC0 == 0x80 and data[0] & 3 == 1, "an old-format packet with a two-byte length"
body = 3
hashed = int.from_bytes(data[body + 4:body + 6], 'big')
pos, end = body + 6, body + 6 + hashed
while pos < end:
    length = data[pos]
    assert length < 192
    if data[pos + 1] & 0x7F == 2:
        print(pos + length)
        break
    pos += 1 + length
EOF
}

echo "== Debian packages: the signature check"
members
pack good.deb "${signed[@]}"
pack order.deb control.tar.gz debian-binary data.tar.xz _gpgbuilder
pack nosig.deb debian-binary control.tar.gz data.tar.xz
pack extra.deb "${signed[@]}" debian-binary
pack_blank blank.deb "${signed[@]}"
cp "$import/good.deb" "$import/trailing.deb"
printf '\n' >>"$import/trailing.deb"
cp "$work/deb/_gpgbuilder" "$work/good-signature"
cp "$import/good.deb" "$work/good.deb"
# A second, unsigned set of members placed before the signed ones: the
# package manager would install the first set.
mkdir -p "$work/evil"
(cd "$work/evil" && cp ../deb/debian-binary . && echo evil >control.tar.gz && echo evil >data.tar.xz)
pack twice.deb ../evil/debian-binary ../evil/control.tar.gz ../evil/data.tar.xz "${signed[@]}"
cp "$work/deb/_gpgbuilder" "$work/deb/_gpgbuilder.good"
flip "$work/deb/_gpgbuilder" "$(creation_time_offset "$work/deb/_gpgbuilder")"
pack hashed-area.deb "${signed[@]}"
cp "$work/deb/_gpgbuilder.good" "$work/deb/_gpgbuilder"
# The RSA value ends the signature: the digest's first bytes still match.
flip "$work/deb/_gpgbuilder" $(($(stat -c %s "$work/deb/_gpgbuilder.good") - 1))
pack rsa-value.deb "${signed[@]}"
cp "$work/deb/_gpgbuilder.good" "$work/deb/_gpgbuilder"
flip "$work/deb/data.tar.xz" 300
pack flipped.deb "${signed[@]}"
members --foreign
pack foreign.deb "${signed[@]}"
members --no-sender
pack nouid.deb "${signed[@]}"

check "a signed package is valid" 0 "$(result verify good.deb)"
check "  gpg --verify agrees" valid "$(verdict gpg_agrees_deb "$import/good.deb")"
check "  the same check through GPGVerifyDebPackage" 0 "$(result verify-deb good.deb /root/keys/software.pgp)"
check "  its private folder is gone" "" "$(ls "$root/tmp")"
check "a signed package with its member names padded with blanks (dpkg-deb) is valid" 0 "$(result verify blank.deb)"
check "  gpg --verify agrees" valid "$(verdict gpg_agrees_deb "$import/blank.deb")"
# name expected gpg's-verdict (empty: gpg cannot judge it)
while read -r name expected gpg_verdict what; do
  check "$what" "$expected" "$(result verify "$name")"
  if [ "$gpg_verdict" != - ]; then check "  gpg --verify agrees" "$gpg_verdict" "$(verdict gpg_agrees_deb "$import/$name")"; fi
done <<'TABLE'
foreign.deb      1 refused  signed with a foreign key (same user id): refused
flipped.deb      1 refused  a flipped byte in a member: refused
hashed-area.deb  1 refused  a flipped byte in the signature's hashed area: refused
rsa-value.deb    1 refused  a flipped byte in the signature's RSA value: refused
nosig.deb        1 -        no "_gpgbuilder" member: refused
nouid.deb        1 valid    a signature that does not name the key's user id: refused
order.deb        1 -        members out of order: refused
extra.deb        1 -        a member more than the four: refused
twice.deb        1 -        a second, unsigned set of members before the signed one: refused
trailing.deb     1 -        a byte after the last member: refused
TABLE
check "no private folder is left behind" "" "$(ls "$root/tmp")"

size=$(stat -c %s "$work/good.deb")
# (The last byte may be the padding of an odd-sized member; two are content.)
for cut in 7 8 60 68 $((size / 2)) $((size - 200)) $((size - 2)); do
  head -c "$cut" "$work/good.deb" >"$import/truncated.deb"
  check "a package cut to $cut of $size bytes: refused" 1 "$(result verify truncated.deb)"
done
printf '!<arch>\n' >"$import/empty.deb"
check "an ar archive without members: refused" 1 "$(result verify empty.deb)"
check "a package that is not there: refused" 1 "$(result verify missing.deb)"
# A signature member cut short, and one that is no signature at all.
members
head -c 100 "$work/deb/_gpgbuilder" >"$work/deb/cut" && mv "$work/deb/cut" "$work/deb/_gpgbuilder"
pack cut-signature.deb "${signed[@]}"
check "a signature member cut short: refused" 1 "$(result verify cut-signature.deb)"
echo "not a signature" >"$work/deb/_gpgbuilder"
pack garbage-signature.deb "${signed[@]}"
check "a signature member that is no signature: refused" 1 "$(result verify garbage-signature.deb)"

mv "$root/root/keys/software.pgp" "$work/software.pgp"
check "without the keyring a signed package is refused" 1 "$(result verify good.deb)"
echo "not a keyring" >"$root/root/keys/software.pgp"
check "with a keyring that is no keyring: refused" 1 "$(result verify good.deb)"
head -c 100 "$work/software.pgp" >"$root/root/keys/software.pgp"
check "with a keyring cut short: refused" 1 "$(result verify good.deb)"
gpg --homedir "$foreign" --export >"$root/root/keys/software.pgp"
check "with only the foreign key in the keyring, the builder's package: refused" 1 "$(result verify good.deb)"
{ gpg --homedir "$foreign" --export && cat "$work/software.pgp"; } >"$root/root/keys/software.pgp"
check "a keyring of two keys finds the builder's" 0 "$(result verify good.deb)"
mv "$work/software.pgp" "$root/root/keys/software.pgp"

echo "== a register that is not root"
# Its commands run through sudo, and gpg makes the last step of the check.
# The sudo here logs its arguments and runs the command as the same user;
# the root is opened to that user for the while.
mkdir -p "$work/bin"
: >"$work/sudo.log"
chmod 666 "$work/sudo.log"
printf '#!/bin/sh\necho "$*" >>"%s"\n[ "$1" = -s ] && shift\nexec "$@"\n' "$work/sudo.log" >"$work/bin/sudo"
chmod 755 "$work/bin/sudo" "$root"
not_root() {
  local status=0
  (cd "$root" && PATH=$work/bin:$PATH setpriv --euid 65534 -- "$tool" "$@") >>"$work/tool.out" 2>&1 || status=$?
  echo "$status"
}
check "a signed package is valid" 0 "$(not_root verify good.deb)"
check "  gpg verified it through sudo" 1 "$(grep -c '^-s gpg .* --verify ' "$work/sudo.log")"
while read -r name what; do
  check "$what" 1 "$(not_root verify "$name")"
done <<'TABLE'
foreign.deb      signed with a foreign key: refused
flipped.deb      a flipped byte in a member: refused
hashed-area.deb  a flipped byte in the signature's hashed area: refused
rsa-value.deb    a flipped byte in the signature's RSA value: refused
nouid.deb        a signature that does not name the key's user id: refused
nosig.deb        no "_gpgbuilder" member: refused
TABLE
check "  gpg judged the three flipped packages besides, no other" 4 "$(grep -c '^-s gpg .* --verify ' "$work/sudo.log")"
chmod 700 "$root"

echo "== names with shell characters"
# Each is a copy of a valid package or archive; the name alone refuses it,
# and nothing it holds runs.
for name in 'x;touch INJ1;.deb' '$(touch INJ2).deb' '`touch INJ3`.deb' 'a b.deb' "it's.deb" 'x|touch INJ4.deb' \
  'x&&touch INJ5&&.tar.gz' '$(touch INJ6).tar.gz' 'x>INJ7.tar.gz'; do
  cp "$import/good.deb" "$import/$name"
  case "$name" in *.deb) expected=1 ;; *) expected=212 ;; esac
  check "verify '$name': refused" "$expected" "$(result verify "$name")"
  check "upgrade '$name': refused" 215 "$(result upgrade "$name")"
  rm -f "$import/$name"
done
check "verify-deb of a name with a ';': refused" 1 "$(result verify-deb 'x;touch INJ8;.deb' /root/keys/software.pgp)"
check "verify-archive of a path with a '\$(': refused" 212 \
  "$(result verify-archive '/home/user/Import/$(touch INJ9).tar.gz' /home/user/Import/Temp.tar.gz)"
check "nothing injected ran" no "$(injected && echo yes || echo no)"

# ---------------------------------------------------------------------------
# Signed archives.
#
# archive NAME KIND [--foreign] [--store]: the component archive of KIND
# (good, twofailed, failing, broken), signed as a message into the import
# folder; --store wraps it without a signature. $work/KIND.tar.gz keeps the
# archive itself.
archive() {
  local name=$1 kind=$2 home=$own wrap=(--sign); shift 2
  while [ $# -gt 0 ]; do
    case "$1" in
      --foreign) home=$foreign ;;
      --store) wrap=(--store) ;;
    esac
    shift
  done
  local dir=$work/archive-$kind
  rm -rf "$dir" && mkdir -p "$dir"
  # The package's own updater writes its log and leaves a mark in the root.
  case "$kind" in
    good) lines='Installing the components\nComponents installed' status=0 ;;
    twofailed) lines='Copying the fonts failed\nInstalling the components\nStarting the helper failed' status=0 ;;
    failing) lines='Installing the components' status=3 ;;
    broken) lines='Installing the components' status=0 ;;
  esac
  printf '#!/bin/sh\nprintf "%s\\n" > custom_script.txt\nmkdir -p "$QV_ROOT/var/lib/components"\n' "$lines" \
    >"$dir/custom_updater.sh"
  printf 'echo %s >> "$QV_ROOT/var/lib/components/installed"\nexit %s\n' "$kind" "$status" >>"$dir/custom_updater.sh"
  head -c 300000 /dev/urandom >"$dir/payload.bin"
  tar -czf "$work/$kind.tar.gz" -C "$dir" custom_updater.sh payload.bin
  # A broken archive keeps its updater but loses the rest.
  if [ "$kind" = broken ]; then truncate -s 200000 "$work/$kind.tar.gz"; fi
  rm -f "$import/$name"
  gpg --homedir "$home" --batch "${wrap[@]}" -o "$import/$name" "$work/$kind.tar.gz" 2>/dev/null
}
temp=$import/Temp.tar.gz
exists() { if [ -e "$1" ]; then echo present; else echo absent; fi; }
same() { if cmp -s "$1" "$2"; then echo same; else echo differs; fi; }

echo "== signed archives: the signature check"
archive QVRComponents-signed.tar.gz good
check "a signed archive is valid" 0 "$(result verify QVRComponents-signed.tar.gz)"
check "  gpg agrees" valid "$(verdict gpg_agrees_archive "$import/QVRComponents-signed.tar.gz")"
check "  Temp.tar.gz holds the archive" same "$(same "$temp" "$work/good.tar.gz")"
check "  its private folder is gone" "" "$(ls "$root/tmp")"
archive foreign.tar.gz good --foreign
archive stored.tar.gz good --store
cp "$work/good.tar.gz" "$import/plain.tar.gz"
cp "$import/QVRComponents-signed.tar.gz" "$import/flipped.tar.gz"
flip "$import/flipped.tar.gz" 150000
head -c 1000 "$import/QVRComponents-signed.tar.gz" >"$import/truncated.tar.gz"
# Signed with the foreign key, the archive inside is named "Good signature":
# gpg -v writes that name, a text of the output alone would be fooled.
cp "$work/good.tar.gz" "$work/Good signature"
gpg --homedir "$foreign" --batch --sign -o "$import/named.tar.gz" "$work/Good signature" 2>/dev/null
gpg_says=$(gpg_keyring -v --output /dev/null --decrypt "$import/named.tar.gz" 2>&1 || true)
check "  (gpg -v does show the name)" yes "$(grep -q "Good signature" <<<"$gpg_says" && echo yes)"
while read -r name what; do
  echo stale >"$temp"
  check "$what" 212 "$(result verify "$name")"
  check "  gpg agrees" refused "$(verdict gpg_agrees_archive "$import/$name")"
  check "  no Temp.tar.gz is left" absent "$(exists "$temp")"
done <<'TABLE'
foreign.tar.gz    signed with a foreign key: refused
stored.tar.gz     wrapped without a signature: refused
plain.tar.gz      not wrapped at all: refused
flipped.tar.gz    a flipped byte: refused
truncated.tar.gz  cut short: refused
named.tar.gz      an archive named "Good signature" inside, foreign key: refused
TABLE
check "no private folder is left behind" "" "$(ls "$root/tmp")"
mv "$root/root/keys/software.pgp" "$work/software.pgp"
check "without the keyring a signed archive is refused" 212 "$(result verify QVRComponents-signed.tar.gz)"
check "  and gpg made no keyring" absent "$(exists "$root/root/keys/software.pgp")"
mv "$work/software.pgp" "$root/root/keys/software.pgp"

echo "== developer mode"
members --no-sender
pack unsigned.deb debian-binary control.tar.gz data.tar.xz
cp "$work/good.tar.gz" "$import/comp-unsigned.tar.gz"
: >"$root/root/devmode"
check "an empty marker counts as absent: an unsigned package is refused" 1 "$(result verify unsigned.deb)"
check "  and an unsigned archive" 212 "$(result verify comp-unsigned.tar.gz)"
echo 1 >"$root/root/devmode"
check "with the marker any package is valid" 0 "$(result verify unsigned.deb)"
check "  also one signed by a foreign key" 0 "$(result verify foreign.deb)"
check "an archive named unsigned is copied" 0 "$(result verify comp-unsigned.tar.gz)"
check "  into Temp.tar.gz" same "$(same "$temp" "$work/good.tar.gz")"
check "a signed archive is still checked" 212 "$(result verify foreign.tar.gz)"
check "an archive not named unsigned is not copied" 212 "$(result verify plain.tar.gz)"
rm "$root/root/devmode"

# ---------------------------------------------------------------------------
echo "== installation"
members
pack kd7000_1.20.00_all.deb "${signed[@]}"
check "the package is valid" 0 "$(result verify kd7000_1.20.00_all.deb)"
mark
check "a signed package installs" 0 "$(result upgrade kd7000_1.20.00_all.deb)"
check "  dpkg installed it" 1.20.00 "$(cat "$root/usr/share/kd7000/version" 2>/dev/null)"
check "  then the package manager completed it" \
  "dpkg -i --force-depends /home/user/Import/kd7000_1.20.00_all.deb|apt-get install -f -y|apt-cache depends kd7000|apt-get install -y kd7000-fonts" \
  "$(since | paste -sd'|')"

members --version 1.20.01 --broken
pack kd7000_1.20.01_all.deb "${signed[@]}"
check "a signed package whose data is broken is valid" 0 "$(result verify kd7000_1.20.01_all.deb)"
mark
check "  but dpkg fails it" 212 "$(result upgrade kd7000_1.20.01_all.deb)"
check "  and nothing follows" "dpkg -i --force-depends /home/user/Import/kd7000_1.20.01_all.deb" "$(since)"

members --version 1.20.02 --recommends kd7000-extras
pack kd7000_1.20.02_all.deb "${signed[@]}"
mark
check "a recommended package that cannot be found fails the installation" 212 \
  "$(result upgrade kd7000_1.20.02_all.deb)"
check "  at its apt-get" "apt-get install -y kd7000-extras" "$(since | tail -n 1)"
echo 'kd7000-extras/stable 1.0 all' >>"$root/var/lib/fakebin/apt-packages"
check "  once it can be found, the installation completes" 0 "$(result upgrade kd7000_1.20.02_all.deb)"

errors_check=$import/kx_update/errors_check.txt
archive QVRComponents-signed.tar.gz good
check "the archive is valid" 0 "$(result verify QVRComponents-signed.tar.gz)"
mark
check "a signed archive installs" 0 "$(result upgrade QVRComponents-signed.tar.gz)"
check "  its updater ran" good "$(cat "$root/var/lib/components/installed" 2>/dev/null)"
check "  errors_check.txt ends with the count" "Done reading error count = 0" "$(tail -n 1 "$errors_check")"
check "  and holds the package's log" "Components installed" "$(grep -x 'Components installed' "$errors_check")"
check "  Temp.tar.gz is used up" absent "$(exists "$temp")"
check "  then the package manager completed it" \
  "apt-get install -f -y|apt-cache depends kd7000|apt-get install -y kd7000-extras" "$(since | paste -sd'|')"
# Temp.tar.gz is used up, the last installation's folder and log are there.
mark
check "an upgrade with no verified archive fails" 215 "$(result upgrade QVRComponents-signed.tar.gz)"
check "  and the package manager is not called" "" "$(since)"

# name kind expected what
while read -r name kind expected what; do
  archive "$name" "$kind"
  check "$what: valid" 0 "$(result verify "$name")"
  mark
  check "$what: installation fails" "$expected" "$(result upgrade "$name")"
  check "  the package manager is not called" "" "$(since)"
done <<'TABLE'
QVR-twofailed.tar.gz twofailed 215 an updater whose log says "failed" twice
QVR-failing.tar.gz   failing   215 an updater that exits with 3
QVR-broken.tar.gz    broken    215 a signed archive that is broken
TABLE
archive QVR-twofailed.tar.gz twofailed
check "again, valid" 0 "$(result verify QVR-twofailed.tar.gz)"
check "  and 215" 215 "$(result upgrade QVR-twofailed.tar.gz)"
check "two failed lines: errors_check.txt counts 2" "Done reading error count = 2" "$(tail -n 1 "$errors_check")"
check "  and holds both lines" 2 "$(grep -c failed "$errors_check")"
check "the updater of the broken archive never ran" "good twofailed failing twofailed" \
  "$(paste -sd' ' "$root/var/lib/components/installed")"

for name in update.zip update update.tar.bz2 update.gz; do
  cp "$work/good.tar.gz" "$import/$name"
  mark
  check "'$name' is refused by the installer" 215 "$(result upgrade "$name")"
  check "  and nothing is called" "" "$(since)"
done

# ---------------------------------------------------------------------------
echo "== restart after an upgrade"
"$fields_tool" clear
cp "$flash" "$work/flash-before"
cp "$ram" "$work/ram-before"
check "the image starts without the upgrade mark" 0 "$(($(uistate "$flash") & 0x80000000))"

archive QVRComponents-signed.tar.gz good
check "the archive is valid" 0 "$(result verify QVRComponents-signed.tar.gz)"
mark
check "without restart: done" 0 "$(result upgrade QVRComponents-signed.tar.gz)"
check "  no reboot and no flash copy" "" "$(since | grep -E '^(reboot|sync)' || true)"
check "  the flash image is untouched" same "$(same "$flash" "$work/flash-before")"
check "  and the RAM-disk image too" same "$(same "$ram" "$work/ram-before")"

archive QVR-twofailed.tar.gz twofailed
check "the archive is valid" 0 "$(result verify QVR-twofailed.tar.gz)"
mark
check "a failed installation with restart asked: 215" 215 "$(result upgrade-reboot QVR-twofailed.tar.gz)"
check "  no reboot" "" "$(since | grep '^reboot' || true)"
check "  the flash image is untouched" same "$(same "$flash" "$work/flash-before")"

check "the archive is valid" 0 "$(result verify QVRComponents-signed.tar.gz)"
mark
check "without the field calls the restart is refused" 215 "$(result upgrade-reboot-alone QVRComponents-signed.tar.gz)"
check "  no reboot" "" "$(since | grep '^reboot' || true)"

check "the archive is valid" 0 "$(result verify QVRComponents-signed.tar.gz)"
mark
check "with restart: done" 0 "$(result upgrade-reboot QVRComponents-signed.tar.gz)"
check "  UIState has bit 31 in the RAM-disk image" 2147483648 "$(($(uistate "$ram") & 0x80000000))"
check "  the flash copy equals the RAM-disk image" same "$(same "$flash" "$ram")"
check "  the copy is synced, then the register reboots" "sync|reboot" \
  "$(since | grep -E '^(sync|reboot)' | paste -sd'|')"

# The register's main loop saves the records to the RAM disk whenever they
# change, through temporary files renamed into place; the copy to flash must
# not meet a save (a file it listed gone, and the upgrade failed).
check "the archive is valid" 0 "$(result verify QVRComponents-signed.tar.gz)"
mark
check "with restart while the records are saved over and over: done" 0 \
  "$(result upgrade-reboot-busy QVRComponents-signed.tar.gz)"
check "  the records were saved beside it" yes \
  "$(grep -Eq '^saves beside the upgrade: [1-9]' "$work/tool.out" && echo yes)"
check "  the flash copy equals the RAM-disk image" same "$(same "$flash" "$ram")"
check "  the records are held over the copy and its sync, then the register reboots" \
  "records held|sync|records given back|reboot" \
  "$(since | grep -E '^(records|sync|reboot)' | paste -sd'|')"

if [ "$fails" -ne 0 ]; then
  echo "$fails check(s) failed"
  echo "--- tool output:"
  tail -n 60 "$work/tool.out"
  exit 1
fi
echo "all checks passed"
