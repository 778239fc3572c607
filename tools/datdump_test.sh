#!/bin/sh
# Runs datdump on small description files: the printed tree, a string lookup, and
# the exit code of a document that malformed text or deep nesting ends early.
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

[ "$failures" -eq 0 ] || exit 1
echo "datdump: all checks passed"
