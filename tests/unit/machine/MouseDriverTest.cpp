// The mouse driver's function 3 as the programs poll it: the host may hand
// over a press and its release in one poll, and the press must still be seen.
#include <gtest/gtest.h>

#include <vector>

#include "machine/Machine.h"
#include "tests/support/FakeHost.h"

namespace {

using testing_support::FakeHost;

struct Case {
  const char* name;
  std::vector<uint8_t> buttonsInOnePoll;  // the states the host gives before the first reading
  std::vector<uint16_t> readings;         // what function 3 then reports, reading after reading
};

TEST(MouseDriver, APressIsReportedOnceEvenWhenReleasedBeforeTheReading) {
  const Case cases[] = {
      {"a left click within one poll", {1, 0}, {1, 0, 0}},
      {"a right click within one poll", {2, 0}, {2, 0}},
      {"a button held", {1}, {1, 1}},
      {"left released, right pressed and released", {1, 3, 2, 0}, {3, 0}},
      {"no button", {0}, {0, 0}},
  };
  for (const Case& c : cases) {
    FakeHost host;
    machine::Machine pc(host, machine::MachineConfig{});
    std::vector<uint16_t> got;
    pc.run("C:\\T.EXE", "", 16, [&](const machine::Process&) {
      for (uint8_t b : c.buttonsInOnePoll) host.events.push_back(FakeHost::mouseEvent(200, 100, b));
      for (size_t i = 0; i < c.readings.size(); ++i) got.push_back(pc.dos.mouseStatus().buttons);
    });
    EXPECT_EQ(got, c.readings) << c.name;
  }
}

}  // namespace
