#!/bin/sh
# Runs aidump on a small vocabulary folder and on the game's own data: the
# condition texts of value names, affects and unknown ids, the log line and exit
# code of a missing file, and the exit code of a bad command line; and its save
# command on the smallest save files.
#
#   aidump_test.sh AIDUMP GAMEDATA WORKDIR
set -eu
aidump=$1
game=$2
work=$3

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
same() { if [ "$1" = "$2" ]; then :; else fail "$3: got [$1], want [$2]"; fi; }

rm -rf "$work"
mkdir -p "$work/char"
printf '#FEATURE Name state ValueStr very short~ ValueStr short~ ValueStr long~ #END\n' > "$work/char/feature.dsc"
printf '#EMOTION NAME Joy #END\n' > "$work/char/emotion.dsc"
printf '#STRRND Name Hello Str Hi~ #END\n' > "$work/char/strrand.lst"

same "$("$aidump" condition 3000 1 1 "$work")" "short" "a value name"
same "$("$aidump" condition 3000 3 0 "$work")" "state" "past the value names, the name"
same "$("$aidump" condition 4003 1 1 "$work")" "when I'm affected by 'Poison'" "a character affect"
same "$("$aidump" condition 4003 0 0 "$work")" "to be affected by 'Poison'" "its short form"
same "$("$aidump" condition 5001 0 1 "$work")" "when battle area is not affected by 'DenseGrass'" "an area affect"
same "$("$aidump" condition 3005 0 1 "$work")" "<<Undefined>>" "no races are read"
same "$("$aidump" condition -7 0 1 "$work")" "<<Undefined>>" "no such feature"
same "$(cd "$work" && "$aidump" condition 3000 2 1)" "long" "the current folder by default"
same "$("$aidump" condition 3000 10 1 "$game" 2>/dev/null || true)" "outside a battle" "the game's own words"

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

# save: the smallest area file (an empty battle) and world-level file written back
# byte for byte; a cut file refused with nothing written.
printf 'CHARS\000\000GROUPS\000\000AREAS\001\000AIBF(\000\000\000\001\000\000\000\000\000\000\000' > "$work/area.sav"
printf 'CHARS\000\000GROUPS\000\000AREAS\000\000\001\007\000\000\000' > "$work/world.sav"
same "$("$aidump" save "$work/area.sav" --write "$work/area2.sav")" "AIBF id 40:1 groups 0 characters 0" "an area file"
cmp -s "$work/area.sav" "$work/area2.sav" || fail "the area file was not written back as it was"
same "$("$aidump" save "$work/world.sav" --world --write "$work/world2.sav")" "TAIL talking 1 clock 7" "a world file"
cmp -s "$work/world.sav" "$work/world2.sav" || fail "the world file was not written back as it was"
head -c 20 "$work/area.sav" > "$work/cut.sav"
exits 1 "" "$aidump" save "$work/cut.sav" --write "$work/cut2.sav"
grep -qF "LOG aiinfo.sav is damaged and was not loaded" "$work/stdout" || fail "no refusal line for a cut file"
[ ! -e "$work/cut2.sav" ] || fail "a refused file was written"
exits 1 "" "$aidump" save "$work/area.sav" --world
exits 1 "" "$aidump" save "$work/none.sav"
exits 2 "usage" "$aidump" save
exits 2 "usage" "$aidump" save "$work/area.sav" --write

exits 0 "" "$aidump" condition 3000 0 1 "$work"
rm "$work/char/strrand.lst"
exits 1 "aidump: Cannot read file char/strrand.lst" "$aidump" condition 3000 0 1 "$work"
same "$(cat "$work/stdout")" "very short" "the text all the same"
exits 1 "" "$aidump" condition 3000 0 1 "$work/none"
exits 2 "usage" "$aidump"
exits 2 "usage" "$aidump" condition 3000 0
exits 2 "usage" "$aidump" condition 3000x 0 1
exits 2 "usage" "$aidump" condition 3000 99999999999 1
exits 2 "usage" "$aidump" names 3000 0 1
exits 0 "" "$aidump" --help

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "aidump: all passed"
