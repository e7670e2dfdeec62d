/*
 * Answers the VGA's ports and keeps the display memory behind them. A port access goes first to
 * the installed chip if it decodes ports, then to the core, which keeps indexed registers in the
 * files and hands colours to the DAC. Windows are raw pointers, so writes through them are not
 * seen one by one; the whole write window is marked as written instead. The text buffer is a copy
 * in machine memory, exchanged with display memory when the write bank moves in text mode. Retrace
 * is worked out from the clock.
 */
#include "machine/Vga.h"

#include <cstring>
#include <utility>

#include "machine/Clock.h"
#include "machine/Host.h"

namespace machine {

namespace {
constexpr uint16_t ATTRIBUTE_PORT = 0x3C0, ATTRIBUTE_READ = 0x3C1, MISC_WRITE = 0x3C2;
constexpr uint16_t SEQ_INDEX = 0x3C4, SEQ_DATA = 0x3C5;
constexpr uint16_t DAC_MASK = 0x3C6, DAC_READ_INDEX = 0x3C7, DAC_WRITE_INDEX = 0x3C8, DAC_DATA = 0x3C9;
constexpr uint16_t MISC_READ = 0x3CC;
constexpr uint16_t GFX_INDEX = 0x3CE, GFX_DATA = 0x3CF;
constexpr uint16_t CRTC_INDEX_MONO = 0x3B4, CRTC_DATA_MONO = 0x3B5, STATUS_MONO = 0x3BA;
constexpr uint16_t CRTC_INDEX = 0x3D4, CRTC_DATA = 0x3D5, STATUS = 0x3DA;
constexpr uint32_t TEXT_COLOUR = 0xB8000, TEXT_MONO = 0xB0000;
constexpr uint32_t TEXT_WINDOW = 0x8000;
}  // namespace

// The 4096 alignment has to match the one in Free, because aligned storage must be released with
// the alignment it was allocated with. The ports are mapped last, once both windows point at valid
// memory.
Vga::Vga(Memory& memory, IoBus& io, Clock& clock, unsigned vramKb)
    : memory_(memory),
      clock_(clock),
      vramSize_(vramKb * 1024u),
      written_(vramSize_),
      openBus_(new uint8_t[WINDOW_SIZE]),
      sink_(new uint8_t[WINDOW_SIZE]) {
  // A window's worth of slack past the end keeps every window pointer valid for 64 KB.
  storage_.reset(static_cast<uint8_t*>(::operator new[](vramSize_ + WINDOW_SIZE, std::align_val_t(4096))));
  vram_ = storage_.get();
  std::memset(vram_, 0, vramSize_ + WINDOW_SIZE);
  std::memset(openBus_.get(), 0xFF, WINDOW_SIZE);
  remapWindows();
  io.map(0x3B0, 0x3DF, this);
}

Vga::~Vga() = default;

void Vga::setWindowOffsets(uint32_t readOffset, uint32_t writeOffset) {
  readOffset_ = readOffset;
  writeOffset_ = writeOffset;
  remapWindows();
  moveTextWindow(writeOffset);
}

void Vga::moveTextWindow(uint32_t to) {
  // The text buffer lives in machine memory; display memory keeps what the
  // window showed before, so a bank switch and back restores it exactly.
  // In graphics modes only the place is noted: the next text mode set clears it.
  if (to == textWindowOffset_) return;
  if (!graphics_) {
    uint8_t* text = memory_.span(textMode_ == 7 ? TEXT_MONO : TEXT_COLOUR, TEXT_WINDOW).data();
    // The old bank must be saved before the new one is loaded, as both use the same buffer. Moving
    // from 0 to 10000h in colour text copies 32 KB from B8000 to offset 0, then 32 KB from offset
    // 10000h to B8000. A bank past the end has nowhere to be saved, so its text is lost.
    if (textWindowOffset_ < vramSize_) {
      std::memcpy(vram_ + textWindowOffset_, text, TEXT_WINDOW);
      written_.mark(textWindowOffset_, TEXT_WINDOW);
    }
    if (to < vramSize_)
      std::memcpy(text, vram_ + to, TEXT_WINDOW);
    else
      std::memset(text, 0xFF, TEXT_WINDOW);
  }
  textWindowOffset_ = to;
}

uint16_t Vga::standardCount(VgaRegisterFile file) {
  switch (file) {
    case VgaRegisterFile::Sequencer: return 5;
    case VgaRegisterFile::Graphics: return 9;
    case VgaRegisterFile::Crtc: return 0x19;
    case VgaRegisterFile::Attribute: return 0x15;
  }
  return 0;
}

// With 512 KB, an offset of 7F000h shows the last 4 KB and then 60 KB of slack, while 80000h gets
// the open bus for reads and the sink for writes. Must run after each change of offset, or the
// pointers go stale.
void Vga::remapWindows() {
  // A window that starts past the end of display memory shows nothing; one
  // that runs over the end sees the slack, which no frame reaches.
  writeWindow_ = writeOffset_ < vramSize_ ? vram_ + writeOffset_ : sink_.get();
  readWindow_ = readOffset_ < vramSize_ ? vram_ + readOffset_ : openBus_.get();
  markWriteWindow();
}

void Vga::markWriteWindow() { written_.mark(writeOffset_, WINDOW_SIZE); }

void Vga::clearWritten() {
  written_.clear();
  // Later writes through the window pointer leave no trace of their own, so its pages have to be
  // marked again at once.
  markWriteWindow();
}

// Copies no text: it only selects which buffer cells() and moveTextWindow() use from now on.
void Vga::setTextMode(uint8_t mode) {
  textMode_ = mode;
  graphics_ = false;
}

const uint16_t* Vga::cells() const {
  uint32_t at = textMode_ == 7 ? TEXT_MONO : TEXT_COLOUR;
  return reinterpret_cast<const uint16_t*>(std::as_const(memory_).data() + at);
}

int Vga::cursorCell() const {
  constexpr uint8_t CURSOR_START = 0x0A, CURSOR_HIGH = 0x0E, CURSOR_LOW = 0x0F, CURSOR_OFF = 0x20;
  const auto& crtc = files_[size_t(VgaRegisterFile::Crtc)];
  if (graphics_ || (crtc[CURSOR_START] & CURSOR_OFF)) return -1;
  // 07h and CFh give 1999, the last cell; 07h and D0h give 2000, which is off the screen.
  int cell = crtc[CURSOR_HIGH] << 8 | crtc[CURSOR_LOW];
  return cell < COLUMNS * ROWS ? cell : -1;
}

bool Vga::inRetrace() {
  int64_t now = clock_.now();
  // The retrace is the first 64,000 ns of each frame of 14,285,714 ns.
  return now % FRAME_NANOS < RETRACE_NANOS;
}

void Vga::showRetrace() {
  int64_t number = clock_.now() / FRAME_NANOS;
  if (number == shownRetrace_) return;
  // Noted before the host is called, so further status reads in the same frame do not present it
  // again.
  shownRetrace_ = number;
  retraceHost_->present(*this);
}

uint8_t Vga::in(uint16_t port) {
  // chipPorts_ is set only together with a chip that is not null, so the chip needs no check on
  // this path.
  if (chipPorts_) return inThroughChip(port);
  return coreIn(port);
}

// Out of line, as are the read and write of an indexed register: what they
// hand the chip lives in their own frames, not in that of every access.
uint8_t Vga::inThroughChip(uint16_t port) {
  uint8_t value = 0xFF;
  if (chipset_->in(*this, port, value)) return value;
  return coreIn(port);
}

uint8_t Vga::readIndexed(VgaRegisterFile file) {
  uint8_t i = indexes_[size_t(file)];
  // The chip is offered the stored byte and may replace it. Without its answer, CRTC index 18h
  // reads back as stored and 19h reads FFh.
  uint8_t v = files_[size_t(file)][i];
  bool answered = chipset_ && chipset_->readRegister(*this, file, i, v);
  return answered || i < standardCount(file) ? v : uint8_t(0xFF);
}

void Vga::writeIndexed(VgaRegisterFile file, uint8_t value) {
  uint8_t i = indexes_[size_t(file)];
  // Stored before the chip is told, so the chip finds the new value in the file and can still
  // change it there. Indexes past the standard ones are stored too.
  files_[size_t(file)][i] = value;
  if (chipset_) chipset_->registerWritten(*this, file, i, value);
}

uint8_t Vga::coreIn(uint16_t port) {
  switch (port) {
    case ATTRIBUTE_PORT: return indexes_[size_t(VgaRegisterFile::Attribute)];
    case ATTRIBUTE_READ: return readIndexed(VgaRegisterFile::Attribute);
    case SEQ_INDEX: return indexes_[size_t(VgaRegisterFile::Sequencer)];
    case SEQ_DATA: return readIndexed(VgaRegisterFile::Sequencer);
    case GFX_INDEX: return indexes_[size_t(VgaRegisterFile::Graphics)];
    case GFX_DATA: return readIndexed(VgaRegisterFile::Graphics);
    case CRTC_INDEX:
    case CRTC_INDEX_MONO: return indexes_[size_t(VgaRegisterFile::Crtc)];
    case CRTC_DATA:
    case CRTC_DATA_MONO: return readIndexed(VgaRegisterFile::Crtc);
    case MISC_READ: return misc_;
    case DAC_MASK: return dac_.mask();
    case DAC_READ_INDEX: return dac_.state();
    case DAC_WRITE_INDEX: return dac_.writeIndex();
    case DAC_DATA: return dac_.read();
    case STATUS:
    case STATUS_MONO: {
      // Reading the status makes the next write to 3C0h an index again, whatever half of the pair
      // came last.
      attributeFlip_ = false;
      bool retrace = inRetrace();
      if (retrace && retraceHost_) showRetrace();
      // Bits 0 and 3 change together: 09h during retrace, 00h outside it.
      return uint8_t((retrace ? 0x08 : 0x00) | (retrace ? 0x01 : 0x00));
    }
    default: return 0xFF;
  }
}

void Vga::out(uint16_t port, uint8_t value) {
  // A write the chip takes leaves the core's own state untouched, the attribute flip-flop
  // included.
  if (chipPorts_ && chipset_->out(*this, port, value)) return;
  auto store = [this, value](VgaRegisterFile file) { writeIndexed(file, value); };
  switch (port) {
    case ATTRIBUTE_PORT:
      // Index and data share this port and alternate, so each write the core handles turns the
      // flip-flop over.
      if (!attributeFlip_)
        indexes_[size_t(VgaRegisterFile::Attribute)] = value & 0x3F;
      else
        store(VgaRegisterFile::Attribute);
      attributeFlip_ = !attributeFlip_;
      break;
    case MISC_WRITE:
      misc_ = value;
      if (chipset_) chipset_->miscWritten(*this, value);
      break;
    case SEQ_INDEX: indexes_[size_t(VgaRegisterFile::Sequencer)] = value; break;
    case SEQ_DATA: store(VgaRegisterFile::Sequencer); break;
    case GFX_INDEX: indexes_[size_t(VgaRegisterFile::Graphics)] = value; break;
    case GFX_DATA: store(VgaRegisterFile::Graphics); break;
    case CRTC_INDEX:
    case CRTC_INDEX_MONO: indexes_[size_t(VgaRegisterFile::Crtc)] = value; break;
    case CRTC_DATA:
    case CRTC_DATA_MONO: store(VgaRegisterFile::Crtc); break;
    case DAC_MASK: dac_.setMask(value); break;
    case DAC_READ_INDEX: dac_.setReadIndex(value); break;
    case DAC_WRITE_INDEX: dac_.setWriteIndex(value); break;
    case DAC_DATA: dac_.write(value); break;
    default: break;
  }
}

void Vga::outString(uint16_t port, std::span<const uint8_t> bytes) {
  if (port != DAC_DATA) {
    PortDevice::outString(port, bytes);
    return;
  }
  // A DAC load, the most common string: the chip still sees each byte first.
  Chipset* chip = chipPorts_ ? chipset_ : nullptr;
  Dac& dac = dac_;
  // The chip may take some bytes and decline others; only the declined ones reach the DAC.
  for (uint8_t value : bytes)
    if (!chip || !chip->out(*this, port, value)) dac.write(value);
}

void Vga::loadDac(uint8_t first, std::span<const uint8_t> bytes) {
  Dac& dac = dac_;
  // The index is set even when there are no bytes to load.
  dac.setWriteIndex(first);
  for (uint8_t value : bytes) dac.write(value);
}

}  // namespace machine
