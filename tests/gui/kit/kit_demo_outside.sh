#!/usr/bin/env bash
# Renders the demo scene into a PNG and into a sandbox frame-buffer file, then
# checks both from outside: the raw frame buffer read as BGRA by ImageMagick
# is the same picture as the PNG, and zbarimg reads the QR code's text.
set -euo pipefail
demo=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/root/dev"
truncate -s $((800 * 480 * 4)) "$work/root/dev/fb0"
QV_ROOT="$work/root" "$demo" --png "$work/demo.png" --tree "$work/tree.txt" --fb /dev/fb0

test -s "$work/demo.png"
file_type=$(head -c 8 "$work/demo.png" | od -An -c | tr -d ' ')
[ "$file_type" = '211PNG\r\n032\n' ] || { echo "not a PNG: $file_type"; exit 1; }

convert -size 800x480 -depth 8 bgra:"$work/root/dev/fb0" "$work/fb.png"
diff_pixels=$(compare -metric AE "$work/demo.png" "$work/fb.png" null: 2>&1 || true)
[ "$diff_pixels" = 0 ] || { echo "frame buffer differs from the PNG in $diff_pixels pixels"; exit 1; }

qr=$(zbarimg -q --raw "$work/demo.png" 2>/dev/null)
[ "$qr" = "KD7000 kit demo: sale 000123" ] || { echo "QR code reads '$qr'"; exit 1; }

# The tree dump shows the modal dialog on top with the focus, and the list's
# selected row.
grep -q '"Dialog" (470,255,770,395) \[focused selected modal\]' "$work/tree.txt"
grep -q 'text="Product 03" color=#FFFE7EFF' "$work/tree.txt"

# A frame buffer that is not there is reported, not created.
if QV_ROOT="$work/none" "$demo" --fb /dev/fb0 2>"$work/err.txt"; then
  echo "missing frame buffer was not reported"; exit 1
fi
grep -q 'cannot open /dev/fb0' "$work/err.txt"
echo "demo checks passed"
