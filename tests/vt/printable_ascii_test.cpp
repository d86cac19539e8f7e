#include "vt/printable_ascii.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>

namespace cirvel::vt {
namespace {

bool PrintableByteByByte(const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7e) return false;
  }
  return true;
}

// Every byte value at every place of texts up to three words long, among
// neighbours at both ends of the printable range (where a borrow or carry
// into the next byte would show), and random texts of printable bytes.
TEST(IsPrintableAscii, AgreesWithTheBytesOneByOne) {
  for (std::size_t length = 0; length <= 24; ++length) {
    for (char neighbour : {' ', '~', 'a'}) {
      const std::string plain(length, neighbour);
      ASSERT_TRUE(IsPrintableAscii(plain)) << length;
      for (std::size_t at = 0; at < length; ++at) {
        for (int byte = 0; byte < 256; ++byte) {
          std::string text = plain;
          text[at] = static_cast<char>(byte);
          ASSERT_EQ(IsPrintableAscii(text), PrintableByteByByte(text))
              << "byte " << byte << " at " << at << " of " << length;
        }
      }
    }
  }
  std::mt19937 random(7);
  for (int i = 0; i < 2000; ++i) {
    std::string text(std::uniform_int_distribution<int>(0, 40)(random), ' ');
    for (char& c : text)
      c = static_cast<char>(std::uniform_int_distribution<int>(0x1e, 0x80)(random));
    ASSERT_EQ(IsPrintableAscii(text), PrintableByteByByte(text)) << text;
  }
}

}  // namespace
}  // namespace cirvel::vt
