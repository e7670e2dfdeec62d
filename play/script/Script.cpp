#include "play/script/Script.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "machine/Machine.h"
#include "play/core/Errors.h"
#include "play/core/Memory.h"
#include "play/decode/Palette.h"
#include "play/decode/ScreenDecoders.h"
#include "play/script/Pointer.h"
#include "play/script/Routines.h"
#include "play/script/ScriptTexts.h"
#include "play/store/BlockStore.h"
#include "play/video/Adapter.h"

namespace play {

namespace {

enum : uint8_t {
  OP_PLAY = 0x01, OP_KEYS = 0x02, OP_SPEED = 0x03, OP_REMAP = 0xF5, OP_FADE = 0xF6, OP_SHAPE = 0xF7,
  OP_REGIONS = 0xF8, OP_AREA = 0xF9, OP_JUMP = 0xFA, OP_ROUTINE = 0xFB, OP_LOOPS = 0xFC, OP_CLEAR = 0xFD,
  OP_END = 0xFE,
};

// A script that runs this many instructions without a wait or a play is
// spinning: the machine is told, so Ctrl-Break and the idle limit reach it.
// A play, a routine's call, a fade (15 retraces of waiting) and a remap (a
// search of the whole palette per colour) count as many: each is long work,
// and a play may nest a script that plays again.
constexpr uint32_t SPIN_INSTRUCTIONS = 4096;

// Names that begin so are played only from 6 August 1991 on.
constexpr char DATED_PREFIX[] = "ostrel";
constexpr size_t DATED_PREFIX_LENGTH = sizeof DATED_PREFIX - 1;

bool heldBackByDate(Player& p, const std::string& name) {
  if (name.compare(0, DATED_PREFIX_LENGTH, DATED_PREFIX) != 0) return false;
  machine::DosDate d = p.machine.dos.date();
  return d.year < 1992 && (d.month < 8 || (d.month == 8 && d.day < 6));
}

// Instruction 01h after its code byte.
uint16_t PlayByName(Player& p, const ScriptImage& image) {
  PlayerState& s = p.state;
  HidePointer(p);
  uint32_t next = 0;
  std::string name = image.text(s.script.Position, next);
  s.script.Position = uint16_t(next);
  uint16_t result = 0;
  if (!heldBackByDate(p, name)) {
    uint16_t file = 0, blocks = 0;
    if (MapFile(p, name.c_str(), file, blocks)) {
      s.CurrentFile = file;
      s.FileBlockCount = blocks;
      s.script.Drawn = 0;
      p.playingName = name;
      result = p.playFile ? p.playFile(p) : 0;
      ReleaseAllBlocks(p);
      p.machine.spin();
    } else {
      PrintError(p, name.c_str());
      p.machine.spin();
    }
  } else {
    p.machine.spin();
  }
  if (result == SCRIPT_ESCAPED) return result;
  s.script.Drawn = 0;
  TrackPointer(p, image);
  s.LoopCount = 1;
  s.SpeedGiven = 0;
  return result;
}

void SetArea(Player& p, const ScriptImage& image) {
  ScriptState& sc = p.state.script;
  uint32_t at = uint32_t(sc.Position) + 1;
  uint16_t left = image.word(at), top = image.word(at + 2), right = image.word(at + 4), bottom = image.word(at + 6);
  sc.Position = uint16_t(at + 8);
  ForgetPointer(p);
  sc.LeftLimit = left;
  sc.TopLimit = top;
  sc.RightLimit = uint16_t(right - POINTER_SIZE);
  sc.BottomLimit = uint16_t(bottom - POINTER_SIZE);
  sc.PointerOn = 1;
}

void EndOfScript(Player& p) {
  if (!p.state.script.SavedStayInGraphics) RestoreTextMode(p);
}

void ReportFault(Player& p, const std::string& name, const ScriptFault& fault) {
  char where[24];
  std::snprintf(where, sizeof where, " offset %u", unsigned(fault.offset));
  std::string context = name + where;
  ReportError(p, fault.text);
  PrintError(p, context.c_str());
}

uint16_t EndOnFault(Player& p, const std::string& name, const ScriptFault& fault) {
  ReportFault(p, name, fault);
  EndOfScript(p);
  return SCRIPT_ENDED;
}

}  // namespace

uint16_t RunScript(Player& p) {
  PlayerState& s = p.state;
  ScriptState& sc = s.script;
  ScriptImage image(p);
  const std::string name = p.playingName;
  uint32_t sinceSpin = 0;
  try {
    for (;;) {
      if (++sinceSpin == SPIN_INSTRUCTIONS) {
        sinceSpin = 0;
        p.machine.spin();
      }
      uint32_t at = sc.Position;
      // Running off the image's end is how a script without an end code
      // stops: met here, it ends as the fault would, without the unwinding.
      if (at >= image.size()) return EndOnFault(p, name, ScriptFault{at, TEXT_OUTSIDE_IMAGE});
      uint8_t code = image.byteWithin(at);
      sc.Position = uint16_t(at + 1);
      switch (code) {
        case OP_PLAY:
          if (PlayByName(p, image) == SCRIPT_ESCAPED) {
            EndOfScript(p);
            return SCRIPT_ESCAPED;
          }
          break;
        case OP_KEYS:
        case OP_REGIONS: WaitForChoice(p, image, at); break;
        case OP_SPEED:
          s.SpeedValue = uint8_t(2 * image.byte(sc.Position));
          s.SpeedGiven = 1;
          ++sc.Position;
          break;
        case OP_REMAP:
          ++sc.Position;
          RemapPointerImages(p, image);
          p.machine.spin();
          break;
        case OP_FADE:
          ++sc.Position;
          FadeOut(p);
          p.machine.spin();
          break;
        case OP_SHAPE: {
          uint16_t shape = image.word(uint32_t(sc.Position) + 1);
          sc.Position = uint16_t(sc.Position + 3);
          ForgetPointer(p);
          sc.DefaultShape = sc.CurrentShape = shape;
          break;
        }
        case OP_AREA: SetArea(p, image); break;
        case OP_JUMP: sc.Position = image.word(sc.Position); break;
        case OP_ROUTINE:
          CallScriptRoutine(p, image);
          p.machine.spin();
          // A routine's own play leaves the options as that play left them.
          s.LoopCount = 1;
          s.SpeedGiven = 0;
          break;
        case OP_LOOPS:
          s.LoopCount = image.byte(sc.Position);
          ++sc.Position;
          break;
        case OP_CLEAR:
          ForgetPointer(p);
          FillBlack(p);  // cut at the screen's edges, whatever the header copy says
          break;
        case OP_END: EndOfScript(p); return SCRIPT_ENDED;
        default: {
          // Unknown codes, 00h among them, are skipped a byte at a time; the
          // zeros after a zero (an image's unused end) are passed at once,
          // each still an instruction toward the next spin.
          if (code != 0) break;
          uint32_t zeros = image.zerosFrom(sc.Position, SPIN_INSTRUCTIONS - 1 - sinceSpin);
          sc.Position = uint16_t(sc.Position + zeros);
          sinceSpin += zeros;
          break;
        }
      }
    }
  } catch (const ScriptFault& fault) {
    return EndOnFault(p, name, fault);
  }
}

uint16_t StartScript(Player& p) {
  PlayerState& s = p.state;
  ScriptState& sc = s.script;
  MemBlock image;
  bool room = p.scriptDepth < MOST_NESTED_SCRIPTS ? MemAlloc(p, SCRIPT_IMAGE_BYTES, image)
                                                  : DosCall(p, machine::DOS_NO_MEMORY);
  if (!room) {
    PrintError(p, p.playingName.c_str());
    return SCRIPT_ENDED;
  }
  // A routine may have bent the memory chain so that the block lies over the window.
  std::memmove(p.machine.memory.span(image.at.linear(), SCRIPT_IMAGE_BYTES).data(), p.fileWindow().data(),
               SCRIPT_IMAGE_BYTES);
  ReleaseAllBlocks(p);
  // A nested script runs on its own image; the outer one goes on where it was.
  ScriptState outer = sc;
  sc.ImageSegment = image.at.seg;
  sc.Position = SCRIPT_START;
  s.LoopCount = 1;
  sc.SavedStayInGraphics = s.StayInGraphics;
  s.StayInGraphics = 1;
  ++p.scriptDepth;
  uint16_t result = RunScript(p);
  --p.scriptDepth;
  sc.ImageSegment = outer.ImageSegment;
  sc.Position = outer.Position;
  sc.SavedStayInGraphics = outer.SavedStayInGraphics;
  MemFree(p, image.at);
  return result;
}

}  // namespace play
