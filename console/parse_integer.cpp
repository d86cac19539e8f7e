#include "console/parse_integer.h"

#include <cstddef>
#include <cstdint>

namespace cirvel::console {

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

ParsedInteger Bad(std::size_t index) { return {0, static_cast<int>(index) + 1}; }

}  // namespace

// Decimal magnitudes are judged by value, so leading zeros never overflow;
// hexadecimal keeps 32 bits as two's complement, so "$FFFFFFFF" is -1 and
// "-$80000000" wraps to the most negative value without overflowing.
ParsedInteger ParseInteger(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  std::uint32_t magnitude = 0;
  if (i < text.size() && text[i] == '$') {
    ++i;
    if (i == text.size()) return Bad(i);
    for (; i < text.size(); ++i) {
      int digit = HexDigit(text[i]);
      if (digit < 0) return Bad(i);
      if (magnitude > 0x0FFFFFFFu) return Bad(i);
      magnitude = (magnitude << 4) | static_cast<std::uint32_t>(digit);
    }
  } else {
    if (i == text.size()) return Bad(i);
    for (; i < text.size(); ++i) {
      char c = text[i];
      if (c < '0' || c > '9') return Bad(i);
      std::uint32_t digit = static_cast<std::uint32_t>(c - '0');
      if (magnitude > (2147483647u - digit) / 10u) return Bad(i);
      magnitude = magnitude * 10u + digit;
    }
  }
  std::uint32_t bits = negative ? 0u - magnitude : magnitude;
  return {static_cast<std::int32_t>(bits), 0};
}

}  // namespace cirvel::console
