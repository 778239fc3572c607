#!/bin/sh
# Runs aidump on a small vocabulary folder and on the game's own data: the
# condition texts of value names, affects and unknown ids, the log line and exit
# code of a missing file, and the exit code of a bad command line.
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
