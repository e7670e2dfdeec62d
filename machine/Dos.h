#pragma once
// The INT 21h, INT 1Ah and INT 33h services the programs use, as typed calls.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "machine/DosError.h"
#include "machine/Memory.h"
#include "machine/Registers.h"

namespace machine {

class Machine;

struct DosDate {
  uint16_t year;
  uint8_t month, day, weekday;  // weekday 0 = Sunday
};

class Dos {
 public:
  explicit Dos(Machine& machine);

  // 30h: the version, major in the low byte.
  uint16_t version() const { return 0x0005; }
  // 2Ah
  DosDate date();
  // 19h: 0 = A
  uint8_t currentDrive();
  // 06h with DL = FFh: a character if one is waiting. An extended key gives
  // 0 first and its scan code at the next call.
  bool pollCharacter(uint8_t& ch);
  // 08h: waits for a character, without echo. Ctrl-C ends the program as a
  // Ctrl-Break.
  uint8_t readCharacter();
  // 06h with DL below FFh, and 02h: one character to the console.
  void writeCharacter(uint8_t ch);
  // 09h: writes up to the "$".
  void printString(FarPtr text);
  // 35h, 25h
  FarPtr vector(uint8_t number);
  void setVector(uint8_t number, FarPtr handler);
  // 48h, 49h, 4Ah go to Machine::dosMemory; files to Machine::files.

  // 4Ch and every other ending: continues at the process's terminate address.
  [[noreturn]] void terminate(uint8_t status);
  // What terminate runs before the process unwinds: the handlers hooked at
  // the terminate address, once.
  void runTerminateHandlers();

  // INT 1Ah function 00h: ticks since midnight and the midnight-passed flag (cleared by the call).
  uint32_t readTicks(bool& midnight);
  // The tick count as a program reads it from the BIOS data area (0040:006Ch),
  // where the clock interrupt keeps it: no service call, so no polling pause.
  uint32_t biosDataTicks();
  // INT 15h function 86h: waits the given microseconds. The host keeps
  // showing the screen and taking input meanwhile.
  void biosWait(uint32_t microseconds);

  void setStartDate(std::chrono::sys_days day) { startDay_ = day; }

  // What DOS carries from one call to the next: the day last reported, a
  // key's pending second byte, when the clock and the mouse were last read.
  // Kept and put back with machine time, as one would be wrong without the other.
  struct Carried {
    uint64_t reportedDay;
    bool pendingScan;
    uint8_t scan;
    int64_t lastClockRead, lastHostPoll, lastMouseRead;
  };
  Carried carried() const {
    return {reportedDay_, pendingScan_, scan_, lastClockRead_, lastHostPoll_, lastMouseRead_};
  }
  void restore(const Carried& c) {
    reportedDay_ = c.reportedDay;
    pendingScan_ = c.pendingScan;
    scan_ = c.scan;
    lastClockRead_ = c.lastClockRead;
    lastHostPoll_ = c.lastHostPoll;
    lastMouseRead_ = c.lastMouseRead;
  }

  // INT 21h in register form, for code run by the x86 runner: the services
  // above and the file and memory calls, with DOS's registers, carry flag
  // and error codes. A function it does not know sets carry with AX = 1.
  void call(Registers& r);

  // INT 33h function 3: the buttons (bit 0 left, bit 1 right) and the
  // position, x in 0..639 and y in 0..239 (half rows in the 640x480 mode).
  // Each reading polls the host's input first.
  struct MouseStatus {
    uint16_t buttons, x, y;
  };
  MouseStatus mouseStatus();
  // INT 33h in register form: function 3 (BX buttons, CX x, DX y); the
  // driver's other functions leave every register as it was.
  void mouseCall(Registers& r);

 private:
  // Writes the count of `ticks` to the BIOS data area and returns it.
  uint32_t storeTicks(uint64_t ticks);

  Machine& m_;
  std::chrono::sys_days startDay_;
  uint64_t reportedDay_ = 0;
  bool pendingScan_ = false;
  uint8_t scan_ = 0;
  int64_t lastClockRead_ = -1;
  int64_t lastHostPoll_ = 0;
  int64_t lastMouseRead_ = -1;
};

}  // namespace machine
