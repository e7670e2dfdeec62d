#pragma once
// Buffered streams over system file handles. A stream is a numbered slot
// (3 to 19) owning a handle and an 8,192-byte buffer; it keeps its own file
// position and seeks before every refill and flush, so streams on one file
// never disturb each other. Handles 0, 1 and 2 go straight to the system:
// standard input for reading, standard output and error for writing.
#include <cstddef>
#include <cstdint>
#include <span>

#include "play/core/Player.h"

namespace play {

inline constexpr uint16_t STREAM_BUFFER_BYTES = 8'192;
inline constexpr uint16_t FIRST_STREAM = 3;
inline constexpr uint16_t MODE_READ = 'r';
inline constexpr uint16_t MODE_WRITE = 'w';

// One block from MemAlloc per open stream: a 14-byte header, then the buffer.
struct StreamRecord {
  uint32_t position;     // file offset of the caller's next byte
  uint32_t buffer_base;  // file offset of the buffer's first byte
  uint16_t valid;        // buffered bytes read from the file
  uint16_t pending;      // buffered bytes not yet written to the file
  uint16_t system_handle;
  uint8_t buffer[STREAM_BUFFER_BYTES];
};
static_assert(offsetof(StreamRecord, buffer) == 14);
inline constexpr uint16_t STREAM_RECORD_BYTES = 14 + STREAM_BUFFER_BYTES;

// Mode "r" opens an existing file read-only; "w" creates or truncates one.
bool StreamOpen(Player& p, const char* name, uint16_t mode, uint16_t& handle);
// Delivers up to the whole count; fewer only at the end of the file.
bool StreamRead(Player& p, uint16_t handle, std::span<uint8_t> into, uint16_t& delivered);
// Accepts the bytes into the buffer (writing whole buffers out), or for
// handles 1 and 2 writes them at once and gives the count the system took.
bool StreamWrite(Player& p, uint16_t handle, std::span<const uint8_t> from, uint16_t& written);
bool StreamFlush(Player& p, uint16_t handle);
// Flushes, then releases the record and closes the handle; a failed flush leaves the stream open.
bool StreamClose(Player& p, uint16_t handle);

}  // namespace play
