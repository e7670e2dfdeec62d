// A VGA with nothing added: its registers are the core's, its BIOS the
// standard one, and every extension register reads FFh.
#include "machine/Machine.h"
#include "machine/adapters/Adapters.h"

namespace machine {

namespace {

class PlainVga : public BoardCopy<PlainVga> {
 public:
  using BoardCopy::BoardCopy;
  bool answersPorts() const override { return false; }
};

}  // namespace

std::unique_ptr<Adapter> MakePlainVga(unsigned vramKb) { return std::make_unique<PlainVga>(vramKb); }

}  // namespace machine
