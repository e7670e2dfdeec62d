#!/usr/bin/env bash
# flick pack of 600 true-colour 640x480 PNG frames of a moving scene, against
# FFmpeg's two-pass palette GIF of the same frames in the same run: the time
# of each, and the size of the animation file against the GIF and against
# zlib -9 of the raw indexed frames that pack chose.
# Needs ffmpeg and python3. Usage: bench/pack.sh [BUILD_DIR] [FRAMES]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
frames=${2:-600}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for tool in ffmpeg python3; do
  command -v "$tool" >/dev/null || { echo "pack.sh: needs $tool" >&2; exit 2; }
done
cd "$work"

mkdir frames
ffmpeg -v error -f lavfi -i "testsrc2=size=640x480:rate=25" -frames:v "$frames" frames/%06d.png

# seconds NAME COMMAND...: the wall-clock and CPU seconds of one run.
seconds() {
  local name=$1
  shift
  /usr/bin/time -f "$name %e %U" -o "$work/$name.time" "$@"
}
seconds pack "$build/flick" pack frames -o scene.ct
seconds pack-passive env OMP_WAIT_POLICY=passive "$build/flick" pack frames -o scene2.ct
seconds gif ffmpeg -v error -i frames/%06d.png -filter_complex "[0:v]palettegen[p];[0:v][p]paletteuse" scene.gif
cmp -s scene.ct scene2.ct || echo "pack.sh: the two packs differ" >&2
"$build/flick" check scene.ct >/dev/null
"$build/flick" export scene.ct --png indexed

python3 - "$frames" <<'PY'
import os, struct, sys, zlib

def indexes(path):
    # Our PNGs: 8-bit indexed, rows unfiltered (filter byte 0).
    data = open(path, "rb").read()
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            width = struct.unpack(">I", body[:4])[0]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    return b"".join(raw[r + 1:r + 1 + width] for r in range(0, len(raw), width + 1))

frames = int(sys.argv[1])
z = zlib.compressobj(9)
packed = 0
raw = 0
for i in range(1, frames + 1):
    px = indexes("indexed/%06d.png" % i)
    raw += len(px)
    packed += len(z.compress(px))
packed += len(z.flush())
times = {}
for name in ("pack", "pack-passive", "gif"):
    label, wall, cpu = open(name + ".time").read().split()
    times[name] = (float(wall), float(cpu))
ct, gif = os.path.getsize("scene.ct"), os.path.getsize("scene.gif")
print("%d frames of 640x480 (testsrc2), %.1f MB of indexed pixels" % (frames, raw / 1e6))
print("%-44s %8s %8s %12s" % ("", "wall s", "CPU s", "bytes"))
print("%-44s %8.2f %8.2f %12d" % ("flick pack", *times["pack"], ct))
print("%-44s %8.2f %8.2f %12s" % ("flick pack, OMP_WAIT_POLICY=passive", *times["pack-passive"], "same file"))
print("%-44s %8.2f %8.2f %12d" % ("ffmpeg palettegen/paletteuse GIF", *times["gif"], gif))
print("%-44s %8s %8s %12d" % ("zlib -9 of the raw indexed frames", "", "", packed))
print("file / GIF %.3f, file / zlib -9 %.3f, file / raw %.4f" % (ct / gif, ct / packed, ct / raw))
PY
