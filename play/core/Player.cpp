/*
 * Places the player's segments one after another above the process prefix and hands out spans over
 * fixed areas inside them.
 */
#include "play/core/Player.h"

#include <algorithm>

#include "machine/Machine.h"

namespace play {

// Each segment is computed from the one before, so the members must stay declared in this order,
// with state after dataSeg. A prefix at 1000h gives codeSeg 1010h, dataSeg 1110h and expandSeg
// 2110h.
Player::Player(machine::Machine& m, const machine::Process& p)
    : machine(m),
      process(p),
      codeSeg(machine::Seg(p.psp + ImageLayout::PSP_PARAS)),
      dataSeg(machine::Seg(codeSeg + ImageLayout::CODE_PARAS)),
      expandSeg(machine::Seg(dataSeg + ImageLayout::DATA_PARAS)),
      state(m.memory.view<PlayerState>(machine::linearOf(dataSeg, ImageLayout::STATE_OFFSET))) {}

std::span<uint8_t> Player::fileWindow() const {
  return machine.memory.span(machine::linearOf(dataSeg, ImageLayout::FILE_WINDOW_OFFSET), ImageLayout::FILE_WINDOW_BYTES);
}

std::span<uint8_t> Player::scratch() const {
  return machine.memory.span(machine::linearOf(dataSeg, ImageLayout::SCRATCH_OFFSET), ImageLayout::SCRATCH_BYTES);
}

std::span<uint8_t> Player::pointerBackground() const {
  return machine.memory.span(machine::linearOf(dataSeg, ImageLayout::POINTER_BACKGROUND_OFFSET),
                             ImageLayout::POINTER_BACKGROUND_BYTES);
}

// A request above EXPAND_BYTES is cut without an error, so the span can be shorter than asked.
std::span<uint8_t> Player::expandBuffer(uint32_t bytes) const {
  return machine.memory.span(machine::linearOf(expandSeg, 0), std::min(bytes, ImageLayout::EXPAND_BYTES));
}

}  // namespace play
