#!/bin/sh
# Runs soundtool on small WAV files written here and an Ogg file made by oggenc: what
# info reads, the events of playing on the null output, the sets of a description
# file, and the refusals.
#
#   soundtool_test.sh SOUNDTOOL OGGENC WORKDIR
set -eu
soundtool=$1
oggenc=$2
work=$3

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
same() { if [ "$1" = "$2" ]; then :; else fail "$3: got [$1], want [$2]"; fi; }
refuse() { if "$@" >/dev/null 2>&1; then fail "accepted: $*"; fi; }

le16() { printf "\\$(printf %03o $(($1 & 255)))\\$(printf %03o $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
# wav FILE CHANNELS RATE BITS BYTES: a canonical header and BYTES of silence.
wav() {
  { printf 'RIFF'; le32 $((36 + $5)); printf 'WAVEfmt '; le32 16; le16 1; le16 "$2"; le32 "$3"
    le32 $(($3 * $2 * $4 / 8)); le16 $(($2 * $4 / 8)); le16 "$4"; printf 'data'; le32 "$5"
    head -c "$5" /dev/zero | tr '\000' '\200'; } > "$1"
}

rm -rf "$work"
mkdir -p "$work/sfx/gen"
wav "$work/seven.wav" 1 8000 8 5600   # 0.7 s in 200 ms buffers of 1600 bytes
wav "$work/short.wav" 1 8000 8 1000
wav "$work/wide.wav" 3 8000 8 100
wav "$work/stereo.wav" 2 44100 16 4000
head -c 30 "$work/short.wav" > "$work/cut.wav"
"$oggenc" -Q -o "$work/stereo.ogg" "$work/stereo.wav"
cp "$work/short.wav" "$work/sfx/gen/BattleStart.wav"

same "$("$soundtool" info "$work/seven.wav")" "rate 8000
channels 1
bits 8
data size 5600
buffer size 1600" "info of a WAV"
same "$("$soundtool" info "$work/stereo.ogg")" "rate 44100
channels 2
bits 16
data size 4000
buffer size 35280" "info of an Ogg"

same "$("$soundtool" play "$work/seven.wav")" "0 write 1600
0 write 1600
0 write 1600
0 write 800
200 free
400 free
600 free
700 free
700 deleted" "0.7 s plays three full buffers and a half one"
same "$("$soundtool" play "$work/short.wav" --device null)" "0 write 1000
0 free
125 free
125 deleted" "a sound shorter than a buffer"
same "$("$soundtool" play "$work/short.wav" --loop --stop-after 450)" "0 write 1600
0 write 1600
0 write 1600
0 write 1600
200 write 1600
400 write 1600
450 free
450 free
450 free
450 free
450 deleted" "a looping sound stopped"
same "$("$soundtool" play "$work/stereo.ogg" | tail -1)" "23 deleted" "an Ogg plays to its end"

# The speakers: played where there are some, else refused with a reason.
if out=$("$soundtool" play "$work/short.wav" --device sdl 2>&1); then
  echo "$out" | grep -q "deleted" || fail "the speakers played without ending the stream"
else
  echo "$out" | grep -q "no audio device" || fail "the speakers failed without saying why: $out"
fi

cat > "$work/sounds.dat" <<'EOF'
Sounds:Sounds("sfx") {
  General("gen") { BattleStart:Wave; Theme:Vorbis("music/theme.ogg"); }
}
Extra:SoundSet { Seven:Wave("seven.wav"); }
EOF
same "$("$soundtool" sets "$work/sounds.dat" 2>/dev/null || true)" "General
  BattleStart wave sfx/gen/BattleStart.wav
  Theme vorbis (no file)
Extra
  Seven wave seven.wav" "sets"
refuse "$soundtool" sets "$work/sounds.dat"   # a sound without its file

refuse "$soundtool" info "$work/none.wav"
refuse "$soundtool" info "$work/cut.wav"
refuse "$soundtool" play "$work/cut.wav"
refuse "$soundtool" play "$work/wide.wav"
refuse "$soundtool" play "$work/short.wav" --loop
refuse "$soundtool" play "$work/short.wav" --device radio
refuse "$soundtool" play "$work/short.wav" --stop-after soon
refuse "$soundtool" info
if "$soundtool" play "$work/short.wav" --loop >/dev/null 2>&1; then :; else [ $? -eq 2 ] || fail "a usage fault exits 2"; fi

[ "$failures" -eq 0 ] || exit 1
echo "soundtool: all checks passed"
