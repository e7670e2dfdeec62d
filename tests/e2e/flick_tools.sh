#!/usr/bin/env bash
# flick as an animator uses it: help and errors, pictures in and out by
# pack and export, info's JSON, check, sheet, and what play shows of a
# packed file. FFmpeg (a test dependency only) makes true-colour inputs
# and decodes the exported FLC; those cases are skipped without it.
play=$1 flick=$2
. "$(dirname "$0")/lib.bash"
cd "$tmp"

# ok NAME CONDITION...: one line of the report.
ok() {
  local name=$1
  shift
  if "$@"; then echo "ok   $name"; else echo "FAIL $name"; failures=$((failures + 1)); fi
}
# The files of two folders are the same bytes, and there are N of them.
same_pngs() {
  local a=$1 b=$2 n=$3 i
  for i in $(seq -f %06g "$n"); do cmp -s "$a/$i.png" "$b/$i.png" || { echo "  $a/$i.png differs from $b/$i.png"; return 1; }; done
  [ ! -e "$a/$(printf %06d $((n + 1))).png" ]
}
# The pictures of a headless play -l1 of FILE, as dumped.
dumps() {
  rm -rf "$2"
  "$play" --video=headless --dump="$2" "$1" -l1 >/dev/null 2>&1
}

# Help and errors.
"$flick" --help >"$tmp/help" 2>&1
ok "flick --help" grep -q "^Usage: flick \[OPTIONS\] SUBCOMMAND" "$tmp/help"
for sub in pack export info check sheet demo sample; do
  "$flick" "$sub" --help >"$tmp/help" 2>&1
  ok "$sub --help" grep -q "^Usage: flick $sub" "$tmp/help"
done
expect "no subcommand" 2 "" "flick: A subcommand is required\n" -- "$flick"
expect "unknown subcommand" 2 "" "flick: unknown subcommand 'bogus' (flick --help lists them)\n" -- "$flick" bogus
expect "unknown option before the subcommand" 2 "" "flick: unknown option '--bogus' (flick --help lists them)\n" -- \
  "$flick" --bogus info x.ct
expect "unknown script subcommand" 2 "" "flick: unknown subcommand 'bogus' (flick script --help lists them)\n" -- \
  "$flick" script bogus x.txt
expect "unknown option for script" 2 "" "flick: unknown option '-x' (flick script --help lists them)\n" -- "$flick" script -x
expect "script without its subcommand" 2 "" "flick: A subcommand is required\n" -- "$flick" script
"$flick" script --help >"$tmp/help" 2>&1
ok "script --help" grep -q "^Usage: flick script" "$tmp/help"
expect "pack without output" 2 "" "flick: --output is required\n" -- "$flick" pack x.png
expect "speed out of range" 2 "" "flick: --speed: Value 0 not in range 1 to 65535\n" -- "$flick" pack x.png -o y --speed 0
printf 'hello' >note.txt
expect "info of a text file" 2 "" "flick: note.txt: not an animation file: shorter than its 128-byte header\n" -- \
  "$flick" info note.txt
expect "missing input" 2 "" "flick: cannot read nothing.ct: No such file or directory\n" -- "$flick" info nothing.ct
# A folder where a file is read: the reason, never an abort.
mkdir folder.ct
while IFS='|' read -r name args; do
  # shellcheck disable=SC2086
  expect "a folder as the input: $name" 2 "" "flick: cannot read folder.ct: Is a directory\n" -- "$flick" $args
done <<'CASES'
info|info folder.ct
check|check folder.ct
export|export folder.ct --gif out.gif
sheet|sheet folder.ct -o out.png
script build|script build folder.ct -o out.bt
script dump|script dump folder.ct
CASES

# A FIFO or a device is refused at once: never a wait for a writer, nor a
# read of /dev/zero until memory runs out.
mkfifo pipe.ct
while IFS='|' read -r name path args; do
  # shellcheck disable=SC2086
  expect "a special file: $name" 2 "" "flick: cannot read $path: not a regular file\n" -- timeout 10 "$flick" $args
done <<'CASES'
info of a FIFO|pipe.ct|info pipe.ct
info of /dev/zero|/dev/zero|info /dev/zero
check of /dev/zero|/dev/zero|check /dev/zero
pack of a FIFO|pipe.ct|pack pipe.ct -o out.ct
pack of a FIFO among pictures|pipe.ct|pack note.txt pipe.ct -o out.ct
script build of a FIFO|pipe.ct|script build pipe.ct -o out.bt
CASES
expect "a FIFO as the output" 2 "" "flick: cannot write pipe.ct: not a regular file\n" -- timeout 10 "$flick" sample delta 2 pipe.ct
# Past the file size limit: the reason, status 2, and no cut-short file.
expect "an output past the file size limit" 2 "" "flick: cannot write limited.ct: File too large\n" -- \
  bash -c 'ulimit -f 8 && exec "$@"' _ "$flick" sample dithered 2 limited.ct
ok "no cut-short output" [ ! -e limited.ct ]
ok "no temporary file left" bash -c '! ls | grep -q part'

# Output that cannot reach standard output is a failure, not status 0.
if [ -w /dev/full ]; then
  printf 'end\n' >full.txt && "$flick" script build full.txt -o full.bt && "$flick" sample delta 1 full.ct
  while IFS='|' read -r name args; do
    # shellcheck disable=SC2086
    expect "standard output on a full disk: $name" 2 "" "flick: cannot write standard output: No space left on device\n" -- \
      bash -c 'exec "$@" >/dev/full' _ "$flick" $args
  done <<'CASES'
--help|--help
script dump|script dump full.bt
info|info full.ct
check|check full.ct
CASES
fi

# Indexed pictures: a sample out as PNGs, packed, and out again unchanged.
"$flick" sample delta 6 six.ct || { echo "FAIL cannot make the sample"; exit 1; }
"$flick" export six.ct --png png1 --gif six.gif --flc six.flc
ok "export --png writes one PNG per frame" same_pngs png1 png1 6
"$flick" pack png1 -o packed.ct --speed 50
"$flick" export packed.ct --png png2
ok "indexed PNGs -> pack -> export --png: the same pictures" same_pngs png1 png2 6
expect "check passes what pack makes" 0 "packed.ct: valid, 6 frames of 640x480\n" "" -- "$flick" check packed.ct

# Counts of one are singular: "1 frame", "1 chunk", "1 block".
"$flick" sample delta 1 one.ct
expect "check of one frame" 0 "one.ct: valid, 1 frame of 640x480\n" "" -- "$flick" check one.ct
"$flick" info one.ct --frames >one.txt
ok "info of one frame: the counts' words" bash -c "grep -qx 'one.ct: animation, 1 frame of 640x480' one.txt &&
  grep -q '^  byte run  *1 chunk,  *[0-9]* bytes stored' one.txt && grep -q '^frame 2 (ring frame) at offset [0-9]*: 0 chunks$' one.txt &&
  grep -q ', 2 frame headers 32, 2 chunk headers 12, ' one.txt && grep -qx '1 block of 16 KB' one.txt"

# A short file may claim thousands of frames (here 8000 of 640x480, 2.4 GB of
# pictures in 130 KB): check, info and sheet keep only the pictures they need.
"$flick" info --json --frames one.ct >one.json
python3 - <<'PY'
import json, struct
d = open("one.ct", "rb").read()
ring = json.load(open("one.json"))["records"][1]["offset"]
header = bytearray(d[:128]); struct.pack_into("<H", header, 6, 8000)
empty = struct.pack("<IHH", 16, struct.unpack_from("<H", d, 132)[0], 0) + bytes(8)
open("many.ct", "wb").write(bytes(header) + d[128:ring] + empty * 8000)
PY
limit="ulimit -v 1000000"
grep -q __asan_init "$flick" && limit=true  # a sanitizer reserves far more address space
expect "check of 8000 frames in 1 GB" 0 "many.ct: valid, 8000 frames of 640x480\n" "" -- bash -c "$limit && exec \"\$@\"" _ "$flick" check many.ct
ok "info of 8000 frames in 1 GB" bash -c "$limit && '$flick' info many.ct | grep -q ', 8001 frame headers 128016, '"
ok "sheet of 8000 frames, every 1000th, in 1 GB" bash -c "$limit && '$flick' sheet many.ct --every 1000 -o many.png"
ok "... is 8 frames wide (160 pixels each, 6 between and at the edges)" \
  python3 -c "import struct; assert struct.unpack('>I', open('many.png', 'rb').read(20)[16:])[0] == 8 * 160 + 9 * 6"

# Fewer references to expand: the same pictures, a valid file.
"$flick" pack png1 -o penalised.ct --reference-penalty 16
"$flick" export penalised.ct --png png5
ok "pack --reference-penalty 16: the same pictures" same_pngs png1 png5 6
expect "check passes a penalised file" 0 "penalised.ct: valid, 6 frames of 640x480\n" "" -- "$flick" check penalised.ct
expect "penalty out of range" 2 "" "flick: --reference-penalty: Value 65 not in range 0 to 64\n" -- \
  "$flick" sample delta 2 x.ct --reference-penalty 65

# play shows what export shows: its dumps are export --screen's files.
dumps packed.ct dump1
"$flick" export packed.ct --png screens --screen
ok "play's dumps of a packed file are the pictures packed" same_pngs dump1 screens 6
ok "... and the input pictures (full-screen)" same_pngs dump1 png1 6

# A standard FLC back in: the same pictures.
"$flick" pack six.flc -o fromflc.ct
"$flick" export fromflc.ct --png png3
ok "export --flc -> pack: the same pictures and palettes" same_pngs png1 png3 6
ok "the FLC's speed is kept" bash -c "'$flick' info fromflc.ct | grep -q '^speed 70 ms'"
# A GIF of our own back in (its colours in another order).
"$flick" pack six.gif -o fromgif.ct
"$flick" export fromgif.ct --png png4

# info --json: valid JSON whose parts add up to the file.
"$flick" info --frames --json packed.ct >info.json
ok "info --json is valid JSON" python3 -m json.tool info.json /dev/null
ok "info --json totals match the file size" python3 -c "
import json, os, sys
i = json.load(open('info.json'))
t = i['totals']
parts = t['header'] + t['before_first_frame'] + t['frame_headers'] + t['chunk_headers'] + t['bodies_stored'] + t['after_ring_frame']
stored = sum(c['stored'] for r in i['records'] for c in r['chunks'])
sys.exit(not (parts == i['file_size'] == os.path.getsize('packed.ct') and stored == t['bodies_stored'] and len(i['records']) == 7))"

# check: a damaged file is found (status 1), the message names the place.
head -c 3000 packed.ct >cut.ct
"$flick" check cut.ct >check.out
status=$?
ok "check of a cut file: status 1" [ "$status" = 1 ]
ok "check names the place" grep -q '^cut.ct: frame 1, chunk 2 (byte run): stream ends without its end item$' check.out
expect "export of a cut file" 2 "" "flick: cut.ct: frame 1, chunk 2 (byte run): stream ends without its end item\n" -- \
  "$flick" export cut.ct --png nowhere

# The older order of export --flc still works, and never overwrites the animation.
"$flick" export --flc six.ct old.flc
ok "export --flc IN OUT, the older order" cmp -s old.flc six.flc

# A script file: its header words.
{ printf 'XXXXBT\x20\x03\x40\x01\xc8\0'; head -c 300 /dev/zero; } >menu.bt
expect "info of a script" 0 "menu.bt: script, width 320, height 200 (the rectangle its first clear fills)\npointer images: 320 pairs from offset 800; palette at offset 200\nbody 184 bytes from offset 128; the player keeps 184\n" "" -- "$flick" info menu.bt
"$flick" info --json menu.bt >menu.json
ok "info --json of a script is valid JSON" python3 -m json.tool menu.json /dev/null
ok "info --json of a script: its pointer words" grep -qz '"image_offset": 800,.*"image_count": 320,.*"palette_offset": 200,' menu.json
mkdir demo && "$flick" demo demo
for f in MENU MENUBG SHAPES WINDOW; do ok "demo writes $f.FLC" [ -s demo/$f.FLC ]; done
expect "demo into a missing folder" 2 "" "flick: nowhere: no such folder (make it first)\n" -- "$flick" demo nowhere
expect "check of a script" 1 "menu.bt: header: a script file, not an animation\n" "" -- "$flick" check menu.bt

# An output that names an input is refused, and the input stays as it was.
mkdir keep && cp six.ct keep/six.ct && cp png1/000001.png keep/first.png && printf 'play ANIM.FLC\n' >keep/menu.txt
cp -r keep orig
while IFS='|' read -r name out args; do
  # shellcheck disable=SC2086
  expect "output over its input: $name" 2 "" "flick: $out is also an input; give another name\n" -- "$flick" $args
done <<'CASES'
pack into a picture of its folder|keep/first.png|pack keep -o keep/first.png
pack into a picture it reads|keep/first.png|pack keep/first.png -o keep/first.png
export --flc over the animation|keep/six.ct|export keep/six.ct --flc keep/six.ct
export --gif over the animation|keep/six.ct|export keep/six.ct --gif keep/six.ct
sheet over the animation|keep/six.ct|sheet keep/six.ct -o keep/six.ct
script build over its text|keep/menu.txt|script build keep/menu.txt -o keep/menu.txt
CASES
ok "the inputs are untouched" diff -r orig keep

# A text with no instructions makes no script.
printf '' >keep/empty.txt && printf '# nothing yet\nheader images 0 0 palette 0\nstart:\n' >keep/header.txt
for text in empty header; do
  expect "script build of a text with no instructions: $text" 2 "" \
    "flick: keep/$text.txt: no instructions (a script needs at least one, such as end)\n" -- \
    "$flick" script build keep/$text.txt -o keep/$text.bt
  ok "no script written for $text" [ ! -e keep/$text.bt ]
done
printf 'end\n' >keep/end.txt && "$flick" script build keep/end.txt -o keep/end.bt
ok "script build of one end" [ "$(stat -c %s keep/end.bt)" = 129 ]

# sheet: a PNG of the numbered frames.
"$flick" sheet packed.ct -o sheet.png --every 2 --columns 2
ok "sheet writes a PNG" bash -c "head -c 8 sheet.png | od -An -tx1 | grep -q '89 50 4e 47'"

if command -v ffmpeg >/dev/null; then
  # FFmpeg decodes the exported FLC of a packed file to the same pictures.
  "$flick" export packed.ct --flc packed.flc
  ffmpeg -v error -i packed.flc -frames:v 6 -f rawvideo -pix_fmt rgb24 flc.rgb
  ffmpeg -v error -i png1/%06d.png -f rawvideo -pix_fmt rgb24 png.rgb
  ok "ffmpeg decodes export --flc to the same pictures" cmp -s flc.rgb png.rgb
  ffmpeg -v error -i png4/%06d.png -f rawvideo -pix_fmt rgb24 gif.rgb
  ok "export --gif -> pack: the same pictures" cmp -s gif.rgb png.rgb
  ffmpeg -v error -i six.gif -vsync passthrough -f rawvideo -pix_fmt rgb24 ffgif.rgb 2>/dev/null
  ok "ffmpeg decodes export --gif to the same pictures" cmp -s ffgif.rgb png.rgb
  # True colour: quantised, packed, played; export shows what play shows.
  mkdir rgb
  ffmpeg -v error -f lavfi -i testsrc=size=160x120:rate=10 -frames:v 8 rgb/%06d.png
  "$flick" pack rgb -o rgb.ct
  expect "check passes a quantised file" 0 "rgb.ct: valid, 8 frames of 160x120\n" "" -- "$flick" check rgb.ct
  dumps rgb.ct dump2
  "$flick" export rgb.ct --png rgbscreens --screen
  ok "play's dumps of a quantised file are what export shows" same_pngs dump2 rgbscreens 8
else
  echo "SKIP ffmpeg is not installed: no FLC decoding or true-colour input"
fi
finish
