// Integers in decimal text, the shortest form with "-" before negatives:
// the one formatting of numbers for the console, the terminal's control
// sequences and the pictures' labels alike. FormatDecimal writes into the
// caller's memory and allocates nothing, so a signal handler may use it.
#pragma once

#include <string>

namespace cirvel {

// Writes `value` in its shortest decimal form, "-" before negatives, ending
// just before `end`; returns where it starts. Needs 20 characters of room.
inline char* FormatDecimal(long value, char* end) {
  unsigned long magnitude =
      value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  char* p = end;
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--p = '-';
  return p;
}

inline void AppendDecimal(std::string& out, long value) {
  char digits[24];
  char* end = digits + sizeof digits;
  out.append(FormatDecimal(value, end), end);
}

inline std::string DecimalText(long value) {
  std::string text;
  AppendDecimal(text, value);
  return text;
}

}  // namespace cirvel
