/*
 * Scripts writes into a CursorLine and checks the exact bytes ShowAgain returns for a given row
 * width. Each case writes to a fresh object through its callback, so no state passes between
 * cases. A line that can be shown comes back as a carriage return, its text and an erase to the
 * row's end, then a move to the cursor's column if it stood before the end.
 */
#include "vt/cursor_line.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace cirvel::vt {
namespace {

struct LineCase {
  const char* name;
  std::function<void(CursorLine&)> write;
  // With 4 columns "abcd" fills the row; the cursor then still stands on the last cell, and an
  // erase would take the "d".
  int columns;
  std::string again;
};

TEST(CursorLine, ShownAgainAsWrittenWithTheCursorWhereItStood) {
  const LineCase cases[] = {
      {"nothing written", [](CursorLine&) {}, 80, ""},
      {"a prompt", [](CursorLine& l) { l.Record("n = ", true); }, 80, "\rn = \x1b[K"},
      {"a prompt and a typed answer",
       [](CursorLine& l) {
         l.Record("n = ", true);
         l.Record("41", false);
       },
       80, "\rn = 41\x1b[K"},
      {"only the line after the last line end",
       [](CursorLine& l) { l.Record("done\nm = 3", false); }, 80, "\rm = 3\x1b[K"},
      {"a progress line rewritten shorter keeps the longer's tail",
       [](CursorLine& l) {
         // "step 2" covers six of the nine cells and leaves "000" behind: "step 2000", cursor at
         // column 6, hence the closing move by 6.
         l.Record("step 1000", true);
         l.Return();
         l.Record("step 2", true);
       },
       80, "\rstep 2000\x1b[K\r\x1b[6C"},
      {"a carriage return inside the text", [](CursorLine& l) { l.Record("abcd\rx", false); }, 80,
       "\rxbcd\x1b[K\r\x1b[1C"},
      {"back at the start",
       [](CursorLine& l) {
         l.Record("abc", true);
         l.Return();
       },
       80, "\rabc\x1b[K\r"},
      {"an erased character",
       [](CursorLine& l) {
         l.Record("n = 42", true);
         l.EraseLast();
       },
       80, "\rn = 4\x1b[K"},
      {"a full row is not erased at its end", [](CursorLine& l) { l.Record("abcd", true); }, 4,
       "\rabcd"},
      {"a cursor moved elsewhere",
       [](CursorLine& l) {
         l.Record("abc", true);
         l.Forget();
         l.Record("def", true);
       },
       80, ""},
      {"known again once a line starts",
       [](CursorLine& l) {
         l.Forget();
         l.Start();
         l.Record("ok", true);
       },
       80, "\rok\x1b[K"},
      {"a line longer than any row", [](CursorLine& l) { l.Record(std::string(4097, 'x'), true); },
       80, ""},
  };
  for (const LineCase& c : cases) {
    CursorLine line;
    c.write(line);
    EXPECT_EQ(line.ShowAgain(c.columns), c.again) << c.name;
  }
}

}  // namespace
}  // namespace cirvel::vt
