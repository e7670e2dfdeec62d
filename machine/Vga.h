#pragma once
// The VGA core: display memory, the 64 KB window at A000, the standard
// index/data register files, the DAC and the input status register. It knows
// no Super VGA chip: the installed chip (machine/adapters) adds its registers
// through a Chipset and moves the window with setWindowOffsets.
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "machine/Dac.h"
#include "machine/IoBus.h"
#include "machine/Memory.h"
#include "machine/Screen.h"
#include "machine/WrittenPages.h"

namespace machine {

class Clock;
class Host;
class Vga;

enum class VgaRegisterFile { Sequencer, Graphics, Crtc, Attribute };

// The registers and BIOS functions a Super VGA chip adds to the core.
class Chipset {
 public:
  virtual ~Chipset() = default;
  // Ports the chip answers itself (extension ports, or standard ones it
  // changes). Return true when handled.
  virtual bool in(Vga&, uint16_t /*port*/, uint8_t& /*value*/) { return false; }
  virtual bool out(Vga&, uint16_t /*port*/, uint8_t /*value*/) { return false; }
  // False when in() and out() answer no port at all: the core then asks
  // them nothing (a fade reads the status port and writes the DAC's data
  // port thousands of times).
  virtual bool answersPorts() const { return true; }
  // An indexed register of a standard file. `value` comes in as the stored
  // byte; the chip returns true to answer with it (changed or not). An index
  // past the standard VGA's registers that the chip does not answer reads FFh.
  virtual bool readRegister(Vga&, VgaRegisterFile, uint8_t /*index*/, uint8_t& /*value*/) { return false; }
  virtual void registerWritten(Vga&, VgaRegisterFile, uint8_t /*index*/, uint8_t /*value*/) {}
  virtual void miscWritten(Vga&, uint8_t /*value*/) {}
};

class Vga : public PortDevice, public Screen {
 public:
  static constexpr uint32_t WINDOW_SIZE = 0x10000;
  static constexpr uint32_t FRAME_BYTES = 640 * 480;

  Vga(Memory& memory, IoBus& io, Clock& clock, unsigned vramKb);
  ~Vga() override;

  void setChipset(Chipset* chipset) {
    chipset_ = chipset;
    chipPorts_ = chipset && chipset->answersPorts();
  }

  // A program that waits on the retrace (a fade, for one) calls nothing the
  // host would show the screen from: given a host, the first status read
  // of each retrace shows it there, as a monitor would at that moment.
  void showEachRetraceOn(Host* host) { retraceHost_ = host; }

  // Display memory. Offsets past its end read back FFh and take no writes,
  // as on a board with less memory than the window covers.
  uint32_t vramSize() const { return vramSize_; }
  // All of it, writable: every page counts as written (pixels() reads).
  std::span<uint8_t> vram() {
    written_.markAll();
    return {vram_, vramSize_};
  }

  // The pages of display memory that may have been written since
  // clearWritten(): those behind the write window from the moment it is
  // mapped (what the processor or a decoder writes goes through it), and any
  // the core wrote itself. The clear keeps the window's current pages marked.
  const WrittenPages& written() const { return written_; }
  void clearWritten();

  // Which display-memory offsets the window at A000 shows, for reads and writes.
  // In text mode the text buffer at B800 is the same display memory seen
  // through the write bank: moving it brings that bank's bytes into view.
  void setWindowOffsets(uint32_t readOffset, uint32_t writeOffset);
  uint32_t readOffset() const { return readOffset_; }
  uint32_t writeOffset() const { return writeOffset_; }
  // The 64 KB the processor writes through the window; always 64 KB valid.
  uint8_t* writeWindow() { return writeWindow_; }
  const uint8_t* readWindow() const { return readWindow_; }

  // Processor accesses to A000:0000-FFFF, for code run by the x86 runner.
  uint8_t windowRead(uint16_t offset) const { return readWindow_[offset]; }
  void windowWrite(uint16_t offset, uint8_t value) { writeWindow_[offset] = value; }

  // The mode the BIOS set: text (3, or 7 monochrome) or 640x480 with 256 colours.
  void setGraphics(bool graphics) { graphics_ = graphics; }
  void setTextMode(uint8_t mode);
  uint8_t textMode() const override { return textMode_; }

  // Raw register files; chips keep their extension registers here too.
  // How many registers each file of a standard VGA has.
  static uint16_t standardCount(VgaRegisterFile file);
  uint8_t& reg(VgaRegisterFile file, uint8_t index) { return files_[size_t(file)][index]; }
  uint8_t index(VgaRegisterFile file) const { return indexes_[size_t(file)]; }
  uint8_t misc() const { return misc_; }
  void setMisc(uint8_t value) { misc_ = value; }

  // The DAC: 256 entries of 6-bit red, green and blue.
  std::span<const uint8_t, 768> palette() const { return dac_.entries(); }
  // The bytes as a program's load writes them to the DAC's ports: the write
  // index set to `first`, then each byte to the data port. No chip decodes
  // those ports, so this is the same without a port write per byte.
  void loadDac(uint8_t first, std::span<const uint8_t> bytes);
  uint64_t dacWrites() const { return dac_.writes(); }

  // Vertical retrace: 70 times a second of machine time.
  bool inRetrace();
  static constexpr int64_t FRAME_NANOS = 1'000'000'000 / 70;
  static constexpr int64_t RETRACE_NANOS = 64'000;

  uint8_t in(uint16_t port) override;
  void out(uint16_t port, uint8_t value) override;
  void outString(uint16_t port, std::span<const uint8_t> bytes) override;

  // Screen
  bool graphics() const override { return graphics_; }
  const uint8_t* pixels() const override { return vram_; }
  const uint8_t* dac() const override { return dac_.entries().data(); }
  const uint16_t* cells() const override;
  // From the CRTC's cursor location and cursor-off bit, as the BIOS set them.
  int cursorCell() const override;

 private:
  uint8_t coreIn(uint16_t port);
  [[gnu::noinline]] uint8_t inThroughChip(uint16_t port);
  [[gnu::noinline]] uint8_t readIndexed(VgaRegisterFile file);
  [[gnu::noinline]] void writeIndexed(VgaRegisterFile file, uint8_t value);
  void remapWindows();
  void showRetrace();
  void markWriteWindow();
  void moveTextWindow(uint32_t to);

  Memory& memory_;
  Clock& clock_;
  Chipset* chipset_ = nullptr;
  bool chipPorts_ = false;  // whether the chip answers any port itself
  Host* retraceHost_ = nullptr;
  int64_t shownRetrace_ = -1;  // the number of the last retrace shown
  struct Free {
    void operator()(uint8_t* p) const { ::operator delete[](p, std::align_val_t(4096)); }
  };
  std::unique_ptr<uint8_t, Free> storage_;
  uint8_t* vram_;
  uint32_t vramSize_;
  WrittenPages written_;
  // Where the window shows memory past the end: FFh to read, a sink for writes.
  std::unique_ptr<uint8_t[]> openBus_, sink_;
  uint32_t readOffset_ = 0, writeOffset_ = 0;
  uint32_t textWindowOffset_ = 0;  // the display memory behind B800 in text mode
  uint8_t* writeWindow_;
  const uint8_t* readWindow_;

  bool graphics_ = false;
  uint8_t textMode_ = 3;
  std::array<std::array<uint8_t, 256>, 4> files_{};
  std::array<uint8_t, 4> indexes_{};
  bool attributeFlip_ = false;
  uint8_t misc_ = 0x67;

  Dac dac_;
};

}  // namespace machine
