// The speed of the animation decoders, each against a baseline measured in
// the same run: ExpandChunk against zlib's inflate of the same body
// compressed at level 6 and against memcpy of the same size; each picture
// decoder on full 640x480 frames against memcpy of the 307,200-byte frame.
// Large buffers are 4 KiB aligned (display memory is), so memcpy is not
// slowed by buffers whose addresses differ by a multiple of 4 KiB plus a few bytes.
// Animation files named after the flags add their streams (BM_FileExpand).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "play/decode/Expander.h"
#include "play/decode/Palette.h"
#include "play/decode/ScreenDecoders.h"
#include "play/decode/Window.h"
#include "tools/lib/AnimReader.h"
#include "tools/lib/LzssCompressor.h"
#include "tools/lib/LzssExpander.h"
#include "tools/lib/PictureEncoders.h"
#include "tools/lib/SamplePictures.h"

namespace {

using bench::Aligned;
using bench::AlignedCopy;
using bench::BestSecondsPer;
using Bench = bench::BenchPlayer;

Bench& TheBench() {
  static Bench b;
  return b;
}

enum Content { CARTOON, DITHERED };
const char* ContentName(int c) { return c == CARTOON ? "cartoon" : "dithered"; }

tools::Picture PictureOf(int content, uint16_t width, uint16_t height) {
  return content == CARTOON ? tools::cartoonFrames(width, height, 1, 7)[0].picture
                            : tools::ditheredFrames(width, height, 1, 7)[0].picture;
}

// A copy body of 640x320 as ExpandChunk expands it from a mapped file (the
// window loaded and slid as playback does), against zlib and memcpy.
void BM_ExpandChunk(benchmark::State& state) {
  Bench& b = TheBench();
  int content = int(state.range(0));
  std::vector<uint8_t> body = PictureOf(content, 640, 320).pixels;
  std::vector<uint8_t> stream = tools::lzssCompress(body);
  b.mapFile(stream);
  play::Player& p = b.player;
  auto expand = [&] {
    p.state.WindowBlock = 0;
    play::LoadWindow(p);
    play::Expansion e = play::ExpandChunk(p, 0);
    benchmark::DoNotOptimize(e);
  };

  uLongf deflatedSize = compressBound(uLong(body.size()));
  std::vector<uint8_t> deflated(deflatedSize);
  compress2(deflated.data(), &deflatedSize, body.data(), uLong(body.size()), 6);
  Aligned source = AlignedCopy(deflated, deflatedSize);
  Aligned out = AlignedCopy({}, body.size());
  auto inflate = [&] {
    uLongf size = uLongf(body.size());
    uncompress(out.get(), &size, source.get(), deflatedSize);
    benchmark::DoNotOptimize(out.get());
  };
  Aligned plain = AlignedCopy(body, body.size());
  auto copy = [&] {
    std::memcpy(out.get(), plain.get(), body.size());
    benchmark::ClobberMemory();
  };

  for (auto _ : state) expand();
  auto [tExpand, tInflate, tCopy] = BestSecondsPer(expand, inflate, copy);
  double mb = double(body.size()) / 1e6;
  state.SetLabel(ContentName(content));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(body.size()));
  state.counters["stream_bytes"] = double(stream.size());
  state.counters["expand_MBps"] = mb / tExpand;
  state.counters["inflate_MBps"] = mb / tInflate;
  state.counters["memcpy_MBps"] = mb / tCopy;
  state.counters["x_inflate"] = tInflate / tExpand;
  state.counters["memcpy_x"] = tExpand / tCopy;
}
BENCHMARK(BM_ExpandChunk)->Arg(CARTOON)->Arg(DITHERED)->Unit(benchmark::kMicrosecond);

enum Decoder { COPY, BYTE_RUN, LINE_DELTA, WORD_DELTA, BLACK };
const char* DecoderName(int d) {
  static const char* names[] = {"copy", "byte run", "line delta", "word delta", "black"};
  return names[d];
}

// The whole 640x480 frame in one body of the decoder's kind, every pixel written.
std::vector<uint8_t> BodyOf(int decoder, const tools::Picture& picture) {
  switch (decoder) {
    case COPY: return tools::encodeCopy(picture);
    case BYTE_RUN: return tools::encodeByteRun(picture);
    case LINE_DELTA: return tools::encodeLineDelta(nullptr, picture, SIZE_MAX)[0];
    case WORD_DELTA: return (*tools::encodeWordDelta(nullptr, picture, SIZE_MAX))[0];
    default: return {};
  }
}

// Frames per second of a picture decoder against memcpy of the frame.
void BM_PictureDecoder(benchmark::State& state) {
  Bench& b = TheBench();
  int decoder = int(state.range(0)), content = int(state.range(1));
  tools::Picture picture = PictureOf(content, 640, 480);
  std::vector<uint8_t> bytes = BodyOf(decoder, picture);
  Aligned body = AlignedCopy(bytes, bytes.size());
  std::span<const uint8_t> in(body.get(), bytes.size());
  b.placeAnimation(640, 480);
  play::Player& p = b.player;
  auto decode = [&] {
    switch (decoder) {
      case COPY: play::CopyRows(p, in); break;
      case BYTE_RUN: play::DecodeByteRun(p, in); break;
      case LINE_DELTA: play::DecodeLineDelta(p, in); break;
      case WORD_DELTA: play::DecodeWordDelta(p, in); break;
      default: play::FillBlack(p); break;
    }
    benchmark::ClobberMemory();
  };
  constexpr size_t FRAME = 640 * 480;
  Aligned frame = AlignedCopy(picture.pixels, FRAME);
  uint8_t* vram = p.machine.vga.vram().data();
  auto copy = [&] {
    std::memcpy(vram, frame.get(), FRAME);
    benchmark::ClobberMemory();
  };

  for (auto _ : state) decode();
  bool same = std::memcmp(vram, picture.pixels.data(), FRAME) == 0;
  auto [tDecode, tCopy] = BestSecondsPer(decode, copy);
  state.SetLabel(std::string(DecoderName(decoder)) + ", " + ContentName(content) +
                 (same || decoder == BLACK ? "" : ", WRONG PIXELS"));
  state.counters["body_bytes"] = double(bytes.size());
  state.counters["frames_per_s"] = 1 / tDecode;
  state.counters["memcpy_frames_per_s"] = 1 / tCopy;
  state.counters["memcpy_x"] = tDecode / tCopy;
}
BENCHMARK(BM_PictureDecoder)
    ->ArgsProduct({{COPY, BYTE_RUN, LINE_DELTA, WORD_DELTA, BLACK}, {CARTOON, DITHERED}})
    ->Unit(benchmark::kMicrosecond);

// Only finding where each packet starts, one packet after the other: a chain
// of dependent loads, against memcpy of the frame. (The decoder takes a
// literal and its run in one step, and finds a lone run's successor without
// waiting for its count, so it can beat this walk.)
void BM_ByteRunPacketWalk(benchmark::State& state) {
  int content = int(state.range(0));
  tools::Picture picture = PictureOf(content, 640, 480);
  std::vector<uint8_t> bytes = tools::encodeByteRun(picture);
  Aligned body = AlignedCopy(bytes, bytes.size());
  auto walk = [&] {
    const uint8_t* at = body.get();
    for (int y = 0; y < 480; ++y) {
      unsigned packets = *at++;
      for (unsigned i = 0; i < packets; ++i) {
        int32_t n = int8_t(at[0]);
        at += 2 + (~n & (n >> 31));
      }
    }
    benchmark::DoNotOptimize(at);
  };
  constexpr size_t FRAME = 640 * 480;
  Aligned from = AlignedCopy(picture.pixels, FRAME), to = AlignedCopy({}, FRAME);
  auto copy = [&] {
    std::memcpy(to.get(), from.get(), FRAME);
    benchmark::ClobberMemory();
  };
  for (auto _ : state) walk();
  auto [tWalk, tCopy] = BestSecondsPer(walk, copy);
  state.SetLabel(ContentName(content));
  state.counters["frames_per_s"] = 1 / tWalk;
  state.counters["memcpy_x"] = tWalk / tCopy;
}
BENCHMARK(BM_ByteRunPacketWalk)->Arg(CARTOON)->Arg(DITHERED)->Unit(benchmark::kMicrosecond);

// The compressed streams of an animation file, as playback meets them: up
// to STREAM_BYTES of them, one after the other, and each one's body
// deflated at level 6. So many fit in the block store (4 MB of expanded
// memory and what conventional memory holds), so that after the first pass
// every slide fetches its block from memory, as inflate reads its input from
// memory, and no pass times host file reads.
constexpr size_t STREAM_BYTES = 3 << 20;

struct FileStreams {
  std::vector<uint8_t> streams;
  size_t count = 0;
  std::vector<std::vector<uint8_t>> deflated;
  std::vector<size_t> bodySizes;
  size_t bodyBytes = 0;
};

// An animation file's header and records; a file too short for a header
// ends the benchmark.
struct FileReading {
  std::vector<uint8_t> file;
  play::AnimHeader header;
  tools::AnimReading reading;
};

FileReading ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (file.size() < play::ANIM_HEADER_SIZE) bench::Fail(path.c_str());
  play::AnimHeader h = play::parseAnimHeader(file);
  tools::AnimFrame start;
  start.picture = tools::Picture(h.width, h.height);
  tools::AnimReading reading = tools::readAnimation(file, start);
  return {std::move(file), h, std::move(reading)};
}

FileStreams StreamsOf(const std::string& path) {
  auto [file, h, reading] = ReadFile(path);
  FileStreams fs;
  for (const tools::RecordInfo& record : reading.records) {
    for (const tools::ChunkInfo& chunk : record.chunks) {
      if (!(chunk.chunk_type & play::CHUNK_COMPRESSED) || fs.streams.size() >= STREAM_BYTES) continue;
      auto stream = std::span(file).subspan(chunk.offset + play::CHUNK_HEADER_SIZE, chunk.storedSize);
      tools::LzssExpansion body = tools::lzssExpand(stream);
      fs.streams.insert(fs.streams.end(), stream.begin(), stream.end());
      ++fs.count;
      uLongf size = compressBound(uLong(body.output.size()));
      std::vector<uint8_t> deflated(size);
      compress2(deflated.data(), &size, body.output.data(), uLong(body.output.size()), 6);
      deflated.resize(size);
      fs.deflated.push_back(std::move(deflated));
      fs.bodySizes.push_back(body.output.size());
      fs.bodyBytes += body.output.size();
    }
  }
  return fs;
}

// Whole passes of `a` and `b`, timed one call at a time in alternating order
// after a warm-up pass of each: the fastest pass of each (a busy moment only
// ever adds time), and the median and lowest of the per-round ratios b/a, so
// that a ratio taken from one lucky pass shows.
struct PassTimes {
  double bestA = 1e9, bestB = 1e9, medianRatio = 0, lowRatio = 0;
};
template <class A, class B>
PassTimes AlternatingPasses(A& a, B& b, int rounds) {
  using Clock = std::chrono::steady_clock;
  auto time = [](auto& f) {
    auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  a();
  b();
  PassTimes t;
  std::vector<double> ratios;
  for (int r = 0; r < rounds; ++r) {
    double ta, tb;
    if (r % 2 == 0) {
      ta = time(a);
      tb = time(b);
    } else {
      tb = time(b);
      ta = time(a);
    }
    t.bestA = std::min(t.bestA, ta);
    t.bestB = std::min(t.bestB, tb);
    ratios.push_back(tb / ta);
  }
  std::sort(ratios.begin(), ratios.end());
  t.medianRatio = ratios[ratios.size() / 2];
  t.lowRatio = ratios.front();
  return t;
}

// Every stream of a file named on the command line, expanded by ExpandChunk
// from the mapped streams (the window loaded and slid as playback does),
// against zlib's inflate of the same bodies and memcpy of their size.
void BM_FileExpand(benchmark::State& state, const std::string& path) {
  FileStreams fs = StreamsOf(path);
  auto b = std::make_unique<Bench>();
  b->mapFile(fs.streams);
  play::Player& p = b->player;
  auto expand = [&] {
    p.state.WindowBlock = 0;
    play::LoadWindow(p);
    uint16_t pos = 0;
    for (size_t i = 0; i < fs.count; ++i) {
      play::SlideIfDue(p, pos);
      play::Expansion e = play::ExpandChunk(p, pos);
      pos = e.next;
    }
    benchmark::DoNotOptimize(pos);
  };
  Aligned out = AlignedCopy({}, play::EXPAND_LIMIT);
  auto inflate = [&] {
    for (size_t i = 0; i < fs.deflated.size(); ++i) {
      uLongf size = uLongf(fs.bodySizes[i]);
      uncompress(out.get(), &size, fs.deflated[i].data(), uLong(fs.deflated[i].size()));
    }
    benchmark::DoNotOptimize(out.get());
  };
  Aligned plain = AlignedCopy({}, fs.bodyBytes), to = AlignedCopy({}, fs.bodyBytes);
  auto copy = [&] {
    std::memcpy(to.get(), plain.get(), fs.bodyBytes);
    benchmark::ClobberMemory();
  };
  for (auto _ : state) expand();
  PassTimes passes = AlternatingPasses(expand, inflate, 31);
  double tExpand = passes.bestA, tInflate = passes.bestB;
  double tCopy = BestSecondsPer(copy)[0];
  double mb = double(fs.bodyBytes) / 1e6;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs.bodyBytes));
  state.counters["streams"] = double(fs.count);
  state.counters["stream_bytes"] = double(fs.streams.size());
  state.counters["expand_MBps"] = mb / tExpand;
  state.counters["inflate_MBps"] = mb / tInflate;
  state.counters["x_inflate"] = tInflate / tExpand;
  state.counters["x_inflate_median"] = passes.medianRatio;
  state.counters["x_inflate_low"] = passes.lowRatio;
  state.counters["memcpy_x"] = tExpand / tCopy;
}

// The picture and colour bodies of a file's first frames as the decoders
// meet them (expanded), in file order.
struct FileBodies {
  uint16_t width = 0, height = 0;
  std::vector<std::pair<uint16_t, std::vector<uint8_t>>> bodies;  // chunk type, body
  size_t frames = 0;
};

constexpr size_t DECODE_FRAMES = 100;

FileBodies BodiesOf(const std::string& path) {
  auto [file, h, reading] = ReadFile(path);
  FileBodies fb;
  fb.width = h.width;
  fb.height = h.height;
  for (const tools::RecordInfo& record : reading.records) {
    if (fb.frames == DECODE_FRAMES) break;
    ++fb.frames;
    for (const tools::ChunkInfo& chunk : record.chunks) {
      auto stored = std::span(file).subspan(chunk.offset + play::CHUNK_HEADER_SIZE, chunk.storedSize);
      uint16_t type = uint16_t(chunk.chunk_type & ~play::CHUNK_COMPRESSED);
      if (chunk.chunk_type & play::CHUNK_COMPRESSED)
        fb.bodies.emplace_back(type, tools::lzssExpand(stored).output);
      else
        fb.bodies.emplace_back(type, std::vector<uint8_t>(stored.begin(), stored.end()));
    }
  }
  return fb;
}

// The picture or colour decoder of a chunk type, on one body.
void DecodeOne(play::Player& p, uint16_t type, std::span<const uint8_t> in) {
  switch (type) {
    case play::CHUNK_COLOUR: play::DecodeColour(p, in); break;
    case play::CHUNK_WORD_DELTA: play::DecodeWordDelta(p, in); break;
    case play::CHUNK_LINE_DELTA: play::DecodeLineDelta(p, in); break;
    case play::CHUNK_BLACK: play::FillBlack(p); break;
    case play::CHUNK_BYTE_RUN: play::DecodeByteRun(p, in); break;
    case play::CHUNK_COPY: play::CopyRows(p, in); break;
    default: break;
  }
}

// The bodies of a file named on the command line decoded one after the
// other by the picture and colour decoders (no expansion): frames per second
// of that part of playback, and the microseconds a frame each decoder takes
// (each body timed on its own in passes of their own, the fastest pass kept).
void BM_FileDecode(benchmark::State& state, const std::string& path) {
  FileBodies fb = BodiesOf(path);
  auto b = std::make_unique<Bench>();
  b->placeAnimation(fb.width, fb.height);
  play::Player& p = b->player;
  auto decode = [&] {
    for (const auto& [type, body] : fb.bodies) DecodeOne(p, type, body);
    benchmark::ClobberMemory();
  };
  for (auto _ : state) decode();
  auto [tDecode] = BestSecondsPer(decode);
  state.counters["frames"] = double(fb.frames);
  state.counters["frames_per_s"] = double(fb.frames) / tDecode;
  using Clock = std::chrono::steady_clock;
  std::map<uint16_t, double> best;
  for (int pass = 0; pass < 7; ++pass) {
    std::map<uint16_t, double> spent;
    for (const auto& [type, body] : fb.bodies) {
      auto start = Clock::now();
      DecodeOne(p, type, body);
      benchmark::ClobberMemory();
      spent[type] += std::chrono::duration<double>(Clock::now() - start).count();
    }
    for (const auto& [type, seconds] : spent)
      best[type] = pass == 0 ? seconds : std::min(best[type], seconds);
  }
  for (const auto& [type, seconds] : best) {
    std::string name = tools::chunkTypeName(type);
    std::replace(name.begin(), name.end(), ' ', '_');
    state.counters["us_per_frame_" + name] = seconds * 1e6 / double(fb.frames);
  }
}

// A line-delta or word-delta body cut at line ends into pieces of at most
// `limit` bytes (or one line), each a body of its own that decodes its
// lines where the whole body does: a line-delta piece starts at its first
// line, a word-delta piece with a skip down to it. Empty for other types
// or a body that leaves the format.
std::vector<std::vector<uint8_t>> PiecesOf(uint16_t type, const std::vector<uint8_t>& body, size_t limit) {
  bool word = type == play::CHUNK_WORD_DELTA;
  if (!word && type != play::CHUNK_LINE_DELTA) return {};
  size_t header = word ? 2 : 4, at = header;
  if (body.size() < header) return {};
  uint32_t row = word ? 0 : uint32_t(body[0] | body[1] << 8);
  uint32_t lines = uint32_t(body[header - 2] | body[header - 1] << 8);
  std::vector<std::vector<uint8_t>> pieces;
  size_t from = at;
  uint32_t pieceRow = row, pieceLines = 0;
  auto close = [&] {
    if (pieceLines == 0) return;
    std::vector<uint8_t> piece;
    if (word) {
      piece = {uint8_t(pieceLines), uint8_t(pieceLines >> 8)};
      if (pieceRow != 0) {
        uint16_t skip = uint16_t(-int32_t(pieceRow));
        piece.insert(piece.end(), {uint8_t(skip), uint8_t(skip >> 8)});
      }
    } else {
      piece = {uint8_t(pieceRow), uint8_t(pieceRow >> 8), uint8_t(pieceLines), uint8_t(pieceLines >> 8)};
    }
    piece.insert(piece.end(), body.begin() + ptrdiff_t(from), body.begin() + ptrdiff_t(at));
    pieces.push_back(std::move(piece));
    from = at;
    pieceLines = 0;
  };
  for (uint32_t done = 0; done < lines;) {
    size_t lineStart = at;
    if (body.size() - at < (word ? 2 : 1)) return {};
    uint32_t packets = word ? uint32_t(body[at] | body[at + 1] << 8) : body[at];
    at += word ? 2 : 1;
    if (word && (packets & 0x8000)) {
      row += uint32_t(-int32_t(int16_t(packets)));
      continue;
    }
    for (uint32_t i = 0; i < packets; ++i) {
      if (body.size() - at < 2) return {};
      int n = int8_t(body[at + 1]);
      at += 2 + (n >= 0 ? size_t(n) : 1) * (word ? 2 : 1);
      if (at > body.size()) return {};
    }
    if (at - from > limit && pieceLines != 0) {
      // This line starts the next piece.
      size_t end = at;
      at = lineStart;
      close();
      at = end;
      pieceRow = row;
    }
    if (pieceLines == 0) pieceRow = row;
    ++pieceLines;
    ++row;
    ++done;
  }
  close();
  return pieces;
}

// The most that expanding a delta body a piece at a time, each piece
// decoded while it is still in the first-level cache, could save: the
// delta bodies of a file's first frames decoded whole from the
// second-level cache (as playback decodes an expanded body) against the
// same bodies cut into pieces of PIECE_BYTES (lines whole), each read into
// the first level just before it is decoded, and against those pieces
// decoded from the second level (the cost of cutting alone).
void BM_FileBodyInL1(benchmark::State& state, const std::string& path) {
  constexpr size_t PIECE_BYTES = 8192, EVICT_BYTES = 64 * 1024;
  FileBodies fb = BodiesOf(path);
  struct Cut {
    uint16_t type;
    const std::vector<uint8_t>* body;
    std::vector<std::vector<uint8_t>> pieces;
  };
  std::vector<Cut> cuts;
  for (const auto& [type, body] : fb.bodies) {
    auto pieces = PiecesOf(type, body, PIECE_BYTES);
    if (!pieces.empty()) cuts.push_back({type, &body, std::move(pieces)});
  }
  if (cuts.empty()) {
    state.SkipWithError("no delta bodies");
    return;
  }
  auto b = std::make_unique<Bench>();
  b->placeAnimation(fb.width, fb.height);
  play::Player& p = b->player;
  Aligned input = AlignedCopy({}, 2 * play::EXPAND_LIMIT), other = AlignedCopy({}, EVICT_BYTES);
  uint64_t sum = 0;
  auto read = [&sum](const uint8_t* from, size_t n) {
    for (size_t i = 0; i < n; i += 64) sum += from[i];
  };
  using Clock = std::chrono::steady_clock;
  auto decode = [&](uint16_t type, const uint8_t* at, size_t n) {
    auto start = Clock::now();
    DecodeOne(p, type, std::span<const uint8_t>(at, n));
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  enum { WHOLE, PIECES_IN_L1, PIECES_IN_L2, MODES };
  double best[MODES] = {1e9, 1e9, 1e9};
  bool same = true;
  for (auto _ : state) {
    double spent[MODES] = {0, 0, 0};
    for (const Cut& c : cuts) {
      std::memcpy(input.get(), c.body->data(), c.body->size());
      read(other.get(), EVICT_BYTES);
      spent[WHOLE] += decode(c.type, input.get(), c.body->size());
      std::vector<uint8_t> whole(p.machine.vga.vram().begin(), p.machine.vga.vram().end());
      for (int mode : {PIECES_IN_L1, PIECES_IN_L2}) {
        uint8_t* at = input.get();
        for (const auto& piece : c.pieces) {
          std::memcpy(at, piece.data(), piece.size());
          at += piece.size();
        }
        read(other.get(), EVICT_BYTES);
        at = input.get();
        for (const auto& piece : c.pieces) {
          if (mode == PIECES_IN_L1) read(at, piece.size());
          spent[mode] += decode(c.type, at, piece.size());
          at += piece.size();
        }
        same = same && std::equal(whole.begin(), whole.end(), p.machine.vga.vram().begin());
      }
    }
    for (int m = 0; m < MODES; ++m) best[m] = std::min(best[m], spent[m]);
  }
  benchmark::DoNotOptimize(sum);
  double frames = double(fb.frames);
  state.SetLabel(same ? "" : "PIECES DECODE OTHER PIXELS");
  state.counters["bodies"] = double(cuts.size());
  state.counters["us_per_frame_whole"] = best[WHOLE] * 1e6 / frames;
  state.counters["us_per_frame_pieces_L1"] = best[PIECES_IN_L1] * 1e6 / frames;
  state.counters["us_per_frame_pieces_L2"] = best[PIECES_IN_L2] * 1e6 / frames;
  state.counters["most_saved_us_per_frame"] = (best[WHOLE] - best[PIECES_IN_L1]) * 1e6 / frames;
}

}  // namespace

// Arguments after the benchmark flags are animation files whose streams
// BM_FileExpand and whose bodies BM_FileDecode and BM_FileBodyInL1 measure
// (bench/playback.sh's content, for one). The ratios are steadiest pinned to one quiet core:
// taskset -c N build/bench/decode_bench.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    std::string path = argv[i];
    std::string name = path.substr(path.find_last_of('/') + 1);
    benchmark::RegisterBenchmark(("BM_FileExpand/" + name).c_str(), BM_FileExpand, path)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_FileDecode/" + name).c_str(), BM_FileDecode, path)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_FileBodyInL1/" + name).c_str(), BM_FileBodyInL1, path)
        ->Iterations(9)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
