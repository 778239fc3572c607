#!/bin/sh
# Packs a small folder tree with wadtool and storetool, reads every file back and
# compares it byte for byte, and checks that storetool check passes on the stores the
# tools write and fails on damaged ones.
#
#   tools_test.sh WADTOOL STORETOOL WORKDIR
set -eu
wadtool=$1
storetool=$2
work=$3

failures=0
passed=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { passed=$((passed + 1)); }
expect() { if "$@"; then pass; else fail "$*"; fi; }
refuse() { if "$@" >/dev/null 2>&1; then fail "accepted: $*"; else pass; fi; }

rm -rf "$work"
mkdir -p "$work/tree/Gfx/Icons" "$work/tree/Empty" "$work/tree/Areas/Home" "$work/out"
tree=$work/tree
printf 'hello\n' > "$tree/readme.txt"
: > "$tree/empty.bin"
head -c 256 /dev/urandom > "$tree/Gfx/block.bin"
head -c 600 /dev/urandom > "$tree/Gfx/Icons/icon.png"
head -c 70001 /dev/urandom > "$tree/Areas/Home/Map"
printf 'name with spaces' > "$tree/Areas/Home/two words"
files=$(cd "$tree" && find . -type f | sed 's|^\./||' | sort)

# ---- wadtool ----
"$wadtool" pack "$tree" "$work/out/data.wad" --priority 5
"$wadtool" list "$work/out/data.wad" > "$work/out/list.txt"
echo "$files" | while IFS= read -r f; do
  "$wadtool" cat "$work/out/data.wad" "$f" > "$work/out/got" || echo "FAIL: wadtool cat $f"
  cmp -s "$tree/$f" "$work/out/got" || echo "FAIL: wadtool round trip of $f"
done > "$work/out/wad.log"
if [ -s "$work/out/wad.log" ]; then cat "$work/out/wad.log"; failures=$((failures + 1)); else pass; fi
expect grep -qx "Gfx/Icons/icon.png 600 [0-9]*" "$work/out/list.txt"
expect grep -qx "Empty/ 0 0" "$work/out/list.txt"
expect test "$(grep -c . "$work/out/list.txt")" -eq 11
refuse "$wadtool" cat "$work/out/data.wad" "Gfx/missing"
refuse "$wadtool" list "$tree/readme.txt"

# A newer file in a lower-priority archive wins the overlay.
mkdir -p "$work/patch/Gfx"
printf 'patched' > "$work/patch/Gfx/block.bin"
touch -d '2100-01-01' "$work/patch/Gfx/block.bin"
"$wadtool" pack "$work/patch" "$work/out/patch.wad" --priority 1
"$wadtool" mount "$work/out/data.wad" "$work/out/patch.wad" > "$work/out/mount.txt"
expect grep -q "^Gfx/block.bin 7 " "$work/out/mount.txt"
expect grep -q "^Areas/Home/Map 70001 " "$work/out/mount.txt"

# A truncated archive still lists the entries before the cut.
head -c 100 "$work/out/data.wad" > "$work/out/cut.wad"
expect sh -c "'$wadtool' list '$work/out/cut.wad' >/dev/null 2>&1"

# ---- storetool ----
for layout in "" "--block-size 16 --blocks 3" "--block-size 4096"; do
  # shellcheck disable=SC2086
  "$storetool" pack "$tree" "$work/out/store" $layout
  expect sh -c "'$storetool' check '$work/out/store' >/dev/null"
  echo "$files" | while IFS= read -r f; do
    "$storetool" cat "$work/out/store" "$f" > "$work/out/got" || echo "FAIL: storetool cat $f"
    cmp -s "$tree/$f" "$work/out/got" || echo "FAIL: storetool round trip of $f ($layout)"
  done > "$work/out/store.log"
  if [ -s "$work/out/store.log" ]; then cat "$work/out/store.log"; failures=$((failures + 1)); else pass; fi
done
"$storetool" list "$work/out/store" > "$work/out/store.txt"
expect grep -qx "blockSize 4096" "$work/out/store.txt"
expect grep -q "^Areas/Home/Map 70001 [0-9]*$" "$work/out/store.txt"
refuse "$storetool" cat "$work/out/store" "nothing/here"

# Damaged copies: a free head beyond the table, another magic, a cut index, and a
# block that belongs to no chain (which opening accepts but check does not).
damage() {
  cp "$work/out/store.idx" "$work/out/bad.idx"
  cp "$work/out/store.img" "$work/out/bad.img"
}
size=$(wc -c < "$work/out/store.idx")
damage
printf '\376\377' | dd of="$work/out/bad.idx" bs=1 seek=$((size - 2)) conv=notrunc 2>/dev/null
refuse "$storetool" check "$work/out/bad"
damage
printf 'X' | dd of="$work/out/bad.idx" bs=1 seek=0 conv=notrunc 2>/dev/null
refuse "$storetool" check "$work/out/bad"
damage
head -c $((size - 5)) "$work/out/store.idx" > "$work/out/bad.idx"
refuse "$storetool" check "$work/out/bad"
refuse "$storetool" list "$work/out/bad"
cmp -s "$work/out/bad.idx" "$work/out/store.idx" && fail "bad index unchanged"
head -c $((size - 5)) "$work/out/store.idx" | cmp -s - "$work/out/bad.idx" && pass || fail "check wrote to a refused index"
"$storetool" pack "$tree" "$work/out/roomy" --blocks 200
if [ "$(tail -c 2 "$work/out/roomy.idx" | od -An -tx1 | tr -d ' \n')" = "ffff" ]; then
  fail "the roomy store has no free block"
else
  cp "$work/out/roomy.idx" "$work/out/bad.idx"
  cp "$work/out/roomy.img" "$work/out/bad.img"
  rsize=$(wc -c < "$work/out/bad.idx")
  printf '\377\377' | dd of="$work/out/bad.idx" bs=1 seek=$((rsize - 2)) conv=notrunc 2>/dev/null
  refuse "$storetool" check "$work/out/bad"
  expect sh -c "'$storetool' list '$work/out/bad' >/dev/null"
fi

# A store too small for the tree fails and leaves nothing behind.
rm -f "$work/out/small.idx" "$work/out/small.img"
refuse "$storetool" pack "$tree" "$work/out/small" --block-size 1 --blocks 1
expect test ! -e "$work/out/small.idx" -a ! -e "$work/out/small.img" \
  -a ! -e "$work/out/small.idx.part" -a ! -e "$work/out/small.img.part"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
