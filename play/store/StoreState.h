#pragma once
// The block store's, expanded memory's and swap file's bookkeeping in the
// player's state record.
#include <cstdint>

namespace play {

struct StoreState {
  uint16_t DescriptorTableSegment;  // 0 until InitBlockStore has run
  uint16_t Reserved;
};

}  // namespace play
