// Integers in decimal text, the shortest form with "-" before negatives:
// the one formatting of numbers for the console, the terminal's control
// sequences and the pictures' labels alike. FormatDecimal and WriteDecimal
// write into the caller's memory and allocate nothing, so a signal handler
// may use them.
#pragma once

#include <string>

namespace cirvel::console {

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

// Writes `value` in its shortest decimal form at `out`; returns the end of
// what it wrote, at most 20 characters on.
inline char* WriteDecimal(long value, char* out) {
  unsigned long magnitude =
      value < 0 ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  if (value < 0) *out++ = '-';
  // The digits counted first go straight to their places: a copy of a few
  // bytes of unknown length would cost a call to the library.
  char* end = out + 1;
  for (unsigned long rest = magnitude; rest >= 10; rest /= 10) ++end;
  char* p = end;
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  return end;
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

}  // namespace cirvel::console
