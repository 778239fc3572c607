#!/bin/sh
# Builds a World store from the sample source with worldtool, checks it with
# storetool, dumps every area back and compares it with its source byte for byte,
# builds the dumps again and compares the stores. Then the refusals: sources that
# are wrong, named by file and line, a failed build that leaves the old store as it
# was, areas that cannot be read, and the exit codes 0, 1 and 2.
#
#   worldtool_test.sh WORLDTOOL STORETOOL FIXTURE WORKDIR
set -eu
worldtool=$1
storetool=$2
fixture=$3
work=$4

failures=0
passed=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
pass() { passed=$((passed + 1)); }
expect() { if "$@"; then pass; else fail "$*"; fi; }
# Runs a command, keeping its output in $work/stdout and $work/stderr and its exit
# code in $rc.
run() {
  rc=0
  "$@" >"$work/stdout" 2>"$work/stderr" || rc=$?
}
# run, then the exit code must be $1 and standard error must hold the text $2.
exits() {
  want=$1 text=$2
  shift 2
  run "$@"
  if [ "$rc" -ne "$want" ]; then
    fail "exit $rc, not $want: $* ($(cat "$work/stderr"))"
  elif [ -n "$text" ] && ! grep -qF -- "$text" "$work/stderr"; then
    fail "no [$text] on stderr: $* ($(cat "$work/stderr"))"
  else
    pass
  fi
}
same_file() { if cmp -s "$1" "$2"; then pass; else fail "$3: $1 differs from $2"; fi; }

rm -rf "$work"
mkdir -p "$work/dumped" "$work/bad" "$work/thin"
data=$fixture/data
source=$fixture/source

# ---- build, check, dump ----
exits 0 "" "$worldtool" build "$source" "$work/world" --data "$data"
[ -s "$work/stderr" ] && fail "a clean build says: $(cat "$work/stderr")" || pass
exits 0 "" "$storetool" check "$work/world"
"$storetool" list "$work/world" > "$work/list.txt"
expect grep -qx "Void/World 20 [0-9]*" "$work/list.txt"
expect grep -q "^Void/Regions " "$work/list.txt"
# A new game: no loose objects, no characters outside areas, an empty journal.
for file in Objects Characters Journal; do
  expect grep -qx "Void/$file 2 [0-9]*" "$work/list.txt"
done
for file in Info Cells Objects Characters Parties; do
  expect grep -q "^Areas/Home/$file " "$work/list.txt"
done
if grep -q "/Map " "$work/list.txt"; then fail "the designer's store holds a Map"; else pass; fi
for area in Home Field; do
  exits 0 "" "$worldtool" dump "$work/world" "$area" --data "$data"
  same_file "$work/stdout" "$source/$area.area" "dump of $area"
  cp "$work/stdout" "$work/dumped/$area.area"
done

# Built again, from the source or from its dumps, the store is the same.
exits 0 "" "$worldtool" build "$source" "$work/again" --data "$data"
same_file "$work/again.idx" "$work/world.idx" "a second build"
same_file "$work/again.img" "$work/world.img" "a second build"
exits 0 "" "$worldtool" build "$work/dumped" "$work/redone" --data "$data"
same_file "$work/redone.idx" "$work/world.idx" "a build of the dumps"
same_file "$work/redone.img" "$work/world.img" "a build of the dumps"

# ---- wrong sources ----
# bad NAME LINE-PATTERN REPLACEMENT: Home.area with one line replaced.
bad() {
  rm -rf "$work/bad"
  mkdir -p "$work/bad"
  sed "s|$2|$3|" "$source/Home.area" > "$work/bad/Home.area"
  cp "$source/Field.area" "$work/bad/Field.area"
}
bad floor '^a floor=Grass$' 'a floor=Marble'
exits 1 "worldtool: Home.area:8: no floor template Marble" "$worldtool" build "$work/bad" "$work/out" --data "$data"
bad row '^aefgaa$' 'aefga'
exits 1 "Home.area:21: a row of 6 cells needs 6 characters, not 5" "$worldtool" build "$work/bad" "$work/out" --data "$data"
bad symbol '^aefgaa$' 'aefgaz'
exits 1 "Home.area:21: the symbol z is not in the legend" "$worldtool" build "$work/bad" "$work/out" --data "$data"
bad taken '^object Crate 5 3 3$' 'object Crate 2 1 0'
exits 1 "Home.area:28: the Crate cannot stand there" "$worldtool" build "$work/bad" "$work/out" --data "$data"
bad wall '^object Door 1 2 2$' 'object Door 1 2 0'
exits 1 "Home.area:26: the Door cannot stand there" "$worldtool" build "$work/bad" "$work/out" --data "$data"
bad name '^character NPC Smith' 'character NPC Pupil'
exits 1 "Home.area:32: the name Pupil is taken (Home.area:31)" "$worldtool" build "$work/bad" "$work/out" --data "$data"
bad area '^area Home$' 'area ../Void'
exits 1 "Home.area:1: \"../Void\" cannot name an area's folder" "$worldtool" build "$work/bad" "$work/out" --data "$data"
bad quote '^title .*$' 'title "Home'
exits 1 "Home.area:2: a quote is not closed" "$worldtool" build "$work/bad" "$work/out" --data "$data"
bad state '^h floor=Stone south=Brick:2' 'h floor=Stone south=Brick:7'
exits 1 "Home.area:15: a wall's state is 0 (solid), 1 (window) or 2 (doorway)" \
  "$worldtool" build "$work/bad" "$work/out" --data "$data"
bad party '^party Master Pupil$' 'party Master Pedlar'
exits 1 "Home.area:34: no character Pedlar on this area" "$worldtool" build "$work/bad" "$work/out" --data "$data"
bad keyword '^texture Meadow$' 'colour Meadow'
exits 1 "Home.area:5: no such statement: colour" "$worldtool" build "$work/bad" "$work/out" --data "$data"
bad text '^object Crate 5 3 3$' 'object Crate 5 3 3 text=Hello'
exits 1 "Home.area:28: only a sign has a text" "$worldtool" build "$work/bad" "$work/out" --data "$data"
bad exit '^exit Gate 5 0 1 2 to=Field at=West$' 'exit Gate 5 0 1 2 to=Field at=East'
exits 1 "Home.area:36: the area Field has no exit East" "$worldtool" build "$work/bad" "$work/out" --data "$data"
bad exit '^exit Gate 5 0 1 2 to=Field at=West$' 'exit Gate 5 0 2 2 to=Field'
exits 1 "Home.area:36: the exit Gate reaches past the area" "$worldtool" build "$work/bad" "$work/out" --data "$data"
bad exit '^exit Well 0 3 1 1$' 'exit Gate 0 3 1 1'
exits 1 "Home.area:37: the area has an exit Gate already" "$worldtool" build "$work/bad" "$work/out" --data "$data"
bad exit '^exit Well 0 3 1 1$' 'exit Well 0 3 1 1 to=Barn'
exits 1 "Home.area:37: no area Barn" "$worldtool" build "$work/bad" "$work/out" --data "$data"
rm -rf "$work/bad" && mkdir -p "$work/bad"
cp "$source/Home.area" "$work/bad/Home.area"
cp "$source/Home.area" "$work/bad/Copy.area"
exits 1 "Home.area:1: the area Home is made by Copy.area already" "$worldtool" build "$work/bad" "$work/out" --data "$data"
rm -rf "$work/bad" && mkdir -p "$work/bad"
exits 1 "$work/bad: holds no .area file" "$worldtool" build "$work/bad" "$work/out" --data "$data"
if [ -e "$work/out.idx" ] || [ -e "$work/out.img" ]; then fail "a failed build left a store"; else pass; fi
if ls "$work" | grep -q '^out\.'; then fail "a failed build left a temporary: $(ls "$work")"; else pass; fi

# A failed build onto an existing store leaves it as it was.
cp "$work/world.idx" "$work/kept.idx"
cp "$work/world.img" "$work/kept.img"
bad floor '^a floor=Grass$' 'a floor=Marble'
exits 1 "no floor template Marble" "$worldtool" build "$work/bad" "$work/kept" --data "$data"
same_file "$work/kept.idx" "$work/world.idx" "a failed build"
same_file "$work/kept.img" "$work/world.img" "a failed build"

# ---- areas that cannot be read ----
exits 1 "worldtool: $work/world: holds no area Barn" "$worldtool" dump "$work/world" Barn --data "$data"
exits 1 "worldtool: ../Areas: cannot name an area's folder" "$worldtool" dump "$work/world" ../Areas
# Descriptions without the object templates: the Objects file cannot be read.
grep -v -e '^Objects' -e '^  [A-Z][a-z]*:' -e '^}' "$data/Library.dat" > "$work/thin/Thin.dat"
exits 1 "Areas/Home: Objects: unknown object template Table; reading stops" \
  "$worldtool" dump "$work/world" Home --data "$work/thin"
expect grep -qF "Areas/Home: is damaged; nothing is printed" "$work/stderr"
[ -s "$work/stdout" ] && fail "a damaged area was printed" || pass
exits 1 "worldtool: $work/nothing.idx: cannot be read: No such file or directory" \
  "$worldtool" dump "$work/nothing" Home
exits 1 "worldtool: $work/none: cannot be read" "$worldtool" dump "$work/world" Home --data "$work/none"

# ---- the command line ----
exits 2 "usage: worldtool build" "$worldtool"
exits 2 "worldtool: pack: no such command" "$worldtool" pack "$source" "$work/out"
exits 2 "worldtool: --blocks: no such option" "$worldtool" build "$source" "$work/out" --blocks 3
exits 2 "worldtool: --data needs a folder" "$worldtool" build "$source" "$work/out" --data
exits 2 "usage:" "$worldtool" dump "$work/world"
run "$worldtool" --help
if [ "$rc" -eq 0 ] && grep -q "^  character CLASS NAME" "$work/stdout"; then pass; else fail "--help"; fi

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
