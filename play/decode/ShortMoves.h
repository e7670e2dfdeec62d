#pragma once
// Copies and fills of the few to few hundred bytes that packets move, sized
// to their length: one or two fixed-size moves that may overlap each other,
// never a repeated string instruction, whose start-up costs more than a
// short packet's whole move. Every byte in [to, to + n) is written and no
// other.
#include <cstdint>
#include <cstring>
// Only where AddressSanitizer turns a 16-byte memcpy into a call: elsewhere
// the compiler's own moves are the same instructions, and the two time the
// same when run in turn in one process.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FLICK_VECTOR_MOVES 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define FLICK_VECTOR_MOVES 1
#endif
#if defined(__SSE2__) && defined(FLICK_VECTOR_MOVES)
#include <emmintrin.h>
#endif

namespace play {

namespace moves {

// N bytes read whole, then written: the source may overlap the target.
// 16 bytes go as one vector load and store where the processor has them:
// the same instructions a 16-byte memcpy becomes, but also under
// AddressSanitizer, which turns such a memcpy into a call.
template <unsigned N>
inline void Move(uint8_t* to, const uint8_t* from) {
#if defined(__SSE2__) && defined(FLICK_VECTOR_MOVES)
  if constexpr (N == 16) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_loadu_si128(reinterpret_cast<const __m128i*>(from)));
    return;
  }
#endif
  uint8_t v[N];
  std::memcpy(v, from, N);
  std::memcpy(to, v, N);
}

template <unsigned N>
inline void Put(uint8_t* to, uint64_t pattern) {
  if constexpr (N == 16) {
#if defined(__SSE2__) && defined(FLICK_VECTOR_MOVES)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_set1_epi64x(int64_t(pattern)));
#else
    uint64_t v[2] = {pattern, pattern};
    std::memcpy(to, v, 16);
#endif
  } else {
    std::memcpy(to, &pattern, N);
  }
}

}  // namespace moves

// n bytes from `from` to `to`; the two do not overlap.
inline void CopyBytes(uint8_t* to, const uint8_t* from, uint32_t n) {
  using namespace moves;
  if (n > 16) {
    uint32_t i = 0;
    for (; i + 16 < n; i += 16) Move<16>(to + i, from + i);
    Move<16>(to + n - 16, from + n - 16);
  } else if (n >= 8) {
    Move<8>(to, from);
    Move<8>(to + n - 8, from + n - 8);
  } else if (n >= 4) {
    Move<4>(to, from);
    Move<4>(to + n - 4, from + n - 4);
  } else if (n >= 2) {
    Move<2>(to, from);
    Move<2>(to + n - 2, from + n - 2);
  } else if (n == 1) {
    *to = *from;
  }
}

// The bytes of a 64-bit pattern that repeats every byte or every two bytes,
// little-endian from `to` on, for n bytes; for a two-byte pattern n is even.
inline void FillPattern(uint8_t* to, uint64_t pattern, uint32_t n) {
  using namespace moves;
  if (n > 16) {
    uint32_t i = 0;
    for (; i + 16 < n; i += 16) Put<16>(to + i, pattern);
    Put<16>(to + n - 16, pattern);
  } else if (n >= 8) {
    Put<8>(to, pattern);
    Put<8>(to + n - 8, pattern);
  } else if (n >= 4) {
    Put<4>(to, pattern);
    Put<4>(to + n - 4, pattern);
  } else if (n >= 2) {
    Put<2>(to, pattern);
    Put<2>(to + n - 2, pattern);
  } else if (n == 1) {
    *to = uint8_t(pattern);
  }
}

// The first n bytes of a pattern's repetition, whatever its period and n
// (a fill cut at the edge of the shown rectangle).
inline void FillPatternCut(uint8_t* to, uint64_t pattern, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) to[i] = uint8_t(pattern >> (8 * (i & 7)));
}

}  // namespace play
