/*
 * Builds the PC, lays out a program's environment and prefix in its memory, runs it and takes it
 * down again. run() creates the process, calls the program's entry and catches the ProcessEnded
 * exception that carries the exit status up through the program's frames; releaseProcess() then
 * gives back files, memory blocks and routines. Breaks come from the host: takeBreak() records the
 * kind in breakKind_, and run() copies it into its result. installAdapter() swaps the display
 * board, to which both the VGA and the video BIOS keep pointers.
 */
#include "machine/Machine.h"

#include <cstring>

#include "machine/ProcessEnded.h"
#include "machine/adapters/Adapters.h"

namespace machine {

namespace {

int64_t startTimeOfDay(Host& host, const MachineConfig& config) {
  if (config.startTimeOfDayNanos) return *config.startTimeOfDayNanos;
  if (config.time == TimeMode::Virtual) return int64_t(9) * 3600 * 1'000'000'000;
  return host.timeOfDayNanos();
}

// 640 KB is A000h paragraphs, exactly the video window; a larger setting such as 704 (B000h) is
// cut back to it.
Seg conventionalTop(unsigned kb) {
  unsigned paragraphs = kb * 64;
  return Seg(std::min<unsigned>(paragraphs, layout::VIDEO_WINDOW));
}

}  // namespace

// Members are built in the order the class declares them, so config, memory and clock are ready
// before the devices that take them.
Machine::Machine(Host& h, MachineConfig cfg)
    : host(h),
      config(std::move(cfg)),
      clock(host, config.time, startTimeOfDay(host, config)),
      io(&clock, config.portReadNanos),
      pit(clock),
      cpu(config.cpu),
      dosMemory(memory, layout::FIRST_MCB, conventionalTop(config.conventionalKb)),
      files(host),
      console(*this, config.screenConsole),
      ems(memory, config.emsKb, config.emsMajor, config.emsMinor),
      dos(*this),
      vga(memory, io, clock, config.vramKb),
      videoBios(*this),
      runner(*this) {
  files.setConsole(&console);
  if (config.time == TimeMode::Real) vga.showEachRetraceOn(&host);
  io.map(0x40, 0x40, &pit);
  io.map(0x43, 0x43, &pit);
  installVectors();
  // A name the host did not check gets the plain VGA, which no probe recognises.
  auto chosen = CreateAdapter(config.adapter, config.vramKb, config.vesaGranularityKb);
  installAdapter(chosen ? std::move(chosen) : CreateAdapter("none", config.vramKb, config.vesaGranularityKb));
  if (config.date) {
    dos.setStartDate(*config.date);
  } else {
    auto today = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
    dos.setStartDate(today);
  }
}

Machine::~Machine() = default;

void Machine::installVectors() {
  // CFh is IRET: every vector starts out pointing at it, so an interrupt nobody has hooked returns
  // at once.
  memory.write8(linearOf(layout::BIOS_ROM, layout::DUMMY_IRET), 0xCF);
  for (unsigned n = 0; n < 256; ++n)
    memory.writeFar(layout::INTERRUPT_TABLE + n * 4, FarPtr{layout::DUMMY_IRET, layout::BIOS_ROM});
  memory.write8(layout::PARENT_RESUME.linear(), 0xF4);  // the parent's code: nothing runs here
  if (config.emsKb > 0) ems.install(layout::EMS_DRIVER);
}

void Machine::registerNative(FarPtr at, std::function<FarPtr()> routine) { natives_[at.linear()] = std::move(routine); }

void Machine::registerFarCall(FarPtr at, std::function<void(Registers&)> routine) {
  farCalls_[at.linear()] = std::move(routine);
}

bool Machine::farCall(FarPtr at, Registers& r) {
  auto found = farCalls_.find(at.linear());
  if (found == farCalls_.end()) return false;
  found->second(r);
  return true;
}

void Machine::installAdapter(std::unique_ptr<Adapter> adapter) {
  static constexpr uint32_t VIDEO_ROM = 0xC0000, VIDEO_ROM_BYTES = 0x8000;
  if (adapter_)
    for (PortRange range : adapter_->extraPorts()) io.unmap(range.first, range.last);
  // The VGA and the video BIOS hold plain pointers to the old adapter's parts, so both let go
  // before the assignment below destroys it.
  vga.setChipset(nullptr);
  videoBios.setAdapter(nullptr);
  // Routines in the video ROM are the old board's firmware.
  std::erase_if(farCalls_, [](const auto& entry) {
    return entry.first >= VIDEO_ROM && entry.first < VIDEO_ROM + VIDEO_ROM_BYTES;
  });
  adapter_ = std::move(adapter);
  std::memset(memory.span(VIDEO_ROM, VIDEO_ROM_BYTES).data(), 0xFF, VIDEO_ROM_BYTES);
  adapter_->install(*this);
  for (PortRange range : adapter_->extraPorts()) io.map(range.first, range.last, &vga);
  vga.setChipset(&adapter_->registers());
  videoBios.setAdapter(adapter_.get());
  videoBios.setStandardMode(config.mono ? 7 : 3, true);
}

Process Machine::createProcess(const std::string& programPath, const std::string& commandTail) {
  // The environment: a few name=value strings, an empty one, a count of 1 and the program's path.
  static const char* const STRINGS[] = {"COMSPEC=C:\\COMMAND.COM", "PATH=C:\\"};
  std::string env;
  for (const char* s : STRINGS) env.append(s).push_back('\0');
  // The extra zero ends the list of strings; the 1 and 0 after it form the count word, low byte
  // first.
  env.push_back('\0');
  env.push_back('\1');
  env.push_back('\0');
  env.append(programPath).push_back('\0');
  // Rounds up to whole paragraphs: 50 bytes give (50 + 15) / 16 = 4, or 64 bytes.
  auto envBlock = dosMemory.allocate(uint16_t((env.size() + 15) / 16), DosMemory::OWNER_DOS);
  Process p;
  p.environment = envBlock.segment;
  std::memcpy(memory.span(linearOf(p.environment, 0), env.size()).data(), env.data(), env.size());

  // DOS gives a program the largest free block; it shrinks it itself.
  uint16_t largest = dosMemory.largestFree();
  auto block = dosMemory.allocate(largest, DosMemory::OWNER_DOS);
  p.psp = block.segment;
  uint32_t psp = linearOf(p.psp, 0);
  std::memset(memory.span(psp, 0x100).data(), 0, 0x100);
  memory.write16(psp, 0x20CD);  // INT 20h
  // The first segment past the block; run() subtracts the prefix's segment from it to learn how
  // many paragraphs the program got.
  memory.write16(psp + 0x02, Seg(p.psp + largest));
  memory.writeFar(psp + 0x0A, layout::PARENT_RESUME);
  memory.writeFar(psp + 0x0E, layout::PARENT_RESUME);
  memory.writeFar(psp + 0x12, layout::PARENT_RESUME);
  memory.write16(psp + 0x2C, p.environment);
  // Length byte, 126 characters and the closing 0Dh exactly fill 80h to FFh, so a longer tail is
  // cut to stay inside the prefix.
  size_t tail = std::min<size_t>(commandTail.size(), 126);
  memory.write8(psp + 0x80, uint8_t(tail));
  std::memcpy(memory.span(psp + 0x81, tail).data(), commandTail.data(), tail);
  memory.write8(uint32_t(psp + 0x81 + tail), 0x0D);
  // Blocks belong to the process from here on.
  memory.write16(linearOf(Seg(p.environment - 1), 1), p.psp);
  // The control block sits one paragraph below the memory it describes, with its owner at offset
  // 1; releaseProcess() finds the blocks by this value.
  memory.write16(linearOf(Seg(p.psp - 1), 1), p.psp);
  return p;
}

void Machine::releaseProcess() {
  files.closeAll();
  // Give back every block the process owned.
  Seg at = dosMemory.firstMcb();
  // The guard bounds the walk, since a program can overwrite the chain in memory and make it loop.
  for (int guard = 0; guard < 0x10000; ++guard) {
    uint32_t lin = linearOf(at, 0);
    uint8_t kind = memory.read8(lin);
    if (kind != 'M' && kind != 'Z') break;
    if (memory.read16(lin + 1) == process_.psp) memory.write16(lin + 1, DosMemory::OWNER_FREE);
    if (kind == 'Z') break;
    // The size excludes the control block itself: from 0080h with size 10h the next one is at
    // 0091h.
    at = Seg(at + 1 + memory.read16(lin + 3));
  }
  process_ = Process{};
  natives_.clear();
  runner.clearNatives();
}

ProcessEnd Machine::run(const std::string& programPath, const std::string& commandTail, uint16_t imageParagraphs,
                        const std::function<void(const Process&)>& entry) {
  process_ = createProcess(programPath, commandTail);
  if (uint32_t(memory.read16(linearOf(process_.psp, 2))) - process_.psp < imageParagraphs) {
    static constexpr char TOO_BIG[] = "Program too big to fit in memory\r\n";
    host.writeOutput(OutputStream::Stderr, std::span(reinterpret_cast<const uint8_t*>(TOO_BIG), sizeof TOO_BIG - 1));
    releaseProcess();
    return ProcessEnd{1, BreakKind::None, true};
  }
  // Cleared for each run, or a break that ended the last program would be reported for this one.
  breakKind_ = BreakKind::None;
  running_ = true;
  terminating_ = false;
  ProcessEnd end;
  try {
    entry(process_);
    dos.terminate(0);
  } catch (const ProcessEnded& e) {
    end.status = e.status;
  }
  end.breakKind = breakKind_;
  running_ = false;
  releaseProcess();
  return end;
}

void Machine::checkBreak() {
  if (takeBreak()) dos.terminate(0);
}

bool Machine::takeBreak() {
  // The host is asked only while a program can still be ended, so a request is not consumed
  // between programs or during termination.
  if (!running_ || terminating_) return false;
  BreakKind kind = host.pendingBreak();
  if (kind == BreakKind::None) return false;
  breakKind_ = kind;
  return true;
}

void Machine::breakNow(BreakKind kind) {
  breakKind_ = kind;
  dos.terminate(0);
}

void Machine::terminateInPlace(BreakKind kind) {
  if (!running_ || terminating_) return;
  breakKind_ = kind;
  dos.runTerminateHandlers();
}

void Machine::pollInput() {
  clock.charge(Clock::INPUT_POLL_COST);
  // Every poll is a chance for the host to show the screen as it now is.
  host.present(vga);
  host.pollInput(sink_, clock.now());
}

void Machine::spin() {
  clock.charge(Clock::SPIN_COST);
  pollInput();
  // idle() comes before the break check, so a break the host raises on noticing the wait takes
  // effect in this same call.
  host.idle(clock.now());
  checkBreak();
}

void Machine::deliver(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::Key: keyboard.push({event.ascii, event.scan}); break;
    case InputEvent::Kind::Mouse: mouse.moveTo(event.x, event.y, event.buttons); break;
    case InputEvent::Kind::Close: windowClosed_ = true; break;
  }
}

void Machine::mark(MarkEvent event, std::string_view detail) { host.mark(event, detail, vga); }

}  // namespace machine
