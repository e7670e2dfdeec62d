#include "play/core/Player.h"

#include "machine/Machine.h"

namespace play {

Player::Player(machine::Machine& m, const machine::Process& p)
    : machine(m),
      process(p),
      codeSeg(machine::Seg(p.psp + ImageLayout::PSP_PARAS)),
      dataSeg(machine::Seg(codeSeg + ImageLayout::CODE_PARAS)),
      expandSeg(machine::Seg(dataSeg + ImageLayout::DATA_PARAS)),
      state(m.memory.view<PlayerState>(machine::linearOf(dataSeg, ImageLayout::STATE_OFFSET))),
      fileWindow_(m.memory.span(machine::linearOf(dataSeg, ImageLayout::FILE_WINDOW_OFFSET),
                                ImageLayout::FILE_WINDOW_BYTES)),
      scratch_(m.memory.span(machine::linearOf(dataSeg, ImageLayout::SCRATCH_OFFSET), ImageLayout::SCRATCH_BYTES)),
      pointerBackground_(m.memory.span(machine::linearOf(dataSeg, ImageLayout::POINTER_BACKGROUND_OFFSET),
                                       ImageLayout::POINTER_BACKGROUND_BYTES)),
      expandBuffer_(m.memory.span(machine::linearOf(expandSeg, 0), ImageLayout::EXPAND_BYTES)) {}

}  // namespace play
