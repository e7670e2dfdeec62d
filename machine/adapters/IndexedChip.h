#pragma once
// A chip whose extension registers all sit behind one index/data port pair,
// with a read-only memory flag and one bank register among them (ATI, Oak).
#include "machine/adapters/Adapter.h"
#include "machine/adapters/ExtensionRegisters.h"

namespace machine {

class IndexedChip : public Adapter {
 public:
  struct Layout {
    uint16_t indexPort;
    uint8_t indexBits;                   // what the index port keeps of a write
    uint8_t indexSignature;              // bits the index port reads back besides the index
    uint8_t memoryRegister, memoryFlag;  // the flag is set with 512 KB or more
    uint8_t bankRegister;
  };

  IndexedChip(unsigned vramKb, const char* maker, Layout layout)
      : Adapter(vramKb, maker), layout_(layout), ext_(layout.indexPort, layout.indexBits) {}

  bool in(Vga&, uint16_t port, uint8_t& value) override {
    if (!ext_.decodes(port)) return false;
    value = ext_.isIndex(port) ? uint8_t(layout_.indexSignature | ext_.index()) : read(ext_.index());
    return true;
  }

  bool out(Vga& vga, uint16_t port, uint8_t value) override {
    if (!ext_.decodes(port)) return false;
    if (ext_.write(port, value) && ext_.index() == layout_.bankRegister) mapBank(vga, value);
    return true;
  }

  void modeReset(Vga& vga) override {
    ext_[layout_.bankRegister] = 0;
    mapBank(vga, 0);
  }

 protected:
  // Moves the window as the bank register's value says.
  virtual void mapBank(Vga& vga, uint8_t bankRegister) = 0;

 private:
  uint8_t read(uint8_t index) const {
    if (index != layout_.memoryRegister) return ext_[index];
    return uint8_t((ext_[index] & ~layout_.memoryFlag) | (atLeast512K() ? layout_.memoryFlag : 0));
  }

  Layout layout_;
  IndexedRegisters ext_;
};

}  // namespace machine
