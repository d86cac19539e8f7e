// Base64 text, the form in which kitty and iTerm2 take an image file.
#pragma once

#include <cstdint>
#include <string>

namespace cirvel::graphics::encode {

// Appends the base64 text of bytes [begin, end).
void AppendBase64(std::string& out, const std::uint8_t* begin, const std::uint8_t* end);

}  // namespace cirvel::graphics::encode
