#include "play/store/RegisterForms.h"

#include <vector>

#include "play/store/BlockStore.h"
#include "play/store/FarBytes.h"
#include "play/store/Streams.h"

namespace play::regs {

namespace {

machine::FarPtr DsSi(const machine::Registers& r) { return {r.si, r.ds}; }
machine::FarPtr EsDi(const machine::Registers& r) { return {r.di, r.es}; }

void GiveBlock(machine::Registers& r, bool ok, machine::FarPtr bytes, uint16_t dataSize) {
  r.carry = !ok;
  if (!ok) return;
  r.ds = bytes.seg;
  r.si = bytes.off;
  r.ax = dataSize;
}

}  // namespace

void MapFile(Player& p, machine::Registers& r) {
  std::string name = ReadFarString(p.machine.memory, DsSi(r));
  uint16_t mapped, count;
  r.carry = !play::MapFile(p, name.c_str(), mapped, count);
  if (r.carry) return;
  r.bx = mapped;
  r.ax = count;
}

void GetBlock(Player& p, machine::Registers& r) {
  machine::FarPtr bytes;
  uint16_t dataSize;
  bool ok = play::GetBlock(p, r.bx, r.ax, bytes, dataSize);
  GiveBlock(r, ok, bytes, dataSize);
}

void GetBlockByHandle(Player& p, machine::Registers& r) {
  machine::FarPtr bytes;
  uint16_t dataSize;
  bool ok = play::GetBlockByHandle(p, r.bx, bytes, dataSize);
  GiveBlock(r, ok, bytes, dataSize);
}

void NewBlock(Player& p, machine::Registers& r) {
  machine::FarPtr bytes;
  uint16_t handle;
  r.carry = !play::NewBlock(p, handle, bytes);
  r.bx = handle;
  if (r.carry) return;
  r.es = bytes.seg;
  r.di = bytes.off;
}

void FreeBlock(Player& p, machine::Registers& r) { r.carry = !play::FreeBlock(p, r.bx); }

void StreamOpen(Player& p, machine::Registers& r) {
  std::string name = ReadFarString(p.machine.memory, DsSi(r));
  uint16_t handle;
  r.carry = !play::StreamOpen(p, name.c_str(), r.ax, handle);
  if (!r.carry) r.bx = handle;
}

void StreamRead(Player& p, machine::Registers& r) {
  std::vector<uint8_t> bytes(r.cx);
  uint16_t delivered;
  r.carry = !play::StreamRead(p, r.bx, bytes, delivered);
  // What was delivered before a failure is the caller's as well.
  CopyToFar(p.machine.memory, EsDi(r), std::span(bytes).first(delivered));
  r.ax = delivered;
  r.di = uint16_t(r.di + delivered);
}

void StreamWrite(Player& p, machine::Registers& r) {
  std::vector<uint8_t> bytes(r.cx);
  CopyFromFar(p.machine.memory, DsSi(r), bytes);
  uint16_t written;
  r.carry = !play::StreamWrite(p, r.bx, bytes, written);
  r.ax = written;
  r.si = uint16_t(r.si + written);
}

void StreamClose(Player& p, machine::Registers& r) { r.carry = !play::StreamClose(p, r.bx); }

}  // namespace play::regs
