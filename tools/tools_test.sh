#!/bin/sh
# Packs a small folder tree with wadtool and storetool, reads every file back and
# compares it byte for byte, and checks that storetool check passes on the stores the
# tools write and fails on damaged ones. Then the failures: a folder too large for
# one directory, a user's files beside the output, a pack that cannot finish, damaged
# input, a full standard output, and the exit codes 0, 1 and 2.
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
# Runs a command, keeping its output in $work/out/stdout and $work/out/stderr and its
# exit code in $rc.
run() {
  rc=0
  "$@" >"$work/out/stdout" 2>"$work/out/stderr" || rc=$?
}
# run, then the exit code must be $1 and standard error must hold the text $2.
exits() {
  want=$1 text=$2
  shift 2
  run "$@"
  if [ "$rc" -ne "$want" ]; then
    fail "exit $rc, not $want: $* ($(cat "$work/out/stderr"))"
  elif [ -n "$text" ] && ! grep -qF -- "$text" "$work/out/stderr"; then
    fail "no [$text] on stderr: $* ($(cat "$work/out/stderr"))"
  else
    pass
  fi
}
same_file() { if cmp -s "$1" "$2"; then pass; else fail "$3: $1 changed"; fi; }
listing() { (cd "$1" && ls -A | sort); }

# A file made immutable by an earlier run that was cut short would block the clean-up.
chattr -i "$work/out/locked/store.img" 2>/dev/null || true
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
exits 1 "data.wad: Gfx/missing: no such entry" "$wadtool" cat "$work/out/data.wad" "Gfx/missing"
exits 1 "wadtool: $tree/readme.txt: not a ZorWAD Rev2 archive" "$wadtool" list "$tree/readme.txt"

# A newer file in a lower-priority archive wins the overlay.
mkdir -p "$work/patch/Gfx"
printf 'patched' > "$work/patch/Gfx/block.bin"
touch -d '2100-01-01' "$work/patch/Gfx/block.bin"
"$wadtool" pack "$work/patch" "$work/out/patch.wad" --priority 1
"$wadtool" mount "$work/out/data.wad" "$work/out/patch.wad" > "$work/out/mount.txt"
expect grep -q "^Gfx/block.bin 7 " "$work/out/mount.txt"
expect grep -q "^Areas/Home/Map 70001 " "$work/out/mount.txt"

# A truncated archive lists the entries before the cut, says it is damaged, naming
# itself, and exits 1.
head -c 100 "$work/out/data.wad" > "$work/out/cut.wad"
exits 1 "wadtool: $work/out/cut.wad: damaged: " "$wadtool" list "$work/out/cut.wad"
expect grep -q "^Areas/" "$work/out/stdout"
expect test "$(grep -c . "$work/out/stderr")" -eq 1
exits 1 "$work/out/cut.wad: damaged" "$wadtool" mount "$work/out/data.wad" "$work/out/cut.wad"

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

# ---- folders too large for one directory ----

# The engine keeps at most 65535 entries in one directory: a folder holding more is
# refused, named with its count, and nothing is written.
mkdir -p "$work/huge/many" "$work/out/huge"
(cd "$work/huge/many" && seq 1 70000 | sed 's/^/f/' | xargs touch)
exits 1 "wadtool: $work/huge/many: holds 70000 files, more than the 65535" \
  "$wadtool" pack "$work/huge" "$work/out/huge/huge.wad"
exits 1 "storetool: $work/huge/many: holds 70000 files, more than the 65535" \
  "$storetool" pack "$work/huge" "$work/out/huge/huge"
expect test -z "$(listing "$work/out/huge")"
rm -rf "$work/huge"
# So is a folder holding a name the engine cannot hold, or folders nested too deeply.
mkdir -p "$work/odd" "$work/deep/$(seq 66 | sed 's/.*/d/' | tr '\n' '/')"
: > "$work/odd/"'back\slash'
exits 1 "$work/odd: holds what the engine cannot keep" "$wadtool" pack "$work/odd" "$work/out/huge/odd.wad"
expect grep -qF 'back\slash' "$work/out/stderr"
exits 1 "$work/deep: holds what the engine cannot keep" "$storetool" pack "$work/deep" "$work/out/huge/deep"
expect grep -q "nested too deeply" "$work/out/stderr"
expect test -z "$(listing "$work/out/huge")"
rm -rf "$work/odd" "$work/deep"

# ---- the user's files beside the output ----

# Outputs are written under new names of their own: files named like the old
# temporaries are neither read, emptied nor removed.
mkdir -p "$work/out/beside"
beside=$work/out/beside
for name in data.wad.part store.idx.part store.img.part; do printf 'mine: %s' "$name" > "$beside/$name"; done
cp "$beside/data.wad.part" "$work/out/keep.wad.part"
"$wadtool" pack "$tree" "$beside/data.wad"
"$storetool" pack "$tree" "$beside/store"
same_file "$beside/data.wad.part" "$work/out/keep.wad.part" "wadtool pack"
expect grep -qx "mine: store.idx.part" "$beside/store.idx.part"
expect grep -qx "mine: store.img.part" "$beside/store.img.part"
expect test "$(listing "$beside" | tr '\n' ' ')" = \
  "data.wad data.wad.part store.idx store.idx.part store.img store.img.part "
# A pack that fails removes only what it made.
exits 1 "no such folder" "$wadtool" pack "$tree" "$beside/none/x.wad"
refuse "$storetool" pack "$tree" "$beside/small" --block-size 1 --blocks 1
expect test "$(listing "$beside" | tr '\n' ' ')" = \
  "data.wad data.wad.part store.idx store.idx.part store.img store.img.part "

# ---- a pack that cannot finish leaves the old output as it was ----

mkdir -p "$work/out/old" "$work/bigger"
old=$work/out/old
cp -r "$tree/." "$work/bigger/"
head -c 200000 /dev/urandom > "$work/bigger/large.bin"
"$wadtool" pack "$tree" "$old/data.wad"
"$storetool" pack "$tree" "$old/store"
cp "$old/data.wad" "$work/out/old.wad"
cp "$old/store.idx" "$work/out/old.idx"
cp "$old/store.img" "$work/out/old.img"
# Files may grow to 32 KiB here: the indexes fit, the new block file and archive do
# not. The ignored signal turns the kill into a plain write error.
limited() { sh -c 'ulimit -f 64; trap "" XFSZ; exec "$@"' limited "$@"; }
exits 1 "storetool: $old/store.img: cannot be written: File too large" \
  limited "$storetool" pack "$work/bigger" "$old/store"
exits 1 "wadtool: $old/data.wad: cannot be written: File too large" \
  limited "$wadtool" pack "$work/bigger" "$old/data.wad"
same_file "$old/store.idx" "$work/out/old.idx" "failed store pack"
same_file "$old/store.img" "$work/out/old.img" "failed store pack"
same_file "$old/data.wad" "$work/out/old.wad" "failed archive pack"
expect test "$(listing "$old" | tr '\n' ' ')" = "data.wad store.idx store.img "
# A block file that cannot be replaced: the index is not replaced either.
mkdir -p "$old/store2.img"
cp "$old/store.idx" "$old/store2.idx"
exits 1 "storetool: $old/store2.img: cannot be replaced: it is a folder" "$storetool" pack "$work/bigger" "$old/store2"
same_file "$old/store2.idx" "$work/out/old.idx" "store pack onto a folder"
# The same when the move itself fails, where the system lets us make a file immutable.
mkdir -p "$work/out/locked"
cp "$work/out/old.idx" "$work/out/locked/store.idx"
cp "$work/out/old.img" "$work/out/locked/store.img"
if chattr +i "$work/out/locked/store.img" 2>/dev/null; then
  exits 1 "storetool: $work/out/locked/store.img: cannot be replaced: Operation not permitted" \
    "$storetool" pack "$work/bigger" "$work/out/locked/store"
  chattr -i "$work/out/locked/store.img"
  same_file "$work/out/locked/store.idx" "$work/out/old.idx" "store pack onto a locked block file"
  same_file "$work/out/locked/store.img" "$work/out/old.img" "store pack onto a locked block file"
  expect test "$(listing "$work/out/locked" | tr '\n' ' ')" = "store.idx store.img "
else
  echo "note: chattr +i is not allowed here; the locked block file case is skipped"
fi
rm -rf "$work/bigger"

# ---- storetool check against the block file ----

mkdir -p "$work/one"
printf '0123456789' > "$work/one/a"
"$storetool" pack "$work/one" "$work/out/one"
cp "$work/out/one.idx" "$work/out/empty.idx"
: > "$work/out/empty.img"
exits 1 "storetool: $work/out/empty: damaged: the block file (0 bytes) ends before block 0 of file /a" \
  "$storetool" check "$work/out/empty"
# The size of "a" sits after the header (12 bytes), the tag, the name's length and
# "a\0": 300 bytes claimed in a chain of one block of 256.
cp "$work/out/one.idx" "$work/out/over.idx"
cp "$work/out/one.img" "$work/out/over.img"
printf '\054\001' | dd of="$work/out/over.idx" bs=1 seek=17 conv=notrunc 2>/dev/null
exits 1 "storetool: $work/out/over: damaged: file /a claims 300 bytes, more than its chain of 1 blocks of 256 holds" \
  "$storetool" check "$work/out/over"
exits 1 "$work/out/over: a: cannot be read in full: 10 of 300 bytes" "$storetool" cat "$work/out/over" a
expect sh -c "'$storetool' check '$work/out/one' >/dev/null"
rm -rf "$work/one"

# ---- standard output and the command line ----

for tool in "$wadtool" "$storetool"; do
  name=${tool##*/}
  exits 0 "" "$tool" --help
  expect grep -q "^usage: $name " "$work/out/stdout"
  exits 0 "" "$tool" -h
  exits 2 "usage: $name " "$tool"
  exits 2 "$name: nonsense: no such command" "$tool" nonsense
  exits 2 "usage: $name " "$tool" list
  exits 2 "$name: --frobnicate: no such option" "$tool" pack "$tree" "$work/out/x" --frobnicate
  expect test ! -s "$work/out/stdout"
done
exits 2 "--priority needs a number" "$wadtool" pack "$tree" "$work/out/x.wad" --priority lots
exits 2 "--blocks needs a number" "$storetool" pack "$tree" "$work/out/x" --blocks 0
exits 1 "wadtool: standard output: cannot be written: No space left on device" \
  sh -c '"$1" list "$2" >/dev/full' full "$wadtool" "$work/out/data.wad"
exits 1 "wadtool: standard output: cannot be written: No space left on device" \
  sh -c '"$1" cat "$2" Areas/Home/Map >/dev/full' full "$wadtool" "$work/out/data.wad"
exits 1 "storetool: standard output: cannot be written: No space left on device" \
  sh -c '"$1" list "$2" >/dev/full' full "$storetool" "$work/out/store"
exits 1 "storetool: standard output: cannot be written: No space left on device" \
  sh -c '"$1" check "$2" >/dev/full' full "$storetool" "$work/out/store"
exits 1 "wadtool: standard output: cannot be written: No space left on device" \
  sh -c '"$1" --help >/dev/full' full "$wadtool"
exits 1 "storetool: $work/out/nothing.idx: cannot be read: No such file or directory" \
  "$storetool" list "$work/out/nothing"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
