// Colours and cursor steps the way a terminal reads them: the ANSI colour
// of a PC colour, SGR colour sequences and the erasing of the character
// before the cursor. The formatting writes into the caller's memory and
// allocates nothing, so a signal handler may use it.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "console/decimal_text.h"

namespace cirvel::vt::ansi {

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
  char* p = out;
  *p++ = '\x1b';
  *p++ = '[';
  p = console::WriteDecimal(first, p);
  *p++ = ';';
  p = console::WriteDecimal(second, p);
  *p++ = 'm';
  return static_cast<std::size_t>(p - out);
}

// Writes the SGR sequence that shows PC colours `background` and
// `foreground` at `out`; returns its length (at most SgrCapacity).
inline std::size_t FormatColours(int background, int foreground, char* out) {
  return FormatSgr(BackgroundSgr(background), ForegroundSgr(foreground), out);
}

// Room FormatEraseBack needs at the most.
constexpr std::size_t EraseBackCapacity = 64;

// Writes at `out` what erases the character before the cursor, which stands
// at `column` (one past the last column while a full row's wrap is
// pending) of `row` on a screen `columns` wide, and leaves the cursor on
// the erased cell; steps column and row there; returns its length. The
// column is addressed: backspace does not go back over a wrapped line's
// end, and terminals (xterm.js among them) do not agree where it goes from
// a pending wrap.
inline std::size_t FormatEraseBack(int& column, int& row, int columns, char* out) {
  std::size_t i = 0;
  if (column > 1) {
    --column;
  } else {
    column = columns;
    if (row > 1) --row;
    for (char c : {'\x1b', '[', 'A'}) out[i++] = c;
  }
  for (int pass = 0; pass < 2; ++pass) {
    out[i++] = '\x1b';
    out[i++] = '[';
    i = static_cast<std::size_t>(console::WriteDecimal(column, out + i) - out);
    out[i++] = 'G';
    if (pass == 0) out[i++] = ' ';
  }
  return i;
}

inline void AppendSgr(std::string& out, int first, int second) {
  char sequence[SgrCapacity];
  out.append(sequence, FormatSgr(first, second, sequence));
}

}  // namespace cirvel::vt::ansi
