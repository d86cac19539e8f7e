// The number syntax of every prompt: leading blanks, an optional sign, then
// decimal digits or "$" and hexadecimal digits, and nothing after them.
#pragma once

#include <cstdint>
#include <string_view>

namespace cirvel::console {

struct ParsedInteger {
  std::int32_t value = 0;
  // 1-based position of the first character that breaks the syntax (one past
  // the end when the text ends too early); 0 when the whole text is valid.
  int bad = 0;
};

ParsedInteger ParseInteger(std::string_view text);

}  // namespace cirvel::console
