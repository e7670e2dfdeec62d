/*
 * Runs a file through checks that build on one another and gathers the results in a CheckReport:
 * size, kind of file, header fields, a strict reading of the records, and last the ring frame
 * against frame 1. A finding that leaves the later checks nothing to stand on ends the run, so a
 * file with a bad header gets no findings about its records. Warnings neither end the run nor make
 * the report invalid.
 */
#include "tools/lib/AnimCheck.h"

#include <cstdio>

#include "play/decode/AnimFormat.h"
#include "tools/lib/AnimInspect.h"

namespace tools {

using namespace play;

namespace {

std::string hex(uint16_t v) {
  char text[8];
  std::snprintf(text, sizeof text, "%04Xh", v);
  return text;
}

std::string colourText(const Rgb& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The header fields the player relies on; empty when they hold.
std::vector<CheckFinding> headerFaults(const AnimHeader& h) {
  // Gathers every fault instead of stopping at the first, as readAnimation does with the same
  // fields.
  std::vector<CheckFinding> out;
  auto fault = [&](std::string text) { out.push_back({false, "header", std::move(text)}); };
  if (h.frames == 0) fault("the file counts no frames");
  if (h.width == 0 || h.width > MAX_WIDTH) fault("width " + std::to_string(h.width) + " is outside 1 to 640");
  if (h.height == 0 || h.height > MAX_HEIGHT) fault("height " + std::to_string(h.height) + " is outside 1 to 480");
  if (h.frame1_offset < ANIM_HEADER_SIZE)
    fault("the first frame record at offset " + std::to_string(h.frame1_offset) + " lies inside the header");
  else if (h.frame1_offset >= 32768)
    fault("the first frame record at offset " + std::to_string(h.frame1_offset) +
          " lies past the first 32 KB, where the player looks for it");
  return out;
}

// The ring frame must show what frame 1 shows.
std::string ringFault(const AnimFrame& ring, const AnimFrame& first) {
  // Both pictures come from one reading and so have one size. Palette entries are compared as
  // stored, not as shownFrame would turn them out.
  const Picture& a = ring.picture;
  for (unsigned y = 0; y < a.height; ++y)
    for (unsigned x = 0; x < a.width; ++x)
      if (a.at(x, y) != first.picture.at(x, y))
        return "it leaves pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") at " +
               std::to_string(a.at(x, y)) + " where frame 1 shows " + std::to_string(first.picture.at(x, y));
  for (size_t i = 0; i < ring.palette.size(); ++i)
    if (ring.palette[i] != first.palette[i])
      return "it leaves palette entry " + std::to_string(i) + " at " + colourText(ring.palette[i]) +
             " where frame 1 has " + colourText(first.palette[i]);
  return {};
}

}  // namespace

bool CheckReport::valid() const {
  for (const CheckFinding& f : findings)
    if (!f.warning) return false;
  return true;
}

CheckReport checkAnimation(std::span<const uint8_t> file) {
  CheckReport report;
  auto& out = report.findings;
  // Rounds up: a file of 16,385 bytes takes 2 blocks.
  const size_t blocks = (file.size() + MAP_BLOCK_SIZE - 1) / MAP_BLOCK_SIZE;
  if (blocks > MAPPABLE_BLOCKS)
    out.push_back({true, "",
                   std::to_string(blocks) +
                       " blocks of 16 KB, more than the 2,048 that play can map at once: play refuses it with "
                       "\"Virtual memory full\""});
  if (std::string kind = fileKindProblem(file); !kind.empty()) {
    // Goes ahead of the size warning, which may already be in the list.
    out.insert(out.begin(), {false, "header", kind});
    return report;
  }
  const AnimHeader h = parseAnimHeader(file);
  std::vector<CheckFinding> header = headerFaults(h);
  if (!header.empty()) {
    out.insert(out.begin(), header.begin(), header.end());
    return report;
  }
  // The ring frame is checked against frame 1: no other picture is needed.
  const AnimReading reading = readAsPlayed(file, [&](size_t record) { return record == 0 || record == h.frames; });
  // The index where the magic warnings will start: 0, or 1 after a size warning. A reading fault
  // is inserted there, so it comes before them.
  size_t warnings = out.size();
  for (const RecordInfo& r : reading.records)
    if (r.header.magic != FRAME_MAGIC)
      out.push_back({true, "frame " + std::to_string(&r - reading.records.data() + 1),
                     "magic " + hex(r.header.magic) + ", not F1FAh: the player passes over the record"});
  if (!reading.ok()) {
    out.insert(out.begin() + long(warnings), {false, faultPlace(reading), reading.fault.text});
    return report;
  }
  // The reading has succeeded and frames is at least 1, so shown holds exactly two frames: frame 1
  // in front, the ring frame at the back.
  if (std::string ring = ringFault(reading.shown.back(), reading.shown.front()); !ring.empty())
    out.push_back({false, "frame " + std::to_string(h.frames + 1) + " (ring frame)", ring});
  return report;
}

}  // namespace tools
