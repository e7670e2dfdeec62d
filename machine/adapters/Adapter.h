#pragma once
// One installed display adapter: a chip's registers, seen through the VGA
// core's Chipset hooks, its video ROM at C000 and its BIOS's own INT 10h
// functions. Each family lives in its own file and keeps a raw copy of its
// registers; one function per chip turns them into the window's offsets.
#include <cstdint>
#include <memory>
#include <vector>

#include "machine/Memory.h"
#include "machine/Registers.h"
#include "machine/Vga.h"

namespace machine {

class Machine;
class VideoBios;

struct PortRange {
  uint16_t first, last;
};

class Adapter : public Chipset {
 public:
  // `maker` is the name the ROM carries in its copyright area.
  explicit Adapter(unsigned vramKb, const char* maker = "IBM COMPATIBLE VGA") : vramKb_(vramKb), maker_(maker) {}

  unsigned vramKb() const { return vramKb_; }

  // Ports outside the VGA's own range (3B0h-3DFh) that the chip decodes.
  virtual std::vector<PortRange> extraPorts() const { return {}; }
  // Puts the ROM header and maker's name at C000, then the chip's own ROM
  // bytes and anything else the board brings (a VESA window function). The
  // ROM area is blank when this is called.
  virtual void install(Machine& machine);
  // INT 10h functions the chip's BIOS answers itself, mode sets in its own
  // numbering among them. True when handled; the standard BIOS does the rest.
  virtual bool bios(VideoBios& bios, Registers& r);
  // What every BIOS mode set does to the chip's own registers: the window
  // back at bank 0, extensions as the BIOS leaves them.
  virtual void modeReset(Vga&) {}
  // The hooks the VGA core calls for this board's registers.
  virtual Chipset& registers() { return *this; }

  // A copy of the board's own registers, and those put back from a copy of
  // a board of the same kind: for a machine brought back to a state it kept.
  // Every board the factory builds has them (BoardCopy); another gives null.
  virtual std::unique_ptr<Adapter> clone() const { return nullptr; }
  virtual void restore(const Adapter& /*kept*/) {}

 protected:
  // The chip's 640x480x256 mode number for a standard mode set (AH=00h);
  // 0 when it has none in that form.
  virtual uint8_t graphicsMode() const { return 0; }
  bool atLeast512K() const { return vramKb_ >= 512; }
  // Display memory in 256 KB units, as several BIOSes report it.
  uint8_t quarterMegabytes() const { return uint8_t(vramKb_ / 256); }
  // Writes `text` into the ROM at C000:offset.
  static void romText(Machine& machine, uint16_t offset, const char* text);

 private:
  unsigned vramKb_;
  const char* maker_;
};

// A board whose BIOS adds functions on top of another chip's registers (an
// Everex BIOS on a Trident chip, a VESA BIOS on any chip). Everything the
// layer does not answer reaches the chip. A layer has no registers of its
// own (its hooks are final): the VGA core calls the chip's hooks directly,
// without a hop through the layer at every port access.
class AdapterLayer : public Adapter {
 public:
  AdapterLayer(unsigned vramKb, std::unique_ptr<Adapter> chip) : Adapter(vramKb), chip_(std::move(chip)) {}
  // The chip is copied with the layer, and put back in place (the machine's
  // far calls keep pointing at the same objects).
  AdapterLayer(const AdapterLayer& other) : Adapter(other), chip_(other.chip_ ? other.chip_->clone() : nullptr) {}
  AdapterLayer& operator=(const AdapterLayer& other) {
    Adapter::operator=(other);
    if (chip_ && other.chip_) chip_->restore(*other.chip_);
    return *this;
  }

  bool in(Vga& vga, uint16_t port, uint8_t& value) final { return chip_ && chip_->in(vga, port, value); }
  bool out(Vga& vga, uint16_t port, uint8_t value) final { return chip_ && chip_->out(vga, port, value); }
  bool answersPorts() const final { return chip_ && chip_->answersPorts(); }
  bool readRegister(Vga& vga, VgaRegisterFile file, uint8_t index, uint8_t& value) final {
    return chip_ && chip_->readRegister(vga, file, index, value);
  }
  void registerWritten(Vga& vga, VgaRegisterFile file, uint8_t index, uint8_t value) final {
    if (chip_) chip_->registerWritten(vga, file, index, value);
  }
  void miscWritten(Vga& vga, uint8_t value) final {
    if (chip_) chip_->miscWritten(vga, value);
  }
  Chipset& registers() final { return chip_ ? chip_->registers() : *this; }
  std::vector<PortRange> extraPorts() const override { return chip_ ? chip_->extraPorts() : std::vector<PortRange>{}; }
  void install(Machine& machine) override;
  bool bios(VideoBios& bios, Registers& r) override { return chip_ && chip_->bios(bios, r); }
  void modeReset(Vga& vga) override {
    if (chip_) chip_->modeReset(vga);
  }

 private:
  std::unique_ptr<Adapter> chip_;
};

// The copy and restore of a board kind `Self` (derived from `Base`), from
// its own copy constructor and assignment.
template <class Self, class Base = Adapter>
class BoardCopy : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Adapter> clone() const override { return std::make_unique<Self>(static_cast<const Self&>(*this)); }
  void restore(const Adapter& kept) override { static_cast<Self&>(*this) = dynamic_cast<const Self&>(kept); }
};

}  // namespace machine
