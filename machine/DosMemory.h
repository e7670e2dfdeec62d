#pragma once
// DOS's conventional-memory arena: a chain of 16-byte memory control blocks
// in machine memory ('M', or 'Z' for the last; owner; size in paragraphs), so
// a program that writes over a control block breaks the chain as under DOS.
#include <cstdint>

#include "machine/DosError.h"
#include "machine/Memory.h"

namespace machine {

class DosMemory {
 public:
  DosMemory(Memory& memory, Seg firstMcb, Seg top);

  struct Allocation {
    Seg segment = 0;       // first paragraph of the block (after its control block)
    uint16_t error = 0;    // 7, 8 or 9
    uint16_t largest = 0;  // with error 8: the most paragraphs that could be had
  };
  Allocation allocate(uint16_t paragraphs, uint16_t owner);
  uint16_t free(Seg block);
  Allocation resize(Seg block, uint16_t paragraphs);

  uint16_t largestFree();
  Seg top() const { return top_; }
  Seg firstMcb() const { return first_; }

  static constexpr uint16_t OWNER_FREE = 0;
  static constexpr uint16_t OWNER_DOS = 8;

 private:
  struct Mcb {
    uint8_t kind;
    uint16_t owner;
    uint16_t size;
  };
  bool readMcb(Seg at, Mcb& out) const;
  void writeMcb(Seg at, uint8_t kind, uint16_t owner, uint16_t size);
  // Joins the free blocks that follow a free one; false when the chain is broken.
  bool coalesce(Seg at);
  // Cuts a block down to `paragraphs`, giving the rest back as a free block.
  void split(Seg at, const Mcb& m, uint16_t paragraphs);

  Memory& memory_;
  Seg first_;
  Seg top_;
};

}  // namespace machine
