/*
 * Lets script routines call the store and the streams through processor registers. Each form takes
 * its inputs from the registers, calls the operation of the same name in the outer namespace and
 * turns its result into the carry flag. Names and stream data pass through host buffers, while
 * block calls hand back an address in machine memory.
 */
#include "play/store/RegisterForms.h"

#include <vector>

#include "machine/Machine.h"
#include "play/store/BlockStore.h"
#include "play/store/FarBytes.h"
#include "play/core/Streams.h"

namespace play::regs {

namespace {

machine::FarPtr DsSi(const machine::Registers& r) { return {r.SI, r.DS}; }
machine::FarPtr EsDi(const machine::Registers& r) { return {r.DI, r.ES}; }

void GiveBlock(machine::Registers& r, bool ok, machine::FarPtr bytes, uint16_t dataSize) {
  r.carry = !ok;
  // Leaves DS, SI and AX as the caller had them; on failure the address and size may never have
  // been set.
  if (!ok) return;
  r.DS = bytes.seg;
  r.SI = bytes.off;
  r.AX = dataSize;
}

}  // namespace

void MapFile(Player& p, machine::Registers& r) {
  std::string name = ReadFarString(p.machine.memory, DsSi(r));
  uint16_t mapped, count;
  r.carry = !play::MapFile(p, name.c_str(), mapped, count);
  if (r.carry) return;
  r.BX = mapped;
  r.AX = count;
}

void GetBlock(Player& p, machine::Registers& r) {
  machine::FarPtr bytes;
  uint16_t dataSize;
  bool ok = play::GetBlock(p, r.BX, r.AX, bytes, dataSize);
  GiveBlock(r, ok, bytes, dataSize);
}

void GetBlockByHandle(Player& p, machine::Registers& r) {
  machine::FarPtr bytes;
  uint16_t dataSize;
  bool ok = play::GetBlockByHandle(p, r.BX, bytes, dataSize);
  GiveBlock(r, ok, bytes, dataSize);
}

void NewBlock(Player& p, machine::Registers& r) {
  machine::FarPtr bytes;
  uint16_t handle;
  r.carry = !play::NewBlock(p, handle, bytes);
  // Set before the carry test because the operation zeroes the handle first, which gives BX = 0 on
  // failure.
  r.BX = handle;
  if (r.carry) return;
  r.ES = bytes.seg;
  r.DI = bytes.off;
}

void FreeBlock(Player& p, machine::Registers& r) { r.carry = !play::FreeBlock(p, r.BX); }

void StreamOpen(Player& p, machine::Registers& r) {
  std::string name = ReadFarString(p.machine.memory, DsSi(r));
  uint16_t handle;
  r.carry = !play::StreamOpen(p, name.c_str(), r.AX, handle);
  if (!r.carry) r.BX = handle;
}

void StreamRead(Player& p, machine::Registers& r) {
  std::vector<uint8_t> bytes(r.CX);
  uint16_t delivered;
  r.carry = !play::StreamRead(p, r.BX, bytes, delivered);
  // What was delivered before a failure is the caller's as well.
  CopyToFar(p.machine.memory, EsDi(r), std::span(bytes).first(delivered));
  r.AX = delivered;
  // Wraps within the segment as the copy does: DI = FFF0h with 20h bytes delivered ends at 0010h.
  r.DI = uint16_t(r.DI + delivered);
}

void StreamWrite(Player& p, machine::Registers& r) {
  std::vector<uint8_t> bytes(r.CX);
  CopyFromFar(p.machine.memory, DsSi(r), bytes);
  uint16_t written;
  r.carry = !play::StreamWrite(p, r.BX, bytes, written);
  r.AX = written;
  // Moves past the written bytes only, so after a partial write DS:SI points at the first byte
  // still to be written.
  r.SI = uint16_t(r.SI + written);
}

void StreamClose(Player& p, machine::Registers& r) { r.carry = !play::StreamClose(p, r.BX); }

}  // namespace play::regs
