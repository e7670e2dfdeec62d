#pragma once
// DecodeFrameChunks: the chunks of the current frame record, from WindowPos,
// each handed to the decoder of its type.
#include "play/core/Player.h"

namespace play {

// Runs the chunk_count chunks of the frame header copy, counting it down to 0,
// and leaves WindowPos after the last one. Maskable interrupts are off while
// it runs, until a bank selection turns them on.
//
// Outside the format: a plain chunk of a type other than CHUNK_COLOUR goes to
// no decoder and is passed over by its chunk_size (header included, at least
// the header); a compressed CHUNK_COLOUR chunk is decoded from its expanded
// body. The frame's chunks end where the file data ends.
void DecodeFrameChunks(Player& p);

// The next frame record's header, as the playback loop reads it: the window
// slides if due, then the 16 bytes at WindowPos go to the frame header copy.
// A record whose magic is not FRAME_MAGIC is these 16 bytes alone. False
// (nothing read) when the file data ends first.
bool ReadFrameHeader(Player& p);

}  // namespace play
