#include "play/decode/FrameChunks.h"

#include "machine/Machine.h"
#include "play/decode/AnimFormat.h"
#include "play/decode/Expander.h"
#include "play/decode/HeaderCopy.h"
#include "play/decode/Palette.h"
#include "play/decode/ScreenDecoders.h"
#include "play/decode/Window.h"

namespace play {

namespace {

void DecodeBody(Player& p, uint16_t type, std::span<const uint8_t> body) {
  switch (type) {
    case CHUNK_COLOUR: DecodeColour(p, body); break;
    case CHUNK_WORD_DELTA: DecodeWordDelta(p, body); break;
    case CHUNK_LINE_DELTA: DecodeLineDelta(p, body); break;
    case CHUNK_BLACK: FillBlack(p); break;
    case CHUNK_BYTE_RUN: DecodeByteRun(p, body); break;
    case CHUNK_COPY: CopyRows(p, body); break;
    default: break;
  }
}

// Runs the chunk whose header copy has just been read; WindowPos is at its body.
void RunChunk(Player& p) {
  PlayerState& s = p.state;
  ChunkHeader header = parseChunkHeader(s.ChunkHeaderCopy);
  if (header.compressed()) {
    Expansion e = ExpandChunk(p, s.WindowPos);
    DecodeBody(p, header.type(), p.expandBuffer(e.size));
    s.WindowPos = e.next;
    return;
  }
  SlideIfDue(p);
  if (header.type() == CHUNK_COLOUR) {
    s.WindowPos = uint16_t(s.WindowPos + DecodeColour(p, WindowData(p, s.WindowPos)));
    return;
  }
  uint32_t size = header.chunk_size;
  if (size > CHUNK_HEADER_SIZE) SkipWindowBytes(p, size - uint32_t(CHUNK_HEADER_SIZE));
}

}  // namespace

void DecodeFrameChunks(Player& p) {
  PlayerState& s = p.state;
  machine::CpuFlags& cpu = p.machine.cpu;
  cpu.setInterrupts(false);
  uint16_t left = FrameField(s, FrameHeaderLayout::chunk_count);
  while (left != 0) {
    // Tested before every chunk header too: a run of small compressed
    // chunks would otherwise read past the window's end.
    SlideIfDue(p);
    if (ReadWindowRecord(p, s.ChunkHeaderCopy)) {
      RunChunk(p);
      --left;
    } else {
      left = 0;  // the file data ends inside the frame
    }
    SetFrameField(s, FrameHeaderLayout::chunk_count, left);
  }
  cpu.setInterrupts(true);
}

bool ReadFrameHeader(Player& p) {
  SlideIfDue(p);
  return ReadWindowRecord(p, p.state.FrameHeaderCopy);
}

}  // namespace play
