#!/bin/sh
# Runs gfxtool on small BMP and TGA files written here and on PNG files that gfxtool
# itself writes: what info and pixel read, drawing at a ratio, an opacity and through a
# filter, the same frame through each display layout, what find answers in a
# description file's sets and what set lists of them, what text measures and draws
# in a font of them, and the refusals with their exit codes.
#
#   gfxtool_test.sh GFXTOOL WORKDIR
set -eu
gfxtool=$1
work=$2

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
same() { if [ "$1" = "$2" ]; then :; else fail "$3: got [$1], want [$2]"; fi; }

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

byte() { printf "\\$(printf %03o $(($1 & 255)))"; }
le16() { byte "$1"; byte $(($1 >> 8)); }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
bytes() { for b in "$@"; do byte "$b"; done; }

# bmp FILE WIDTH HEIGHT STORED-ROW-BYTES...: an 8-bit BMP with a palette of red,
# green, blue and white; the rows are given as stored, bottom row first, padded.
bmp() {
  file=$1 width=$2 height=$3
  shift 3
  { printf 'BM'; le32 0; le32 0; le32 70; le32 40; le32 "$width"; le32 "$height"; le16 1; le16 8
    le32 0; le32 0; le32 0; le32 0; le32 4; le32 0
    bytes 0 0 248 0  0 252 0 0  248 0 0 0  248 252 248 0
    bytes "$@"; } > "$file"
}
# tga FILE WIDTH HEIGHT PIXEL-BYTES...: blue, green, red, alpha, bottom row first.
tga() {
  file=$1 width=$2 height=$3
  shift 3
  { bytes 0 0 2 0 0 0 0 0 0 0 0 0; le16 "$width"; le16 "$height"; bytes 32 8; bytes "$@"; } > "$file"
}

rm -rf "$work"
mkdir -p "$work/art/design"
# 3 x 2: top row red green blue, bottom row white blue green; one pad byte a row.
bmp "$work/rgb.bmp" 3 2  3 2 1 0  0 1 2 0
# 2 x 2, bottom row first: opaque red and half blue, then clear green and white.
tga "$work/mix.tga" 2 2  0 0 255 255  255 0 0 128  0 255 0 0  255 255 255 255
printf 'not a picture' > "$work/junk.png"
printf 'x' > "$work/short.tga"

# ---- info and pixel ----
same "$("$gfxtool" info "$work/rgb.bmp" "$work/mix.tga")" "$work/rgb.bmp DIBitmap pfPalette 3x2 palette 4 alpha 0
$work/mix.tga Targa pfRGBA8888 2x2 palette 0 alpha 0" "info of a BMP and a TGA"
same "$("$gfxtool" info "$work/rgb.bmp" --ratio 50/100)" "$work/rgb.bmp DIBitmap pfPalette 2x1 palette 4 alpha 0" \
  "info at a ratio"
same "$("$gfxtool" pixel "$work/rgb.bmp" 1 0)" "0 252 0 255" "the top row is stored last"
same "$("$gfxtool" pixel "$work/rgb.bmp" 0 1)" "248 252 248 255" "the bottom row"
same "$("$gfxtool" pixel "$work/mix.tga" 1 1)" "0 0 255 128" "blue and red swapped, alpha kept"
same "$("$gfxtool" pixel "$work/mix.tga" 0 0)" "0 255 0 0" "the top row of a TGA"

# ---- draw ----
"$gfxtool" draw "$work/rgb.bmp" "$work/rgb.png" || fail "draw a BMP"
same "$("$gfxtool" info "$work/rgb.png")" "$work/rgb.png PortableNG pfRGB888 3x2 palette 0 alpha 0" "a drawn PNG"
same "$("$gfxtool" pixel "$work/rgb.png" 2 0)" "0 0 255 255" "saved frames stretch each channel to 255"
"$gfxtool" draw "$work/mix.tga" "$work/mix.png" || fail "draw a TGA"
same "$("$gfxtool" pixel "$work/mix.png" 0 0)" "0 0 0 255" "alpha 0 leaves the black canvas"
same "$("$gfxtool" pixel "$work/mix.png" 1 1)" "0 0 123 255" "alpha 128 takes the exact half"
"$gfxtool" draw "$work/rgb.bmp" "$work/half.png" --opacity 128 || fail "draw at opacity 128"
same "$("$gfxtool" pixel "$work/half.png" 1 0)" "0 125 0 255" "opacity 128 halves"
"$gfxtool" draw "$work/rgb.bmp" "$work/gray.png" --filter GrayFilter || fail "draw through GrayFilter"
same "$("$gfxtool" pixel "$work/gray.png" 0 0)" "82 81 82 255" "GrayFilter turns red grey"
"$gfxtool" draw "$work/rgb.bmp" "$work/small.png" --ratio 1/2 || fail "draw at a ratio"
same "$("$gfxtool" info "$work/small.png")" "$work/small.png PortableNG pfRGB888 2x1 palette 0 alpha 0" "drawn at 1/2"
for layout in portrait landscape landscape-pitch; do
  "$gfxtool" draw "$work/rgb.bmp" "$work/$layout.png" --display $layout || fail "draw on a $layout display"
  cmp -s "$work/rgb.png" "$work/$layout.png" || fail "the $layout display's frame differs from the canvas"
done

# ---- find ----
cp "$work/rgb.bmp" "$work/art/design/Frame.bmp"
cp "$work/rgb.png" "$work/art/design/Logo.png"
cp "$work/mix.tga" "$work/art/design/Faces.tga"
cp "$work/junk.png" "$work/art/design/Junk.png"
cat > "$work/art.dat" <<'EOF'
Scale { Graphics(200, 100); }
Graphics("art") {
  Design:GraphicsSet("design") {
    .Bitmaps;
    Frame:DIBitmap { .NoScale; }
    Faces:IconFamily(ipHorizontal) { .Bitmap:Targa; Happy; Sad; }
  }
}
EOF
cat > "$work/plain.dat" <<'EOF'
Small:GraphicsSet("art/design") { Frame:DIBitmap; }
EOF
same "$("$gfxtool" find "$work/plain.dat" Frame)" "bitmap Small.Frame 3x2" "find a bitmap"
same "$("$gfxtool" find "$work/plain.dat" Small.Frame)" "bitmap Small.Frame 3x2" "find a bitmap by its set"
same "$("$gfxtool" find "$work/plain.dat" Small.Nothing)" "none" "find nothing"
exits 1 "Cannot read picture" "$gfxtool" find "$work/art.dat" Logo
same "$(cat "$work/stdout")" "bitmap Design.Logo 6x4" "a scanned PNG at the Graphics ratio"
exits 1 "Junk.png: Not a PNG file" "$gfxtool" find "$work/art.dat" Design.Frame
same "$(cat "$work/stdout")" "bitmap Design.Frame 3x2" "NoScale keeps the file's size"
exits 1 "" "$gfxtool" find "$work/art.dat" Faces.Sad
same "$(cat "$work/stdout")" "icon Design.Faces.Sad 2,0 2x4" "an icon and its rectangle"
exits 1 "Junk.png: Not a PNG file" "$gfxtool" set "$work/art.dat"
same "$(cat "$work/stdout")" "set Design
  bitmap Frame 3x2
  bitmap Junk 0x0
  bitmap Logo 6x4
  family Faces cell 2x4
    icon Happy 0,0 2x4
    icon Sad 2,0 2x4" "set lists bitmaps, families and icons"
same "$("$gfxtool" set "$work/plain.dat")" "set Small
  bitmap Frame 3x2" "set of a plain file"
exits 1 "not a file" "$gfxtool" set "$work/art"
exits 2 "usage" "$gfxtool" set "$work/art.dat" extra

# ---- text ----
# A TGA font sheet two pixels high, clear magenta keys: one key column, the 32 empty
# codes below the space, then the space (2 wide, no ink), '!' (1) and '"' (3), each
# followed by a key column. Rows as art: k key, # ink, . clear.
sheetRow() {
  art=$1
  while [ -n "$art" ]; do
    case $art in
      k*) bytes 255 0 255 0 ;;
      '#'*) bytes 0 0 0 255 ;;
      *) bytes 0 0 0 0 ;;
    esac
    art=${art#?}
  done
}
keys=kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk
{ bytes 0 0 2 0 0 0 0 0 0 0 0 0; le16 42; le16 2; bytes 32 8
  sheetRow "${keys}..k#k#.#k"; sheetRow "${keys}..k#k###k"; } > "$work/art/tiny.tga"
cat > "$work/font.dat" <<'EOF2'
Letters:GraphicsSet("art") { Tiny:CrownFont { Tracking(1); Bitmap:Targa("tiny.tga"); } }
EOF2
{ echo 'Scale { Graphics(200, 100); }'; cat "$work/font.dat"; } > "$work/big.dat"
same "$("$gfxtool" text "$work/font.dat" Tiny '!"!')" "7x2" "text measures glyphs and tracking"
same "$("$gfxtool" text "$work/font.dat" Letters.Tiny '!" !' --wrap 5)" "5x4" "text wraps at the blank"
same "$("$gfxtool" text "$work/big.dat" Tiny '!"!')" "14x4" "a font scaled by the Graphics ratio"
same "$("$gfxtool" text "$work/font.dat" Tiny '!"' --out "$work/text.png")" "5x2" "text drawn"
same "$("$gfxtool" pixel "$work/text.png" 0 1)" "255 255 255 255" "glyphs are white"
same "$("$gfxtool" pixel "$work/text.png" 1 0)" "0 0 0 255" "on black, the tracking left clear"
same "$("$gfxtool" pixel "$work/text.png" 3 1)" "0 0 0 255" "the hole of the second glyph"
same "$("$gfxtool" pixel "$work/text.png" 4 1)" "255 255 255 255" "its right column"
same "$("$gfxtool" text "$work/font.dat" Tiny '!' --wrap 8 --align right --out "$work/right.png")" "1x2" \
  "a wrapped text's extent"
same "$("$gfxtool" info "$work/right.png")" "$work/right.png PortableNG pfRGB888 8x2 palette 0 alpha 0" \
  "the canvas is the wrap width wide"
same "$("$gfxtool" pixel "$work/right.png" 7 0)" "255 255 255 255" "aligned right"
exits 1 "not written: the text draws no line" "$gfxtool" text "$work/font.dat" Tiny ' ' --out "$work/none.png"
same "$(cat "$work/stdout")" "0x2" "a blank text is one empty line"
[ -e "$work/none.png" ] && fail "an empty text still wrote its output"
exits 1 "no font Nope" "$gfxtool" text "$work/font.dat" Nope '!'
exits 2 "--wrap needs" "$gfxtool" text "$work/font.dat" Tiny '!' --wrap 0
exits 2 "--align needs" "$gfxtool" text "$work/font.dat" Tiny '!' --align up
exits 2 "no such option" "$gfxtool" text "$work/font.dat" Tiny '!' --colour red
exits 2 "usage" "$gfxtool" text "$work/font.dat" Tiny

# ---- refusals ----
exits 1 "gfxtool: Cannot read picture $work/junk.png: Not a PNG file" "$gfxtool" info "$work/junk.png"
exits 1 "Cannot read picture $work/short.tga: a size of 0 x 0" "$gfxtool" pixel "$work/short.tga" 0 0
exits 1 "Not a PNG file" "$gfxtool" info "$work/rgb.bmp" "$work/junk.png"
same "$(cat "$work/stdout")" "$work/rgb.bmp DIBitmap pfPalette 3x2 palette 4 alpha 0" "the good file is still shown"
exits 1 "not a picture file" "$gfxtool" info "$work/art.dat"
exits 1 "cannot be read" "$gfxtool" info "$work/none.bmp"
exits 1 "lies outside its 3x2 pixels" "$gfxtool" pixel "$work/rgb.bmp" 3 0
exits 1 "no such folder" "$gfxtool" draw "$work/rgb.bmp" "$work/no/such/out.png"
exits 1 "cannot be written" "$gfxtool" draw "$work/rgb.bmp" "$work/art"
exits 1 "Not a PNG file" "$gfxtool" draw "$work/junk.png" "$work/junk-out.png"
[ -e "$work/junk-out.png" ] && fail "a refused picture still wrote its output"
exits 2 "no such filter" "$gfxtool" draw "$work/rgb.bmp" "$work/x.png" --filter Blur
exits 2 "--display needs" "$gfxtool" draw "$work/rgb.bmp" "$work/x.png" --display sideways
exits 2 "--opacity needs" "$gfxtool" draw "$work/rgb.bmp" "$work/x.png" --opacity 256
exits 2 "--ratio needs" "$gfxtool" info "$work/rgb.bmp" --ratio 0/100
exits 2 "usage" "$gfxtool" pixel "$work/rgb.bmp" 1
exits 2 "usage" "$gfxtool" shrink "$work/rgb.bmp"
exits 0 "" "$gfxtool" --help
grep -q "gfxtool find FILE.dat NAME" "$work/stdout" || fail "--help shows the usage"

echo "$failures failed"
[ "$failures" -eq 0 ]
