#include "tools/lib/AnimWriter.h"

#include <algorithm>
#include <optional>

#include "tools/lib/AnimBuilder.h"
#include "tools/lib/ColourEncoder.h"
#include "tools/lib/PictureEncoders.h"

namespace tools {

using namespace play;

namespace {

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

// Delta bodies with long fills decode up to a third faster (on dithered and
// cellular pictures): they are taken when at most this many percent larger.
// Measured: cellular pictures' files 1-4% larger, dithered ones 2-10%
// smaller; pictures of flat colours keep short fills.
constexpr size_t LONG_FILL_ALLOWANCE = 20;

size_t FrameEncoder::estimate(const PicturePlan& plan) {
  size_t total = 0;
  for (const PlannedChunk& c : plan) {
    scratch_.clear();
    ranking_.compress(c.body, scratch_);
    total += CHUNK_HEADER_SIZE + scratch_.size();
  }
  return total;
}

PicturePlan FrameEncoder::planPicture(const Picture* from, const Picture& to) {
  if (from && (from->width != to.width || from->height != to.height || from->pixels.size() != to.pixels.size()))
    from = nullptr;  // a picture of another size tells nothing about this one
  if (from && *from == to) return {};
  const PlannedChunk black{CHUNK_BLACK, {}};
  if (to.isBlack()) return {black};

  std::optional<PicturePlan> best;
  size_t bestSize = 0;
  auto consider = [&](PicturePlan plan, size_t size) {
    if (!best || size < bestSize) {
      best = std::move(plan);
      bestSize = size;
    }
  };
  auto considerPlan = [&](PicturePlan plan) {
    const size_t size = estimate(plan);
    consider(std::move(plan), size);
  };
  // A delta with long fills stands in for the same delta with short fills
  // when it is at most LONG_FILL_ALLOWANCE larger, then competes on its size.
  auto considerFills = [&](PicturePlan shortFills, PicturePlan longFills) {
    auto sameBodies = [](const PlannedChunk& a, const PlannedChunk& b) { return a.body == b.body; };
    if (std::equal(shortFills.begin(), shortFills.end(), longFills.begin(), longFills.end(), sameBodies))
      return considerPlan(std::move(shortFills));  // no run between the two lengths: one estimate
    const size_t shortSize = estimate(shortFills), longSize = estimate(longFills);
    if (longSize * 100 <= shortSize * (100 + LONG_FILL_ALLOWANCE))
      consider(std::move(longFills), longSize);
    else
      consider(std::move(shortFills), shortSize);
  };
  if (to.pixels.size() <= EXPAND_LIMIT) considerPlan({{CHUNK_COPY, encodeCopy(to)}});
  if (Body run = encodeByteRun(to); run.size() <= EXPAND_LIMIT) considerPlan({{CHUNK_BYTE_RUN, std::move(run)}});

  // Deltas from what is shown, and from a black rectangle after a black chunk.
  const Picture blank(to.width, to.height, 0);
  auto considerDeltas = [&](const Picture* base, const PicturePlan& prefix) {
    auto plan = [&](uint16_t type, std::vector<Body> bodies) {
      PicturePlan p = prefix;
      for (Body& b : bodies) p.push_back({type, std::move(b)});
      return p;
    };
    considerFills(plan(CHUNK_LINE_DELTA, encodeLineDelta(base, to, EXPAND_LIMIT, Fills::Short)),
                  plan(CHUNK_LINE_DELTA, encodeLineDelta(base, to, EXPAND_LIMIT, Fills::Long)));
    auto shortWords = encodeWordDelta(base, to, EXPAND_LIMIT, Fills::Short);
    auto longWords = encodeWordDelta(base, to, EXPAND_LIMIT, Fills::Long);
    // Both forms fail together: where the words go does not depend on the fills.
    if (shortWords && longWords)
      considerFills(plan(CHUNK_WORD_DELTA, std::move(*shortWords)), plan(CHUNK_WORD_DELTA, std::move(*longWords)));
  };
  considerDeltas(from, {});
  if (!from || !from->isBlack()) considerDeltas(&blank, {black});
  return std::move(*best);
}

std::vector<EncodedChunk> FrameEncoder::encodePicture(const Picture* from, const Picture& to) {
  std::vector<EncodedChunk> chunks;
  for (const PlannedChunk& c : planPicture(from, to)) {
    EncodedChunk e{uint16_t(CHUNK_COMPRESSED | c.type), {}};
    compressor_.compress(c.body, e.stored);
    chunks.push_back(std::move(e));
  }
  return chunks;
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
