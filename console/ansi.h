// Numbers and colours the way a terminal reads them: decimal digits, the
// ANSI colour of a PC colour, and SGR colour sequences. The formatting
// writes into the caller's memory and allocates nothing, so a signal
// handler may use it.
#pragma once

#include <cstddef>
#include <string>

namespace cirvel::ansi {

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

// PC colour numbers count blue as 1 and red as 4; ANSI the other way round.
constexpr int AnsiColour(int pc_colour) {
  return ((pc_colour & 1) << 2) | (pc_colour & 2) | ((pc_colour & 4) >> 2);
}

// The SGR parameter that shows PC colour 0..15 as the foreground (30..37,
// bright 90..97) or as the background (40..47, bright 100..107).
constexpr int ForegroundSgr(int pc_colour) {
  return (pc_colour >= 8 ? 90 : 30) + AnsiColour(pc_colour & 7);
}
constexpr int BackgroundSgr(int pc_colour) {
  return (pc_colour >= 8 ? 100 : 40) + AnsiColour(pc_colour & 7);
}

// Room FormatSgr needs at the most.
constexpr std::size_t SgrCapacity = 48;

// Writes "ESC [ first ; second m" at `out`; returns its length.
inline std::size_t FormatSgr(int first, int second, char* out) {
  char digits[24];
  char* end = digits + sizeof digits;
  std::size_t i = 0;
  out[i++] = '\x1b';
  out[i++] = '[';
  for (char* p = FormatDecimal(first, end); p != end; ++p) out[i++] = *p;
  out[i++] = ';';
  for (char* p = FormatDecimal(second, end); p != end; ++p) out[i++] = *p;
  out[i++] = 'm';
  return i;
}

inline void AppendSgr(std::string& out, int first, int second) {
  char sequence[SgrCapacity];
  out.append(sequence, FormatSgr(first, second, sequence));
}

}  // namespace cirvel::ansi
