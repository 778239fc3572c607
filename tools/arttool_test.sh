#!/bin/sh
# Runs arttool on small sources written here: the sizes and formats of what it draws
# at both scales (read back by gfxtool), the descriptions it writes, and the sources
# it refuses, each with the file and line at fault.
#
#   arttool_test.sh ARTTOOL GFXTOOL WORKDIR
set -eu
arttool=$1
gfxtool=$2
work=$3

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
same() { if [ "$1" = "$2" ]; then :; else fail "$3: got [$1], want [$2]"; fi; }
# refuse WANT-IN-MESSAGE SOURCE-TEXT: the source alone is refused with exit 1 and a
# message holding the text.
refuse() {
  rm -rf "$work/bad" "$work/bad-out"
  mkdir -p "$work/bad"
  printf '%s\n' "$2" > "$work/bad/bad.art"
  status=0
  "$arttool" build "$work/bad" "$work/bad-out" --scale 1 2> "$work/bad.err" || status=$?
  same "$status" 1 "exit code for: $1"
  grep -q -- "$1" "$work/bad.err" || fail "no message \"$1\": $(cat "$work/bad.err")"
}

rm -rf "$work"
mkdir -p "$work/src"
cat > "$work/src/a.art" <<'ART'
colour moss 100 130 80
floor Moss
  colour moss
  pattern speckle
end
carpet Sand
  colour 180 160 120
end
wall Fence
  height 20
end
model Guard
  height 20
  clothes 20 40 220
end
sound Test.Beep
  notes A4:1 R:1
end
compass Rose 24 14
  north 220 40 40
  ring 1 2 3
end
frame Titled 16 24
  border 3
  title 14 10 20 30
end
frame Box 12 12
  colour 250 250 250
  border 2
  mark 5 6 7
  faces normal checked disabledchecked
end
object Crate 2 1
  height 8
  box 1 0.5 4  0.8 0.4 4  100 80 60
end
ART

for scale in 1 2; do
  "$arttool" build "$work/src" "$work/out$scale" --scale "$scale" || fail "scale $scale was refused"
done
same "$("$gfxtool" info "$work/out1/floors/Moss.png" "$work/out2/floors/Moss.png" | cut -d' ' -f2-4)" \
  "PortableNG pfRGBA8888 62x32
PortableNG pfRGBA8888 124x64" "a floor is one tile at each size"
same "$("$gfxtool" info "$work/out1/carpets/Sand.png" | cut -d' ' -f4)" "248x384" "a carpet is 4 tiles by 12"
same "$("$gfxtool" info "$work/out2/walls/Fence.png" | cut -d' ' -f4)" "768x72" "a wall is 24 cells wide, a cell and its height high"
# A model's pictures are palette pictures: the clear and the shadow entries first.
same "$("$gfxtool" info "$work/out1/models/Guard/WalkNorth.png" | cut -d' ' -f3-)" "pfPalette 100x26 palette 27 alpha 2" \
  "five walking pictures of a model"
same "$("$gfxtool" pixel "$work/out1/models/Guard/WalkNorth.png" 0 0)" "0 0 0 0" "clear around a figure"
same "$(od -An -tx1 -j36 -N4 "$work/out1/sounds/Test/Beep.wav" | tr -d ' ')" "64617461" "the samples follow the 44-byte header"
grep -q 'Guard("models/Guard")' "$work/out1/Graphics.dat" || fail "the model's set is not described"
# A compass: one icon a view rotation, the north arm up left in the first.
same "$("$gfxtool" info "$work/out1/icons/Rose.png" "$work/out2/icons/Rose.png" | cut -d' ' -f4)" "96x14
192x28" "a compass is four cells"
grep -q 'Rose:IconFamily(ipHorizontal, 24) { .Bitmap:PortableNG; UpLeft; DownLeft; DownRight; UpRight; }' \
  "$work/out1/Graphics.dat" || fail "the compass's icons are not described"
same "$("$gfxtool" pixel "$work/out1/icons/Rose.png" 6 4)" "220 40 40 255" "north up left in rotation 0"
same "$("$gfxtool" pixel "$work/out2/icons/Rose.png" 12 8)" "220 40 40 255" "north up left at scale 2"
same "$("$gfxtool" pixel "$work/out1/icons/Rose.png" 30 4)" "250 250 246 255" "a plain arm up left in rotation 1"
same "$("$gfxtool" pixel "$work/out1/icons/Rose.png" 30 10)" "220 40 40 255" "north down left in rotation 1"
# A title band below the top border, its last row the rim.
same "$("$gfxtool" pixel "$work/out1/frames/Titled.png" 8 3 | cut -d' ' -f1-3)" "10 20 30" "the band under the border"
same "$("$gfxtool" pixel "$work/out2/frames/Titled.png" 16 33 | cut -d' ' -f1-3)" "0 0 0" "the band's last row"
same "$("$gfxtool" pixel "$work/out1/frames/Titled.png" 8 17 | cut -d' ' -f1-3)" "96 96 96" "the middle under the band"
# Checked faces carry the mark in their middle, the unchecked none.
same "$("$gfxtool" info "$work/out2/frames/Box.png" | cut -d' ' -f4)" "24x72" "three boxes, one under another"
same "$("$gfxtool" pixel "$work/out1/frames/Box.png" 6 6 | cut -d' ' -f1-3)" "250 250 250" "no mark unchecked"
same "$("$gfxtool" pixel "$work/out1/frames/Box.png" 6 18 | cut -d' ' -f1-3)" "5 6 7" "the mark checked"
same "$("$gfxtool" pixel "$work/out2/frames/Box.png" 5 29 | cut -d' ' -f1-3)" "250 250 250" "the mark a pixel in from the bevel"
same "$("$gfxtool" pixel "$work/out2/frames/Box.png" 6 30 | cut -d' ' -f1-3)" "5 6 7" "the mark at scale 2"
# An object's preview is its first view.
same "$("$gfxtool" info "$work/out1/objects/Crate.png" "$work/out1/previews/Crate.png" | cut -d' ' -f4)" "376x56
94x56" "a preview is one view"
grep -q 'Previews("previews") { .Bitmaps; }' "$work/out1/Graphics.dat" || fail "the previews' set is not described"
grep -q 'Icon(200, 100)' "$work/out2/Scale.dat" || fail "the icon ratio of 480 x 640"

refuse "bad.art:1: colour 2 is too close to the clothes' key colour" "model Blue
  clothes 20 40 220
  outline 10 20 110
end"
refuse "bad.art:1: no kind \"statue\"" "statue Angel
end"
refuse "bad.art:1: the entry has no \"end\"" "floor Open"
refuse "bad.art:2: \"300\" is no channel from 0 to 255" "floor Hot
  colour 300 0 0
end"
refuse "bad.art:2: a floor has no key \"color\"" "floor Typo
  color 1 2 3
end"
refuse "\"../Out\" is no name" "floor ../Out
end"
refuse "a sound lasts at most ten seconds" "sound Long.Note
  tempo 10
  notes C4:100
end"
refuse "bad.art:3: a title band is 2 rows or more and leaves a middle row" "frame Tall 16 20
  border 3
  title 14 1 2 3
end"
refuse "a compass cell is 8 to 64 pixels wide" "compass Tiny 4 4
end"
refuse "grid letter 'x' has no key" "item Odd
  | .x.
end"
refuse "a glyph is 1 to 32 pixels wide" "font Wide
  glyph A #################################
end"
status=0
"$arttool" build "$work/src" "$work/out3" --scale 3 2>/dev/null || status=$?
same "$status" 2 "a scale other than 1 or 2"

[ "$failures" -eq 0 ]
