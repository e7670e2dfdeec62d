#pragma once
// The player's copies of the current file's header and frame header in the
// state record, read and written through the records' field descriptions.
#include <cstdint>

#include "play/core/PlayerState.h"
#include "play/decode/AnimFormat.h"

namespace play {

static_assert(sizeof(PlayerState::HeaderCopy) == ANIM_HEADER_SIZE);
static_assert(sizeof(PlayerState::FrameHeaderCopy) == FRAME_HEADER_SIZE);
static_assert(sizeof(PlayerState::ChunkHeaderCopy) == CHUNK_HEADER_SIZE);

template <class T>
T HeaderField(const PlayerState& s, RecordField<AnimHeader, T> field) {
  return field.load(s.HeaderCopy);
}
template <class T>
void SetHeaderField(PlayerState& s, RecordField<AnimHeader, T> field, T value) {
  field.store(s.HeaderCopy, value);
}
template <class T>
T FrameField(const PlayerState& s, RecordField<FrameHeader, T> field) {
  return field.load(s.FrameHeaderCopy);
}
template <class T>
void SetFrameField(PlayerState& s, RecordField<FrameHeader, T> field, T value) {
  field.store(s.FrameHeaderCopy, value);
}

}  // namespace play
