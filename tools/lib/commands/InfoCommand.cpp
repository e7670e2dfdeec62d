/*
 * Registers the info subcommand, which describes an animation or a script as text or as JSON. The
 * type word in the header picks the path: a script goes straight to printScript, and other files
 * are read in full by readAnimationFile before anything is printed. Both animation printers take
 * their sums from totalsOf, so the text and the JSON agree on where the bytes went.
 */
#include <CLI/CLI.hpp>
#include <cstdio>
#include <map>

#include "play/core/Timer.h"
#include "play/decode/AnimFormat.h"
#include "tools/lib/AnimCheck.h"
#include "tools/lib/AnimInspect.h"
#include "tools/lib/JsonText.h"
#include "tools/lib/commands/CommandSupport.h"
#include "tools/lib/commands/Commands.h"

namespace tools::commands {

namespace {

using namespace play;

// The --frames flag acts on animations only; printScript looks at json alone.
struct InfoArgs {
  std::string in;
  bool frames = false, json = false;
};

// Where the bytes of the file go; the parts add up to its size.
struct Totals {
  // The six parts are header, beforeFirstFrame, frameHeaders, chunkHeaders, stored and
  // afterRingFrame. The fields expanded and chunks describe the same bytes in another way and must
  // stay out of that sum.
  size_t header = ANIM_HEADER_SIZE, beforeFirstFrame = 0, frameHeaders = 0, chunkHeaders = 0, stored = 0, expanded = 0,
         afterRingFrame = 0, chunks = 0;
  struct PerType {
    size_t chunks = 0, stored = 0, expanded = 0;
  };
  // Keyed by type name, so both printers list the types in name order, whatever their order in the
  // file.
  std::map<std::string, PerType> byType;
};

Totals totalsOf(const AnimReading& r, size_t fileSize) {
  Totals t;
  // The sizes are unsigned: this needs a first frame at or after the end of the header, and the
  // subtraction of r.end below needs an end within the file.
  t.beforeFirstFrame = r.header.firstFramePosition() - ANIM_HEADER_SIZE;
  t.frameHeaders = r.records.size() * FRAME_HEADER_SIZE;
  for (const RecordInfo& rec : r.records)
    for (const ChunkInfo& c : rec.chunks) {
      // Two chunks stored in 100 and 50 bytes that expand to 300 and 50 add 2 to chunks, 150 to
      // stored and 350 to expanded, which ratio later shows as 2.33.
      ++t.chunks;
      t.chunkHeaders += CHUNK_HEADER_SIZE;
      t.stored += c.storedSize;
      t.expanded += c.bodySize;
      // The first chunk of a type creates its entry with all counts at zero.
      Totals::PerType& k = t.byType[chunkTypeName(c.chunk_type)];
      ++k.chunks, k.stored += c.storedSize, k.expanded += c.bodySize;
    }
  t.afterRingFrame = fileSize - r.end;
  return t;
}

std::string ratio(size_t expanded, size_t stored) {
  char text[32];
  // Expanded over stored, so 300 bytes kept in 200 give 1.50 and a larger number means better
  // packing. Nothing stored gives 0.00, which avoids a division by zero that would print as inf or
  // nan and break the JSON.
  std::snprintf(text, sizeof text, "%.2f", stored ? double(expanded) / double(stored) : 0.0);
  return text;
}

// play waits in TimeUnits of 1/256 of the BIOS tick (65536 / 1193182 s).
double framePeriodMs(uint16_t speed) { return MillisecondsToTimeUnits(speed) * 65536.0 / 1193182.0 / 256.0 * 1000.0; }

std::string fixed(double v, int digits) {
  char text[32];
  // The star takes the number of decimals from digits: fixed(2.5, 3) gives 2.500.
  std::snprintf(text, sizeof text, "%.*f", digits, v);
  return text;
}

// Prints the summary, then the records if --frames was given, then the sums per type and for the
// whole file. The reading must be one that readAnimationFile accepted.
void printText(const InfoArgs& a, const AnimReading& r, size_t fileSize) {
  const AnimHeader& h = r.header;
  const Totals t = totalsOf(r, fileSize);
  std::printf("%s: animation, %s of %ux%u\n", a.in.c_str(), counted(h.frames, "frame").c_str(), unsigned(h.width),
              unsigned(h.height));
  std::printf("speed %u ms; play's frame period %u TimeUnits, %s ms\n", unsigned(h.speed),
              unsigned(MillisecondsToTimeUnits(h.speed)), fixed(framePeriodMs(h.speed), 2).c_str());
  std::printf("first frame record at offset %u\n", unsigned(h.firstFramePosition()));
  if (a.frames) {
    for (size_t i = 0; i < r.records.size(); ++i) {
      const RecordInfo& rec = r.records[i];
      // Records are counted from 0 and the ring frame follows the last picture: in a file of 10
      // frames it is index 10, listed as frame 11.
      const bool ring = i == h.frames;
      std::printf("frame %zu%s at offset %zu: ", i + 1, ring ? " (ring frame)" : "", rec.offset);
      // A record without chunks still has its place in the numbering, so only its magic is shown
      // and the loop goes on.
      if (!rec.header.hasChunks()) {
        std::printf("magic %04Xh, passed over\n", unsigned(rec.header.magic));
        continue;
      }
      std::printf("%s\n", counted(rec.chunks.size(), "chunk").c_str());
      for (size_t k = 0; k < rec.chunks.size(); ++k) {
        const ChunkInfo& c = rec.chunks[k];
        std::printf("  chunk %zu (%s%s): %s stored, %zu expanded, ratio %s\n", k + 1,
                    chunkTypeName(c.chunk_type).c_str(), (c.chunk_type & CHUNK_COMPRESSED) ? ", compressed" : "",
                    counted(c.storedSize, "byte").c_str(), c.bodySize, ratio(c.bodySize, c.storedSize).c_str());
      }
    }
  }
  std::printf("chunks by type:\n");
  for (const auto& [name, k] : t.byType)
    std::printf("  %-10s %6zu %-7s %10zu bytes stored, %10zu expanded, ratio %s\n", name.c_str(), k.chunks,
                k.chunks == 1 ? "chunk," : "chunks,", k.stored, k.expanded, ratio(k.expanded, k.stored).c_str());
  std::printf(
      "total %zu bytes: header %zu, before the first frame %zu, %s %zu, %s %zu, "
      "bodies %zu (expanded %zu, ratio %s), after the ring frame %zu\n",
      fileSize, t.header, t.beforeFirstFrame, counted(r.records.size(), "frame header").c_str(), t.frameHeaders,
      counted(t.chunks, "chunk header").c_str(), t.chunkHeaders, t.stored, t.expanded,
      ratio(t.expanded, t.stored).c_str(), t.afterRingFrame);
  // Rounds up, since a partly filled block still takes a whole one: with blocks of 16,384 bytes, a
  // file of 16,385 needs 2.
  const size_t blocks = (fileSize + MAP_BLOCK_SIZE - 1) / MAP_BLOCK_SIZE;
  std::printf("%s of 16 KB%s\n", counted(blocks, "block").c_str(),
              blocks > MAPPABLE_BLOCKS ? ", more than play can map" : "");
}

// Builds the object as one string and writes it at the end. The keys are put together by hand, so
// each piece must bring its own comma, and text that comes from outside goes through jsonString
// for quoting.
void printJson(const InfoArgs& a, const AnimReading& r, size_t fileSize) {
  const AnimHeader& h = r.header;
  const Totals t = totalsOf(r, fileSize);
  std::string out = "{\n";
  out += "  \"file\": " + jsonString(a.in) + ",\n  \"type\": \"animation\",\n";
  out += "  \"frames\": " + std::to_string(h.frames) + ",\n  \"width\": " + std::to_string(h.width) +
         ",\n  \"height\": " + std::to_string(h.height) + ",\n  \"speed_ms\": " + std::to_string(h.speed) +
         ",\n  \"frame_period_time_units\": " + std::to_string(MillisecondsToTimeUnits(h.speed)) +
         ",\n  \"frame_period_ms\": " + fixed(framePeriodMs(h.speed), 3) +
         ",\n  \"first_frame_offset\": " + std::to_string(h.firstFramePosition()) +
         ",\n  \"file_size\": " + std::to_string(fileSize) + ",\n";
  // The records key is left out without --frames; it is not written as an empty list.
  if (a.frames) {
    out += "  \"records\": [";
    for (size_t i = 0; i < r.records.size(); ++i) {
      const RecordInfo& rec = r.records[i];
      // The comma goes before each item but the first, so the list never ends in one. Records that
      // the text form calls passed over appear here too, known by their magic.
      out += std::string(i ? "," : "") + "\n    {\"number\": " + std::to_string(i + 1) +
             ", \"ring\": " + (i == h.frames ? "true" : "false") + ", \"offset\": " + std::to_string(rec.offset) +
             ", \"magic\": " + std::to_string(rec.header.magic) + ", \"chunks\": [";
      for (size_t k = 0; k < rec.chunks.size(); ++k) {
        const ChunkInfo& c = rec.chunks[k];
        // Gives the type twice, as the readable name and as the raw word, which still holds the
        // compression bit. The ratio goes in unquoted, as a JSON number.
        out += std::string(k ? ", " : "") + "{\"type\": " + jsonString(chunkTypeName(c.chunk_type)) +
               ", \"type_word\": " + std::to_string(c.chunk_type) + ", \"offset\": " + std::to_string(c.offset) +
               ", \"stored\": " + std::to_string(c.storedSize) + ", \"expanded\": " + std::to_string(c.bodySize) +
               ", \"ratio\": " + ratio(c.bodySize, c.storedSize) + "}";
      }
      out += "]}";
    }
    out += "\n  ],\n";
  }
  out += "  \"by_type\": {";
  // A map has no index to test, so this flag does the work that i and k do in the lists above.
  bool first = true;
  for (const auto& [name, k] : t.byType) {
    out += std::string(first ? "" : ",") + "\n    " + jsonString(name) + ": {\"chunks\": " + std::to_string(k.chunks) +
           ", \"stored\": " + std::to_string(k.stored) + ", \"expanded\": " + std::to_string(k.expanded) + "}";
    first = false;
  }
  out += "\n  },\n  \"totals\": {\"header\": " + std::to_string(t.header) +
         ", \"before_first_frame\": " + std::to_string(t.beforeFirstFrame) +
         ", \"frame_headers\": " + std::to_string(t.frameHeaders) +
         ", \"chunk_headers\": " + std::to_string(t.chunkHeaders) + ", \"bodies_stored\": " + std::to_string(t.stored) +
         ", \"after_ring_frame\": " + std::to_string(t.afterRingFrame) +
         ", \"bodies_expanded\": " + std::to_string(t.expanded) + ", \"chunks\": " + std::to_string(t.chunks) +
         ", \"records\": " + std::to_string(r.records.size()) + "}\n}\n";
  std::fputs(out.c_str(), stdout);
}

// A script file: the header words the player reads, and the body it keeps.
void printScript(const InfoArgs& a, std::span<const uint8_t> file) {
  // The file must hold at least a full header, which the callback has checked; otherwise the
  // unsigned subtraction below would wrap.
  const AnimHeader h = parseAnimHeader(file);
  const size_t body = file.size() - ANIM_HEADER_SIZE;
  // The limit of 16,384 bytes includes the header. With a header of 128 bytes, a file of 20,000
  // has a body of 19,872, of which 16,256 are kept.
  const size_t kept = std::min<size_t>(body, 16384 - ANIM_HEADER_SIZE);
  // Both forms show the same three header words under two readings: width is also the number of
  // image pairs, frames the offset of the images and height the offset of the palette. That is why
  // the JSON arguments repeat width and height.
  if (a.json) {
    std::printf(
        "{\n  \"file\": %s,\n  \"type\": \"script\",\n  \"width\": %u,\n  \"height\": %u,\n"
        "  \"image_offset\": %u,\n  \"image_count\": %u,\n  \"palette_offset\": %u,\n"
        "  \"body_size\": %zu,\n  \"body_kept\": %zu,\n  \"file_size\": %zu\n}\n",
        jsonString(a.in).c_str(), unsigned(h.width), unsigned(h.height), unsigned(h.frames), unsigned(h.width),
        unsigned(h.height), body, kept, file.size());
  } else {
    std::printf("%s: script, width %u, height %u (the rectangle its first clear fills)\n", a.in.c_str(),
                unsigned(h.width), unsigned(h.height));
    // The same header words, as the pointer reads them.
    std::printf("pointer images: %s from offset %u; palette at offset %u\n", counted(h.width, "pair").c_str(),
                unsigned(h.frames), unsigned(h.height));
    std::printf("body %s from offset 128; the player keeps %zu\n", counted(body, "byte").c_str(), kept);
  }
}

}  // namespace

void AddInfoCommand(CLI::App& app) {
  auto* cmd = app.add_subcommand("info", "Describe animation or script file IN: size, speed, frames and chunks");
  auto a = std::make_shared<InfoArgs>();
  cmd->add_option("IN", a->in, "an animation or script file")->required()->type_name("IN");
  cmd->add_flag("--frames", a->frames, "list every frame record with its chunks: type, stored and expanded size");
  cmd->add_flag("--json", a->json, "the same as one JSON object");
  cmd->callback([a] {
    const std::vector<uint8_t> bytes = readFileBytes(a->in);
    // The size is tested first, so that the type word at offset 4 is read only from a file long
    // enough to have a header. Shorter files go on to readAnimationFile, which reports what is
    // wrong with them.
    if (bytes.size() >= ANIM_HEADER_SIZE && loadLe16(bytes, 4) == TYPE_SCRIPT) return printScript(*a, bytes);
    // Sizes and offsets are all the printers need, so the reading is told to keep no picture,
    // which saves memory on long animations.
    const AnimReading reading = readAnimationFile(a->in, bytes, [](size_t) { return false; });  // no picture is shown
    if (a->json)
      printJson(*a, reading, bytes.size());
    else
      printText(*a, reading, bytes.size());
  });
}

}  // namespace tools::commands
