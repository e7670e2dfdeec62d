#include "play/core/Player.h"

namespace play {

Player::Player(machine::Machine& m, const machine::Process& p)
    : machine(m),
      process(p),
      codeSeg(machine::Seg(p.psp + ImageLayout::PSP_PARAS)),
      dataSeg(machine::Seg(codeSeg + ImageLayout::CODE_PARAS)),
      expandSeg(machine::Seg(dataSeg + ImageLayout::DATA_PARAS)),
      state(m.memory.view<PlayerState>(machine::linearOf(dataSeg, ImageLayout::STATE_OFFSET))) {}

}  // namespace play
