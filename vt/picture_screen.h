// What a picture's screen is made of, as written on entering and leaving
// it: the cursor saved (the Linux console keeps no alternate screen, and
// the saved cursor there also keeps the colours), the alternate screen,
// cursor hidden, line wrap off; and the reverse. Every platform's terminal
// takes the same bytes.
#pragma once

#include <string_view>

namespace cirvel::vt {

constexpr std::string_view PictureScreenOn =
    "\x1b"
    "7\x1b[?1049h\x1b[?25l\x1b[?7l";
constexpr std::string_view PictureScreenOff =
    "\x1b[?7h\x1b[?25h\x1b[?1049l\x1b"
    "8";

}  // namespace cirvel::vt
