#pragma once
// Decimal conversion as the C runtime's atoi and atol do it: leading spaces
// and tabs skipped, an optional sign, digits up to the first non-digit, 0
// when there are none; the value wraps at the width asked for.
#include <cstdint>
#include <string_view>

namespace install {

template <class Int>
Int DecimalValue(std::string_view text) {
  using Unsigned = std::make_unsigned_t<Int>;
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  Unsigned value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = Unsigned(value * 10u + Unsigned(text[i] - '0'));
  if (negative) value = Unsigned(0u - value);
  return Int(value);
}

}  // namespace install
