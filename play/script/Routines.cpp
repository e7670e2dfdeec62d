#include "play/script/Routines.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

#include "machine/Machine.h"
#include "play/core/Errors.h"
#include "play/core/Memory.h"
#include "play/script/Pointer.h"
#include "play/script/ScriptTexts.h"
#include "play/store/FarBytes.h"
#include "play/store/RegisterForms.h"

namespace play {

namespace {

constexpr uint16_t SCRATCH_WORD = ImageLayout::SERVICE_TABLE_OFFSET + 2 * SERVICE_COUNT;
// A nested routine's stack starts this far below the outer routine's, past
// what the player's own near call would have pushed.
constexpr uint16_t NESTED_STACK_GAP = 16;

uint16_t serviceAddress(uint16_t number) {
  return uint16_t(ImageLayout::SERVICE_ROUTINES + number * ImageLayout::SERVICE_STEP);
}

void PlayFileService(Player& p, machine::Registers& r) {
  r.AX = p.playFile ? p.playFile(p) : 0;
  r.carry = false;
}

void MapFileService(Player& p, machine::Registers& r) {
  regs::MapFile(p, r);
  // The frames a routine's own play shows are named after what it mapped.
  if (!r.carry) p.playingName = ReadFarString(p.machine.memory, machine::FarPtr{r.SI, r.DS});
}

void MemAllocService(Player& p, machine::Registers& r) {
  MemBlock block;
  r.carry = !MemAlloc(p, r.CX, block);
  if (r.carry) return;
  r.ES = block.at.seg;
  r.DI = 0;
  r.AX = block.size;
}

void MemFreeService(Player& p, machine::Registers& r) {
  machine::FarPtr block{r.DI, r.ES};
  r.carry = !MemFree(p, block);
  r.ES = 0;
  r.DI = 0;
}

using Service = void (*)(Player&, machine::Registers&);
constexpr Service SERVICES[SERVICE_COUNT] = {
    PlayFileService, MapFileService,  regs::GetBlock,  MemAllocService,
    MemFreeService,  regs::StreamOpen, regs::StreamRead, regs::StreamClose,
};

const char* failureText(const machine::RunOutcome& out) {
  switch (out.end) {
    case machine::RunEnd::Budget: return TEXT_ROUTINE_BUDGET;
    case machine::RunEnd::Break: return TEXT_ROUTINE_BREAK;
    case machine::RunEnd::Halted: return TEXT_ROUTINE_HALTED;
    default: break;
  }
  switch (out.fault) {
    case machine::X86Runner::FAULT_INVALID_OPCODE: return TEXT_ROUTINE_INVALID_OPCODE;
    case machine::X86Runner::FAULT_DIVIDE: return TEXT_ROUTINE_DIVIDE;
    case machine::X86Runner::FAULT_GENERAL_PROTECTION: return TEXT_ROUTINE_PROTECTION;
    default: return TEXT_ROUTINE_FAULT;
  }
}

}  // namespace

void InstallScriptServices(Player& p, PlayFileRoutine playFile) {
  p.playFile = playFile;
  machine::Memory& memory = p.machine.memory;
  for (uint16_t n = 0; n < SERVICE_COUNT; ++n)
    memory.write16(machine::linearOf(p.dataSeg, uint16_t(ImageLayout::SERVICE_TABLE_OFFSET + 2 * n)),
                   serviceAddress(n));
  memory.write16(machine::linearOf(p.dataSeg, SCRATCH_WORD), 0);
  p.machine.runner.registerNative(machine::FarPtr{ImageLayout::SERVICE_ENTRY, p.codeSeg}, [&p](machine::CpuState& s) {
    uint16_t pushedAx = s.pop(p.machine.memory);
    ServiceEntry(p, s.r, pushedAx, s.SS);
    s.farReturn(p.machine.memory);
  });
}

void ServiceEntry(Player& p, machine::Registers& r, uint16_t pushedAx, machine::Seg ss) {
  uint16_t number = r.AX;
  if (number >= SERVICE_COUNT) {
    r.carry = true;
    return;
  }
  machine::Memory& memory = p.machine.memory;
  uint16_t entry = memory.read16(machine::linearOf(r.DS, uint16_t(ImageLayout::SERVICE_TABLE_OFFSET + 2 * number)));
  // The scratch word through SS: a routine runs on the player's stack.
  memory.write16(machine::linearOf(ss, SCRATCH_WORD), entry);
  r.AX = pushedAx;
  for (uint16_t n = 0; n < SERVICE_COUNT; ++n) {
    if (entry == serviceAddress(n)) {
      SERVICES[n](p, r);
      return;
    }
  }
  r.carry = true;  // the table no longer points at a service
}

void CallScriptRoutine(Player& p, const ScriptImage& image) {
  ScriptState& sc = p.state.script;
  uint32_t next = 0;
  std::string name = image.text(sc.Position, next);
  uint16_t offset = image.word(next), segment = image.word(next + 2);
  // The copy the routine gets, terminated, in the scratch area.
  std::span<uint8_t> scratch = p.scratch();
  size_t n = std::min(name.size(), scratch.size() - 1);
  std::memcpy(scratch.data(), name.data(), n);
  scratch[n] = 0;

  machine::CpuState s;
  s.r.BX = ImageLayout::SCRATCH_OFFSET;
  s.r.DX = p.codeSeg;
  s.r.CX = ImageLayout::SERVICE_ENTRY;
  s.r.DS = s.r.ES = image.segment();
  s.r.BP = 0;
  s.SS = p.dataSeg;
  machine::X86Runner& runner = p.machine.runner;
  s.SP = runner.running() ? uint16_t(runner.stackPointer() - NESTED_STACK_GAP) : ImageLayout::STACK_TOP;

  // A routine may draw or play: the pointer is put away first and drawn
  // afresh by the next TrackPointer.
  ForgetPointer(p);
  machine::FarPtr entry{offset, machine::Seg(image.segment() + segment)};
  machine::RunOutcome out = runner.farCall(entry, machine::FarPtr{ImageLayout::ROUTINE_RETURN, p.codeSeg}, s);
  if (out.end == machine::RunEnd::Ended) std::rethrow_exception(out.ended);
  if (out.end != machine::RunEnd::Returned) {
    char where[16];
    std::snprintf(where, sizeof where, " at %04X:%04X", segment, offset);
    std::string context = name + where;
    ReportError(p, failureText(out));
    PrintError(p, context.c_str());
    // Nothing is played after it; a Ctrl-Break keeps its own exit status.
    p.machine.dos.terminate(out.end == machine::RunEnd::Break ? 0 : ROUTINE_FAILED_STATUS);
  }
  sc.Position = uint16_t(next + 4);
}

}  // namespace play
