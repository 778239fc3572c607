#!/bin/sh
# Runs datdump on small description files: the printed tree, a string lookup, and
# the exit code of a document that malformed text or deep nesting ends early. Then
# what cannot be read: files above the 16 MiB bound, a device, a folder, a full
# standard output, and the exit codes 0, 1 and 2.
#
#   datdump_test.sh DATDUMP WORKDIR
set -eu
datdump=$1
work=$2

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
same() { if [ "$1" = "$2" ]; then :; else fail "$3: got [$1], want [$2]"; fi; }

rm -rf "$work"
mkdir -p "$work"
printf 'Button:Label(10, "a\\"b") { .Font("Big"); Text; }\nItems:Strings { Sword("Blade"); }\n' > "$work/good.dat"
printf 'Second:Strings { Sword("Other"); Shield("Board"); }\n' > "$work/second.dat"
printf 'A; B} C;\n' > "$work/early.dat"
awk 'BEGIN { for (i = 0; i < 70; ++i) printf "N{"; print "" }' > "$work/deep.dat"

want='Button:Label("10", "a\"b") .Font("Big")
  Text
Items:Strings
  Sword("Blade")'
same "$("$datdump" "$work/good.dat")" "$want" "tree"
same "$("$datdump" --lookup Sword "$work/good.dat" "$work/second.dat")" "Blade" "bare key, first file first"
same "$("$datdump" --lookup Second.Sword "$work/good.dat" "$work/second.dat")" "Other" "section key"
if "$datdump" --lookup Nothing "$work/good.dat" >/dev/null 2>&1; then fail "a missing key exits 0"; fi
if "$datdump" "$work/early.dat" >/dev/null 2>&1; then fail "an early end exits 0"; fi
if "$datdump" "$work/deep.dat" >/dev/null 2>&1; then fail "a nesting cut exits 0"; fi
if "$datdump" "$work/none.dat" >/dev/null 2>&1; then fail "a missing file exits 0"; fi

# The compiled form prints the same tree; a damaged one is refused, and a document
# that ends early is not compiled.
"$datdump" --compile "$work/good.dat" "$work/good.vdc" || fail "--compile exits non-zero"
same "$("$datdump" --compiled "$work/good.vdc")" "$want" "compiled tree"
same "$(ls "$work" | grep -c '^good.vdc')" "1" "no temporary left beside the output"
head -c 20 "$work/good.vdc" > "$work/cut.vdc"
if "$datdump" --compiled "$work/cut.vdc" 2>"$work/stderr" >/dev/null; then fail "a cut compiled file exits 0"; fi
grep -q "^datdump: .*cut.vdc: Compiled description refused: " "$work/stderr" || fail "no refusal said for a cut file"
if "$datdump" --compile "$work/early.dat" "$work/early.vdc" 2>/dev/null; then fail "an early end compiles"; fi
[ -e "$work/early.vdc" ] && fail "an early end left a compiled file"

# Runs a command; its exit code must be $1 and standard error must hold the text $2.
exits() {
  want=$1 text=$2
  shift 2
  rc=0
  "$@" >"$work/stdout" 2>"$work/stderr" || rc=$?
  if [ "$rc" -ne "$want" ]; then
    fail "exit $rc, not $want: $* ($(cat "$work/stderr"))"
  elif [ -n "$text" ] && ! grep -qF -- "$text" "$work/stderr"; then
    fail "no [$text] on stderr: $* ($(cat "$work/stderr"))"
  fi
}

# A file of exactly the 16 MiB bound reads; one byte more and a (sparse) size past
# 2 GiB are refused unread.
{ printf 'Edge;'; head -c $((16777216 - 5)) /dev/zero | tr '\000' ' '; } > "$work/edge.dat"
truncate -s 16777217 "$work/over.dat"
truncate -s 2200M "$work/huge.dat"
exits 0 "" "$datdump" "$work/edge.dat"
same "$(cat "$work/stdout")" "Edge" "the file at the bound"
exits 1 "datdump: $work/over.dat: larger than the 16 MiB a description file may hold" "$datdump" "$work/over.dat"
exits 1 "datdump: $work/huge.dat: larger than the 16 MiB" "$datdump" "$work/good.dat" "$work/huge.dat"
exits 1 "datdump: /dev/zero: not a regular file" "$datdump" /dev/zero
exits 1 "datdump: $work: cannot be read: Is a directory" "$datdump" "$work"
exits 1 "datdump: $work/none.dat: cannot be read: No such file or directory" "$datdump" "$work/none.dat"
rm -f "$work/edge.dat" "$work/over.dat" "$work/huge.dat"

exits 1 "datdump: standard output: cannot be written: No space left on device" \
  sh -c '"$1" "$2" >/dev/full' full "$datdump" "$work/good.dat"
exits 1 "datdump: standard output: cannot be written: No space left on device" \
  sh -c '"$1" --lookup Sword "$2" >/dev/full' full "$datdump" "$work/good.dat"
exits 0 "" "$datdump" --help
grep -q "^usage: datdump " "$work/stdout" || fail "--help prints no usage"
exits 0 "" "$datdump" -h
exits 2 "usage: datdump " "$datdump"
exits 2 "usage: datdump " "$datdump" --lookup Sword
exits 2 "usage: datdump " "$datdump" --compiled
exits 2 "usage: datdump " "$datdump" --compile "$work/good.dat"
[ -s "$work/stdout" ] && fail "a usage error wrote to standard output"

[ "$failures" -eq 0 ] || exit 1
echo "datdump: all checks passed"
