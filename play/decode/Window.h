#pragma once
// The FileWindow: 32 KB holding two consecutive 16 KB blocks of the file
// being read (file blocks WindowBlock - 1 and WindowBlock), read forward at
// WindowPos and slid on by one block once the read position passes
// SLIDE_MARK. Every reader stops at WindowEnd, the end of the file data the
// window holds, so a file cut short or a failed fetch is never read past.
#include <cstdint>
#include <span>

#include "play/core/Player.h"
#include "play/decode/FrameChunks.h"  // the readers of the window's records

namespace play {

inline constexpr uint16_t SLIDE_MARK = 0x7800;
// Bytes at the end of the window that a slide carries over: no reader reads
// further than this past its last slide test.
inline constexpr uint16_t WINDOW_TAIL = 2048;
inline constexpr uint16_t WINDOW_BYTES = uint16_t(ImageLayout::FILE_WINDOW_BYTES);
inline constexpr uint16_t WINDOW_HALF = WINDOW_BYTES / 2;

// Fills the lower half from block WindowBlock and the upper half from the
// block after it, then sets WindowBlock to the upper one. A failed fetch
// skips the fetches after it and leaves those halves as they were (the store
// keeps its error text); WindowEnd then ends the data before them.
void LoadWindow(Player& p);

// Slides while `readPos` is at or past SLIDE_MARK and the file has a block
// after the one in the upper half. Returns whether it slid.
bool SlideIfDue(Player& p, uint16_t& readPos);
inline bool SlideIfDue(Player& p) { return SlideIfDue(p, p.state.WindowPos); }

// One slide with the selected CpuRoutines variant: carries the last
// WINDOW_TAIL bytes down to end where the upper half begins, fetches the next
// block into the upper half and moves `readPos` back by one block. A failed
// fetch leaves only the carried tail as data.
void SlideWindow(Player& p, uint16_t& readPos);
// The variants: 16-bit moves (8086 to 80286) and 32-bit moves (80386).
void SlideWindow16(Player& p, uint16_t& readPos);
void SlideWindow32(Player& p, uint16_t& readPos);

// The file data in the window from `pos` on; empty at or past WindowEnd.
std::span<const uint8_t> WindowData(Player& p, uint16_t pos);

// Copies the next record.size() bytes at WindowPos into `record` and moves
// past them. When the window holds fewer, nothing is copied or moved and the
// result is false.
bool ReadWindowRecord(Player& p, std::span<uint8_t> record);

// Moves WindowPos on by `count` bytes, sliding as it goes; stops at the end of
// the data.
void SkipWindowBytes(Player& p, uint32_t count);

}  // namespace play
