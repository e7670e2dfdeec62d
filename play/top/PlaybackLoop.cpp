#include "play/top/PlaybackLoop.h"

#include <algorithm>
#include <string>

#include "machine/Machine.h"
#include "play/core/Errors.h"
#include "play/decode/HeaderCopy.h"
#include "play/top/PlayFile.h"
#include "play/core/Timer.h"
#include "play/decode/AnimFormat.h"
#include "play/decode/FrameChunks.h"
#include "play/decode/Palette.h"
#include "play/decode/Window.h"
#include "play/store/BlockStore.h"
#include "play/video/Adapter.h"

namespace play {

namespace {

constexpr uint8_t KEY_ESC = 0x1B;
constexpr uint8_t SCAN_PGUP = 0x49, SCAN_PGDN = 0x51, SCAN_HOME = 0x47, SCAN_END = 0x4F, SCAN_DEL = 0x53;
constexpr uint32_t WAIT_MARGIN_UNITS = 8;  // more than the system's wait overshoots

enum class KeyOutcome { Continue, Escape };

KeyOutcome handleKey(Player& p) {
  uint8_t ch;
  if (!p.machine.dos.pollCharacter(ch)) return KeyOutcome::Continue;
  if (ch >= '1' && ch <= '9') {
    p.state.FrameDelay = SPEED_KEY_DELAYS[ch - '1'];
  } else if (ch == '0') {
    p.state.FrameDelay = p.state.StartDelay;
  } else if (ch == KEY_ESC) {
    return KeyOutcome::Escape;
  } else if (ch == 0) {
    uint8_t scan = 0;
    p.machine.dos.pollCharacter(scan);
    switch (scan) {
      case SCAN_PGUP: BrightenPalette(p); break;
      case SCAN_PGDN: DimPalette(p); break;
      case SCAN_HOME: ResetPalette(p); break;
      case SCAN_END:
        p.state.palette.GreyMode = p.state.palette.GreyMode ? 0 : 1;
        ResetPalette(p);
        break;
      case SCAN_DEL:
        p.state.palette.GreySubtract = p.state.palette.GreySubtract ? 0 : 1;
        ResetPalette(p);
        break;
      default: break;
    }
  }
  return KeyOutcome::Continue;
}

// The frame's record number in file order, for the recorder.
void markFrame(Player& p, uint16_t record) {
  std::string detail = p.playingName + " " + std::to_string(record);
  p.machine.mark(machine::MarkEvent::Frame, detail);
}

void waitForDeadline(Player& p, uint32_t start) {
  // Most of the wait is given to the system; the last TimeUnits are watched
  // on the clock, so the frame still starts on its deadline. A reading can
  // come out up to a tick too small (see ReadTime), so the time already
  // given away bounds what the clock is believed to say, and a bad reading
  // costs one more look at the clock, not a tick of oversleeping.
  uint32_t given = 0;
  for (;;) {
    // TimeSince copes with midnight, so a wait across it ends on time.
    uint32_t elapsed = TimeSince(start, ReadTime(p));
    if (elapsed >= p.state.FrameDelay) return;
    uint32_t left = p.state.FrameDelay - std::max(elapsed, given);
    if (left > WAIT_MARGIN_UNITS) {
      WaitTimeUnits(p, left - WAIT_MARGIN_UNITS);
      given = std::max(elapsed, given) + left - WAIT_MARGIN_UNITS;
    }
  }
}

// Pulls every block of the file into the store, ignoring failures.
void fetchWholeFile(Player& p) {
  for (uint16_t b = 0; b < p.state.FileBlockCount; ++b) {
    machine::FarPtr bytes;
    uint16_t size;
    GetBlock(p, p.state.CurrentFile, b, bytes, size);
  }
  ClearError(p);
}

enum class PassOutcome { Played, Escaped, OutOfData };

// One pass: `frames` frame records from the read position.
PassOutcome playPass(Player& p, uint16_t frames, uint16_t& record) {
  PlayerState& s = p.state;
  while (frames != 0) {
    // A file that ends before its frames do ends play.
    if (!ReadFrameHeader(p)) return PassOutcome::OutOfData;
    ++record;
    if (FrameField(s, FrameHeaderLayout::magic) == FRAME_MAGIC) {
      uint32_t start = ReadTime(p);
      if (FrameField(s, FrameHeaderLayout::chunk_count) != 0) DecodeFrameChunks(p);
      markFrame(p, record);
      waitForDeadline(p, start);
    } else {
      markFrame(p, record);  // a record of 16 bytes that shows nothing and takes no time
    }
    if (handleKey(p) == KeyOutcome::Escape) return PassOutcome::Escaped;
    if (!s.LoopPointSaved) {
      s.LoopPointBlock = uint16_t(s.WindowBlock - 1);
      s.LoopPointPos = s.WindowPos;
      ++frames;
      s.LoopPointSaved = 1;
      fetchWholeFile(p);
    }
    --frames;
  }
  return PassOutcome::Played;
}

}  // namespace

uint16_t PlaybackLoop(Player& p) {
  PlayerState& s = p.state;
  uint16_t result = 0;
  uint16_t record = 0;
  for (;;) {
    uint16_t frames = HeaderField(s, AnimHeaderLayout::frames);
    if (s.LoopCount == 1 && frames > 1) --frames;  // the last pass leaves out the ring frame
    s.CentreOffsetX = uint16_t((640 - HeaderField(s, AnimHeaderLayout::width)) / 2);
    s.CentreOffsetY = uint16_t((480 - HeaderField(s, AnimHeaderLayout::height)) / 2);
    // With no frames nothing would ever poll the keyboard, so play ends.
    if (frames == 0) break;
    PassOutcome pass = playPass(p, frames, record);
    if (pass == PassOutcome::Escaped) result = PLAY_ESCAPED;
    if (pass != PassOutcome::Played) break;
    if (s.LoopCount != 1) {
      s.WindowBlock = s.LoopPointBlock;
      LoadWindow(p);
      s.WindowPos = s.LoopPointPos;
      record = 1;  // the loop point is the start of the second record
    }
    if (s.LoopCount != 0 && --s.LoopCount == 0) break;
  }
  if (!s.StayInGraphics) RestoreTextMode(p);
  return result;
}

}  // namespace play
