// How GoogleTest shows a key in a failed expectation: 'H' for a printable
// character, "extended 72" for Up, so that "H" and Up never look alike.
#pragma once

#include <ostream>

#include "console/console.h"

// GoogleTest finds it beside the type it prints.
namespace cirvel::console {

inline void PrintTo(KeyPress key, std::ostream* os) {
  const int code = key.code();
  if (key.extended())
    *os << "extended " << code;
  else if (code >= 32 && code < 127)
    *os << "'" << static_cast<char>(code) << "'";
  else
    *os << "character " << code;
}

}  // namespace cirvel::console
