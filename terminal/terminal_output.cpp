// The terminal console's text side: the buffer, colours, the cursor's
// bookkeeping and what a terminal without our background needs written.
#include "terminal/terminal_console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "console/decimal_text.h"
#include "console/graphics_hooks.h"
#include "console/terminal_conventions.h"
#include "terminal/terminal_session.h"
#include "terminal/terminal_timing.h"
#include "vt/ansi.h"
#include "vt/cursor_line.h"
#include "vt/output_buffer.h"

namespace cirvel::terminal {

using namespace timing;

void TerminalConsole::WriteAll(const char* bytes, std::size_t length) {
  if (output_closed_ && length > 0) Fail("console write failed", EBADF);
  while (length > 0) {
    ssize_t n = ::write(output_fd_, bytes, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd wait_for_room{output_fd_, POLLOUT, 0};
        ::poll(&wait_for_room, 1, 100);
        continue;
      }
      Fail("console write failed", errno);
    }
    if (n == 0) Fail("console write failed: nothing was written", 0);
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
}

void TerminalConsole::Flush() {
  if (output_.Size() == 0 || failed_) return;
  // Cleared first: a failing write must not find the bytes again.
  std::size_t length = output_.Size();
  output_.Clear();
  // Where the terminal's cursor stands, for a way out at any moment: while
  // the bytes go out, the line end and the rows of before and after, so
  // that a way out then may leave an empty row but covers no text.
  const bool in_text = row_has_text_ || column_ > 1;
  const long rows_below = LineRowsKnown() ? RowOf(line_extent_) - RowOf(line_cursor_) : 0;
  session_.SetCursorLine(in_text || flushed_in_text_, std::max(rows_below, flushed_rows_below_));
  WriteAll(output_.Data(), length);
  session_.SetCursorLine(in_text, rows_below);
  flushed_in_text_ = in_text;
  flushed_rows_below_ = rows_below;
}

void TerminalConsole::Append(std::string_view bytes, Piece piece, int columns) {
  if (failed_) return;
  if (!output_.HasRoomFor(bytes.size())) {
    Flush();
    if (!output_.HasRoomFor(bytes.size())) {
      WriteAll(bytes.data(), bytes.size());
      return;
    }
  }
  // A row goes out only once it is written, so that a progress line shows
  // with the cursor at its start, where the next one begins; a row still
  // being written waits for its end, or for a poll. The clock is read only
  // for that and to date the buffer's first bytes.
  const bool row_written = piece == Piece::LineReturn || piece == Piece::RowStart;
  const Nanoseconds now = output_.Size() == 0 || row_written ? CoarseNow() : output_since_;
  if (output_.Size() == 0) output_since_ = now;
  // Rows are overlaid only while their width is known for sure.
  if (piece == Piece::Text || piece == Piece::PlainText)
    columns = size_known_ && session_.WindowChanges() == window_changes_seen_ ? columns_ : 0;
  output_.Append(bytes, piece, columns);
  if (row_written && now - output_since_ >= OutputDelay) Flush();
}

void TerminalConsole::WriteColours() {
  if (!conventions_.colours) return;
  session_.SetColours(background_, foreground_);
  if (!output_is_terminal_) return;
  char sgr[vt::ansi::SgrCapacity];
  Append(std::string_view(sgr, vt::ansi::FormatColours(background_, foreground_, sgr)),
         Piece::PenChange);
}

void TerminalConsole::SetBackground(int colour) {
  background_ = colour & 15;
  WriteColours();
}

void TerminalConsole::SetForeground(int colour) {
  foreground_ = colour & 15;
  WriteColours();
}

void TerminalConsole::ClearScreen() {
  TakeWindowSize();
  if (FillsBackground() && size_known_) {
    // Erasing paints with the terminal's own background here: the screen
    // turns ours only where something is written, so blanks are.
    std::string fill = "\x1b[H\x1b[2J";
    for (int row = 1; row <= rows_; ++row) {
      fill += "\x1b[";
      console::AppendDecimal(fill, row);
      fill += ";1H";
      fill.append(static_cast<std::size_t>(columns_), ' ');
    }
    fill += "\x1b[H";
    Append(fill, Piece::RowStart);
  } else if (output_is_terminal_) {
    // Erasing paints with the current background, so the whole screen turns it.
    Append("\x1b[H\x1b[2J", Piece::RowStart);
  } else if (column_ > 1) {
    Append("\n");
  }
  column_ = row_ = 1;
  row_has_text_ = false;
  StartLine();
}

void TerminalConsole::WriteAndReturn(std::string_view printable) {
  // The text just built would be read again at a cost: the bytes its
  // writer stored one by one cannot be forwarded to the words that look.
  assert(vt::IsPrintableAscii(printable));
  WriteText(printable, true);
  MoveCursor(1, row_);
}

void TerminalConsole::ShowLineAgain() {
  if (!output_is_terminal_) return;
  const std::string again = line_.ShowAgain(columns_);
  if (again.empty()) return;
  Append(again);
  Flush();
}

void TerminalConsole::WriteText(std::string_view text, bool plain) {
  // One look at the text tells both the buffer and the cursor's bookkeeping.
  Append(text, plain ? Piece::PlainText : Piece::Text);
  line_.Record(text, plain);
  if (!text.empty()) row_has_text_ = text.back() != '\n';
  // The terminal wraps a full line only when the next character comes, so
  // column_ may stand one past the last column. Most text is plain and
  // stays inside its row: it moves the cursor by its length.
  const auto length = static_cast<long>(text.size());
  if (plain && column_ + length - 1 <= columns_) {
    column_ += static_cast<int>(length);
    line_cursor_ += length;
    line_extent_ = std::max(line_extent_, line_cursor_);
    return;
  }
  for (char c : text) {
    if (c == '\r') {
      column_ = 1;
      line_window_changes_ = -1;  // the start of a row, no longer of the line
      continue;
    }
    if (c == '\n') {
      column_ = 1;
      row_ = std::min(row_ + 1, rows_);
      StartLine();
      continue;
    }
    if ((static_cast<unsigned char>(c) & 0xc0) == 0x80) continue;  // inside a UTF-8 character
    if (column_ > columns_) {
      column_ = 1;
      row_ = std::min(row_ + 1, rows_);
    }
    ++column_;
    line_extent_ = std::max(line_extent_, ++line_cursor_);
  }
}

void TerminalConsole::TakeNewWindowSize() {
  window_changes_seen_ = session_.WindowChanges();
  Size size = WindowSize();
  size_known_ = size.rows > 0 && size.columns > 0;
  if (size_known_) {
    rows_ = size.rows;
    columns_ = size.columns;
  }
}

void TerminalConsole::StartLine() {
  line_cursor_ = line_extent_ = 0;
  line_.Start();
  line_window_changes_ = session_.WindowChanges();
}

bool TerminalConsole::LineRowsKnown() const {
  return size_known_ && line_window_changes_ == session_.WindowChanges();
}

long TerminalConsole::RowOf(long offset) const {
  // A full row leaves the cursor in its last column until the next character.
  // A line within its first row, as nearly every line is, needs no division.
  return offset <= columns_ ? 0 : (offset - 1) / columns_;
}

void TerminalConsole::EndLine() {
  // A row the text wrapped onto came in without our background.
  if (FillsBackground() && LineRowsKnown() && RowOf(line_cursor_) > 0 && column_ <= columns_)
    Append(std::string(static_cast<std::size_t>(columns_ - column_ + 1), ' '), Piece::Text);
  TakeWindowSize();
  // CR LF on a terminal even if its output processing is off; a file gets LF.
  Append(output_is_terminal_ ? std::string_view("\r\n") : std::string_view("\n"), Piece::RowStart);
  row_has_text_ = false;
  column_ = 1;
  row_ = std::min(row_ + 1, rows_);
  StartLine();
  if (FillsBackground() && size_known_) {
    // The new row, scrolled in at the bottom, has the terminal's own.
    Append(std::string(static_cast<std::size_t>(columns_), ' '), Piece::Text);
    Append("\r", Piece::LineReturn, columns_);
  }
}

bool TerminalConsole::FillsBackground() const {
  return output_is_terminal_ && conventions_.colours && !conventions_.background_colour_erase;
}

void TerminalConsole::MoveCursor(int column, int row) {
  if (output_is_terminal_ && column == 1 && row == row_) {
    // Back to the start of the cursor's line, over every row it wrapped
    // onto. After a resize the terminal may have wrapped it anew, or not:
    // then a carriage return finds the start of the cursor's own row.
    const bool known = LineRowsKnown();
    const long rows_up = known ? RowOf(line_cursor_) : 0;
    char back[32];
    int length = 1;
    back[0] = '\r';
    if (rows_up > 0) length += std::snprintf(back + 1, sizeof back - 1, "\x1b[%ldA", rows_up);
    TakeWindowSize();
    Append(std::string_view(back, static_cast<std::size_t>(length)), Piece::LineReturn,
           known ? columns_ : 0);
    if (!known) StartLine();
    line_cursor_ = 0;
    line_.Return();
    column_ = 1;
    row_ = static_cast<int>(std::max(1L, row_ - rows_up));
    return;
  }
  if (output_is_terminal_) {
    char move[32];
    int length = std::snprintf(move, sizeof move, "\x1b[%d;%dH", row, column);
    Append(std::string_view(move, static_cast<std::size_t>(length)));
  } else {
    // Plain text can go down a line or back to the start of one, no more.
    for (int r = row_; r < row; ++r) Append("\n");
    if (column == 1) Append("\r");
  }
  column_ = column;
  row_ = row;
  line_.Forget();
}

void TerminalConsole::EraseLastChar() {
  if (line_cursor_ > 0) --line_cursor_;
  line_.EraseLast();
  if (!output_is_terminal_) {
    Append("\b \b");
    if (column_ > 1) --column_;
    return;
  }
  char erase[vt::ansi::EraseBackCapacity];
  Append(std::string_view(erase, vt::ansi::FormatEraseBack(column_, row_, columns_, erase)));
}

}  // namespace cirvel::terminal
