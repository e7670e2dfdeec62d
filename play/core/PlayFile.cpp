/*
 * Turns a speed setting into timer units, and prints the usage text when CurrentFile is 0.
 */
#include "play/core/PlayFile.h"

#include "play/core/Banner.h"
#include "play/core/Timer.h"

namespace play {

uint32_t StartDelay(uint16_t headerSpeedMs, bool speedGiven, uint16_t speedValue) {
  // A given speed counts in steps of 14 ms and overrides the header: 5 gives 70 ms.
  uint32_t baseMs = speedGiven ? uint32_t(speedValue) * 14 : headerSpeedMs;
  return MillisecondsToTimeUnits(baseMs);
}

uint16_t PlayFile(Player& p) {
  if (p.state.CurrentFile == 0) {
    PrintUsage(p);
    return 0;
  }
  return 0;
}

}  // namespace play
