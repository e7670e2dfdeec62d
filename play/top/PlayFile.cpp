#include "play/top/PlayFile.h"

#include <algorithm>
#include <cstring>

#include "play/core/Banner.h"
#include "play/core/Errors.h"
#include "play/decode/HeaderCopy.h"
#include "play/top/PlaybackLoop.h"
#include "play/core/Texts.h"
#include "play/core/Timer.h"
#include "play/decode/AnimFormat.h"
#include "play/decode/Window.h"
#include "play/script/Script.h"
#include "play/video/Adapter.h"

namespace play {

namespace {
// What PlayFile gives after one of its own errors: anything but FFFFh.
constexpr uint16_t PLAY_FAILED = 1;
}  // namespace

uint32_t StartDelay(uint16_t headerSpeedMs, bool speedGiven, uint16_t speedValue) {
  // In 32 bits: a header speed above 13981 ms does not fit 16 bits of TimeUnits.
  uint32_t baseMs = speedGiven ? uint32_t(speedValue) * 14 : headerSpeedMs;
  return MillisecondsToTimeUnits(baseMs);
}

uint16_t PlayFile(Player& p) {
  PlayerState& s = p.state;
  if (s.CurrentFile == 0) {
    PrintUsage(p);
    return 0;
  }
  s.WindowBlock = 0;
  s.LoopPointSaved = 0;
  LoadWindow(p);
  std::memcpy(s.HeaderCopy, p.fileWindow().data(), sizeof s.HeaderCopy);
  s.WindowPos = sizeof s.HeaderCopy;

  uint16_t type = HeaderField(s, AnimHeaderLayout::type);
  if (type == TYPE_SCRIPT) return StartScript(p);
  if (type != TYPE_ANIMATION) {
    ReportNow(p, TEXT_UNKNOWN_TYPE);
    return PLAY_FAILED;
  }

  s.StartDelay = StartDelay(HeaderField(s, AnimHeaderLayout::speed), s.SpeedGiven, s.SpeedValue);
  SetHeaderField(s, AnimHeaderLayout::speed, uint16_t(std::min<uint32_t>(s.StartDelay, 0xFFFF)));
  s.FrameDelay = s.StartDelay;
  s.WindowPos = parseAnimHeader(s.HeaderCopy).firstFramePosition();

  if (!s.DisplayReady) {
    s.DisplayReady = 1;  // one try a run, whatever comes of it
    if (!IdentifyAdapter(p)) {
      ReportNow(p, TEXT_NO_ADAPTER);
      return PLAY_FAILED;
    }
    if (!s.video.Has512K) {
      ReportNow(p, TEXT_NEED_512K);
      return PLAY_FAILED;
    }
    SetPlaybackMode(p);
  }
  return PlaybackLoop(p);
}

}  // namespace play
