#include "play/core/Streams.h"

#include <algorithm>
#include <cstring>

#include "machine/Machine.h"
#include "play/core/Errors.h"
#include "play/core/Memory.h"
#include "play/core/Texts.h"

namespace play {

namespace {

constexpr uint16_t STANDARD_INPUT = 0;
constexpr uint16_t STANDARD_OUTPUT = 1;
constexpr uint16_t STANDARD_ERROR = 2;
constexpr uint8_t SEEK_FROM_START = 0;
constexpr uint16_t MOST_COUNT = 0xFFFF;  // counts are 16-bit

// The record of an open stream; null (and "Bad stream handle") otherwise.
StreamRecord* OpenStream(Player& p, uint16_t handle) {
  if (handle >= STREAM_SLOTS) {
    ReportError(p, TEXT_BAD_STREAM_HANDLE);
    return nullptr;
  }
  machine::FarPtr at = p.state.store.StreamTable[handle];
  // The table is in machine memory: a slot that does not hold a whole record is not a stream.
  if (at.isNull() || at.linear() % alignof(StreamRecord) != 0 ||
      at.linear() + sizeof(StreamRecord) > machine::Memory::SIZE) {
    ReportError(p, TEXT_BAD_STREAM_HANDLE);
    return nullptr;
  }
  StreamRecord& r = p.machine.memory.view<StreamRecord>(at.linear());
  // A routine may have written over the counts: ones past the buffer would
  // move bytes outside it.
  if (r.valid > STREAM_BUFFER_BYTES || r.pending > STREAM_BUFFER_BYTES) {
    ReportError(p, TEXT_BAD_STREAM_HANDLE);
    return nullptr;
  }
  return &r;
}

bool Flush(Player& p, StreamRecord& r) {
  if (r.pending == 0) return true;
  uint16_t pending = r.pending;
  r.pending = 0;  // a failed flush loses what it could not write
  auto seek = p.machine.files.seek(r.system_handle, int32_t(r.buffer_base), SEEK_FROM_START);
  if (!DosCall(p, seek.error)) return false;
  auto write = p.machine.files.write(r.system_handle, std::span<const uint8_t>(r.buffer, pending));
  if (!DosCall(p, write.error)) return false;
  r.buffer_base += write.value;
  if (write.value < pending) return ReportError(p, TEXT_DISK_FULL);
  return true;
}

bool Refill(Player& p, StreamRecord& r) {
  auto seek = p.machine.files.seek(r.system_handle, int32_t(r.position), SEEK_FROM_START);
  if (!DosCall(p, seek.error)) return false;
  r.buffer_base = seek.value;
  r.valid = 0;
  auto read = p.machine.files.read(r.system_handle, std::span<uint8_t>(r.buffer, STREAM_BUFFER_BYTES));
  if (!DosCall(p, read.error)) return false;
  r.valid = read.value;
  return true;
}

}  // namespace

bool StreamOpen(Player& p, const char* name, uint16_t mode, uint16_t& handle) {
  if (mode != MODE_READ && mode != MODE_WRITE) return ReportError(p, TEXT_BAD_MODE);
  auto& files = p.machine.files;
  auto opened = mode == MODE_READ ? files.open(name, 0) : files.create(name, 0);
  if (!DosCall(p, opened.error)) return false;
  auto& table = p.state.store.StreamTable;
  uint16_t slot = FIRST_STREAM;
  while (slot < STREAM_SLOTS && !table[slot].isNull()) ++slot;
  MemBlock block;
  bool ok = slot < STREAM_SLOTS ? MemAlloc(p, STREAM_RECORD_BYTES, block) : ReportError(p, TEXT_OUT_OF_STREAMS);
  if (!ok) {
    files.close(opened.value);
    return false;
  }
  table[slot] = block.at;
  StreamRecord& r = p.machine.memory.view<StreamRecord>(block.at.linear());
  r.position = r.buffer_base = 0;
  r.valid = r.pending = 0;
  r.system_handle = opened.value;
  handle = slot;
  return true;
}

bool StreamRead(Player& p, uint16_t handle, std::span<uint8_t> into, uint16_t& delivered) {
  delivered = 0;
  into = into.first(std::min<size_t>(into.size(), MOST_COUNT));
  if (handle == STANDARD_INPUT) {
    auto read = p.machine.files.read(STANDARD_INPUT, into);
    if (!DosCall(p, read.error)) return false;
    delivered = read.value;
    return true;
  }
  StreamRecord* r = OpenStream(p, handle);
  if (!r) return false;
  // Bytes written but not yet flushed go out first: a refill would overwrite them.
  if (!into.empty() && !Flush(p, *r)) return false;
  while (delivered < into.size()) {
    uint32_t offset = r->position - r->buffer_base;
    if (offset >= r->valid) {
      if (!Refill(p, *r)) return false;
      if (r->valid == 0) break;  // the end of the file
      continue;
    }
    uint16_t n = uint16_t(std::min<uint32_t>(into.size() - delivered, r->valid - offset));
    std::memcpy(into.data() + delivered, r->buffer + offset, n);
    r->position += n;
    delivered = uint16_t(delivered + n);
  }
  return true;
}

bool StreamWrite(Player& p, uint16_t handle, std::span<const uint8_t> from, uint16_t& written) {
  written = 0;
  from = from.first(std::min<size_t>(from.size(), MOST_COUNT));
  if (handle == STANDARD_OUTPUT || handle == STANDARD_ERROR) {
    auto write = p.machine.files.write(handle, from);
    if (!DosCall(p, write.error)) return false;
    written = write.value;  // a short count is the caller's to judge
    return true;
  }
  StreamRecord* r = OpenStream(p, handle);
  if (!r) return false;
  r->valid = 0;  // the buffer now holds bytes for the file, not bytes read from it
  if (r->buffer_base + r->pending != r->position) {
    // The position moved since the buffer was started.
    if (!Flush(p, *r)) return false;
    r->buffer_base = r->position;
  }
  while (written < from.size()) {
    uint16_t n = uint16_t(std::min<size_t>(from.size() - written, STREAM_BUFFER_BYTES - r->pending));
    std::memcpy(r->buffer + r->pending, from.data() + written, n);
    r->pending = uint16_t(r->pending + n);
    r->position += n;
    written = uint16_t(written + n);
    if (r->pending == STREAM_BUFFER_BYTES && !Flush(p, *r)) return false;
  }
  return true;
}

bool StreamFlush(Player& p, uint16_t handle) {
  StreamRecord* r = OpenStream(p, handle);
  return r && Flush(p, *r);
}

bool StreamClose(Player& p, uint16_t handle) {
  StreamRecord* r = OpenStream(p, handle);
  if (!r || !Flush(p, *r)) return false;
  uint16_t system = r->system_handle;
  machine::FarPtr record = p.state.store.StreamTable[handle];
  p.state.store.StreamTable[handle] = machine::FarPtr{};
  MemFree(p, record);
  return DosCall(p, p.machine.files.close(system));
}

}  // namespace play
