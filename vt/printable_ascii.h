// IsPrintableAscii: whether every byte of a text is printable ASCII, 0x20
// to 0x7e, the text that moves the cursor one column a byte.
// Cost: eight bytes a step. Source: the broadword tests for a byte below
// and above a bound of Sean Eron Anderson's "Bit Twiddling Hacks"
// (hasless, hasmore): subtracting 0x20 from every byte borrows into the
// top bit exactly where a byte is below 0x20, adding 1 carries into it
// where a byte is above 0x7e, and a top bit set already is a byte above
// 0x7f; a borrow or carry that crosses into the next byte comes only from
// a byte that is itself out of range.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace cirvel::vt {

inline bool IsPrintableAscii(std::string_view text) {
  constexpr std::uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
  const char* p = text.data();
  std::size_t left = text.size();
  for (; left >= 8; p += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const std::uint64_t below = (word - 0x20 * Ones) & ~word & Highs;
    const std::uint64_t above = ((word + Ones) | word) & Highs;
    if ((below | above) != 0) return false;
  }
  for (; left > 0; ++p, --left)
    if (*p < 0x20 || *p > 0x7e) return false;
  return true;
}

}  // namespace cirvel::vt
