#pragma once
// Private to the machine: how the end of a program unwinds from the service
// call that ended it back to Machine::run. Programs never see or catch it.
#include <cstdint>

namespace machine {

struct ProcessEnded {
  uint8_t status;
};

}  // namespace machine
