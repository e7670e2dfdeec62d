#include "tools/lib/AnimWriter.h"

#include <optional>

#include "tools/lib/AnimBuilder.h"
#include "tools/lib/ColourEncoder.h"
#include "tools/lib/PictureEncoders.h"

namespace tools {

using namespace play;

namespace {

size_t storedSize(const std::vector<EncodedChunk>& chunks) {
  size_t total = 0;
  for (const EncodedChunk& c : chunks) total += CHUNK_HEADER_SIZE + c.stored.size();
  return total;
}

void keepSmaller(std::optional<std::vector<EncodedChunk>>& best, std::vector<EncodedChunk> candidate) {
  if (!best || storedSize(candidate) < storedSize(*best)) best = std::move(candidate);
}

std::string checkFrames(std::span<const AnimFrame> frames) {
  if (frames.empty()) return "no frames to write";
  if (frames.size() > 0xFFFF) return "more than 65535 frames";
  const Picture& first = frames[0].picture;
  if (first.width == 0 || first.width > MAX_WIDTH || first.height == 0 || first.height > MAX_HEIGHT)
    return "picture size " + std::to_string(first.width) + "x" + std::to_string(first.height) +
           " outside 1x1 to 640x480";
  for (size_t i = 0; i < frames.size(); ++i) {
    const Picture& p = frames[i].picture;
    if (p.width != first.width || p.height != first.height || p.pixels.size() != size_t(p.width) * p.height)
      return "picture " + std::to_string(i + 1) + " does not have the size of the first";
  }
  return {};
}

}  // namespace

std::vector<EncodedChunk> FrameEncoder::compressAll(uint16_t type, const std::vector<Body>& bodies) {
  std::vector<EncodedChunk> chunks;
  for (const Body& body : bodies) {
    EncodedChunk c{uint16_t(CHUNK_COMPRESSED | type), {}};
    compressor_.compress(body, c.stored);
    chunks.push_back(std::move(c));
  }
  return chunks;
}

std::vector<EncodedChunk> FrameEncoder::encodePicture(const Picture* from, const Picture& to) {
  if (from && *from == to) return {};
  std::optional<std::vector<EncodedChunk>> best;
  const std::vector<EncodedChunk> black = compressAll(CHUNK_BLACK, {Body{}});
  if (to.isBlack()) return black;

  if (to.pixels.size() <= EXPAND_LIMIT) keepSmaller(best, compressAll(CHUNK_COPY, {encodeCopy(to)}));
  if (Body run = encodeByteRun(to); run.size() <= EXPAND_LIMIT) keepSmaller(best, compressAll(CHUNK_BYTE_RUN, {run}));

  // Deltas from what is shown, and from a black rectangle after a black chunk.
  const Picture blank(to.width, to.height, 0);
  std::vector<std::pair<const Picture*, std::vector<EncodedChunk>>> bases{{from, {}}};
  if (!from || !from->isBlack()) bases.push_back({&blank, black});
  for (const auto& entry : bases) {
    const Picture* base = entry.first;
    auto withPrefix = [&entry](std::vector<EncodedChunk> chunks) {
      chunks.insert(chunks.begin(), entry.second.begin(), entry.second.end());
      return chunks;
    };
    keepSmaller(best, withPrefix(compressAll(CHUNK_LINE_DELTA, encodeLineDelta(base, to))));
    if (auto words = encodeWordDelta(base, to)) keepSmaller(best, withPrefix(compressAll(CHUNK_WORD_DELTA, *words)));
  }
  return std::move(*best);
}

std::vector<EncodedChunk> FrameEncoder::encode(const AnimFrame* from, const AnimFrame& to) {
  std::vector<EncodedChunk> chunks;
  auto packets = colourChanges(from ? &from->palette : nullptr, to.palette);
  if (!packets.empty()) chunks.push_back({CHUNK_COLOUR, *encodeColourPackets(packets)});
  for (EncodedChunk& c : encodePicture(from ? &from->picture : nullptr, to.picture)) chunks.push_back(std::move(c));
  return chunks;
}

WriteResult writeAnimation(std::span<const AnimFrame> frames, const WriterOptions& options) {
  WriteResult result;
  result.error = checkFrames(frames);
  if (!result.ok()) return result;

  AnimHeader header;
  header.type = TYPE_ANIMATION;
  header.frames = uint16_t(frames.size());
  header.width = frames[0].picture.width;
  header.height = frames[0].picture.height;
  header.speed = options.speed;
  header.frame1_offset = ANIM_HEADER_SIZE;

  AnimBuilder builder(options.lzss);
  builder.header(header);
  FrameEncoder encoder(options.lzss);
  auto record = [&](const AnimFrame* from, const AnimFrame& to) {
    builder.beginFrame();
    for (const EncodedChunk& c : encoder.encode(from, to)) builder.storedChunk(c.chunk_type, c.stored);
    builder.endFrame();
  };
  record(nullptr, frames[0]);
  for (size_t i = 1; i < frames.size(); ++i) record(&frames[i - 1], frames[i]);
  record(&frames.back(), frames[0]);  // the ring frame
  result.file = builder.finish();
  return result;
}

}  // namespace tools
