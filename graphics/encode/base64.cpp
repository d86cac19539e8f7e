/*
 * Grows the string once to its final length, then writes four characters through a pointer for
 * each three bytes.
 */
#include "graphics/encode/base64.h"

#include <cstddef>

namespace cirvel::graphics::encode {

void AppendBase64(std::string& out, const std::uint8_t* begin, const std::uint8_t* end) {
  static constexpr char Alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::size_t length = static_cast<std::size_t>(end - begin);
  std::size_t at = out.size();
  out.resize(at + (length + 2) / 3 * 4);
  // Taken after the resize, which may move the buffer.
  char* text = &out[at];
  for (; end - begin >= 3; begin += 3) {
    const unsigned triple = static_cast<unsigned>(begin[0] << 16 | begin[1] << 8 | begin[2]);
    *text++ = Alphabet[triple >> 18];
    *text++ = Alphabet[(triple >> 12) & 63];
    *text++ = Alphabet[(triple >> 6) & 63];
    *text++ = Alphabet[triple & 63];
  }
  // The last one or two bytes are filled out with zero bits, and '=' completes the group of four:
  // 0x4D alone gives TQ==.
  if (end - begin > 0) {
    const unsigned triple =
        static_cast<unsigned>(begin[0] << 16 | (end - begin > 1 ? begin[1] << 8 : 0));
    *text++ = Alphabet[triple >> 18];
    *text++ = Alphabet[(triple >> 12) & 63];
    *text++ = end - begin > 1 ? Alphabet[(triple >> 6) & 63] : '=';
    *text++ = '=';
  }
}

}  // namespace cirvel::graphics::encode
