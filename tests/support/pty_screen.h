// Runs a program on a pseudo-terminal and reads its screen back through a
// real terminal emulator (libvterm), the way a user would see it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cirvel::test {

class PtyScreen {
 public:
  // Starts argv[0] (a path) on a new pseudo-terminal of the given size, with
  // TERM=xterm-256color and the extra "NAME=value" entries of `environment`.
  // With `processors` > 0 the program may run on no more than that many of
  // the processors the test may use. A window size in pixels, when given,
  // is told through the terminal's size: the emulator answers no query for
  // it.
  PtyScreen(std::vector<std::string> argv, int rows = 25, int columns = 80,
            const std::vector<std::string>& environment = {}, int processors = 0,
            int pixel_width = 0, int pixel_height = 0);
  ~PtyScreen();  // ends the program if it still runs
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  // Bytes as a terminal sends them for typed keys ("\x1b[A" for Up).
  void Send(std::string_view bytes);
  // Feeds the program's output to the emulator until the screen shows
  // `text` somewhere; false after `timeout_ms`.
  bool WaitForText(std::string_view text, int timeout_ms = 10000);
  // Feeds output until `condition` holds of the screen; false after
  // `timeout_ms`, or when the program's side closed without it.
  bool WaitUntil(const std::function<bool()>& condition, int timeout_ms = 10000);
  // Rows are 0-based; trailing blanks removed.
  std::string Row(int row) const;
  std::string ScreenText() const;  // every row, joined by "\n"
  // The first row showing `text`, or -1.
  int RowWith(std::string_view text) const;
  // Every row that scrolled off the top of the main screen, oldest first,
  // then the rows of the screen: all the program's lines that were not
  // overwritten.
  std::vector<std::string> History() const;
  int Rows() const;
  int Columns() const;
  struct Cell {
    std::string text;     // UTF-8, " " for an empty cell
    int foreground = -1;  // ANSI colour index 0..15, -1 for the default
    int background = -1;
  };
  Cell CellAt(int row, int column) const;
  bool AlternateScreen() const;
  bool CursorVisible() const;
  // 0-based row and column of the cursor.
  int CursorRow() const;
  int CursorColumn() const;
  // True when text written now would get the terminal's own colours and no
  // attributes: the program reset what it had set.
  bool PenDefault() const;

  // Waits for the program to end and for the last of its output, up to
  // the terminal's closing: its exit code, 128 + the signal that ended it,
  // or -1 after `timeout_ms`.
  int WaitExit(int timeout_ms = 10000);
  void Signal(int signal_number);
  // Resizes the window as a user dragging it would: the emulator first,
  // after what has been written so far, then the terminal's size, which
  // sends the program SIGWINCH.
  void Resize(int rows, int columns);
  // The pseudo-terminal's modes as the program left them: canonical input
  // and echo on.
  bool TerminalCooked() const;
  // Every byte the program wrote, for diagnostics.
  const std::string& Output() const;
  // What a failed wait needs to be understood: the screen, the terminal's
  // modes and foreground process group, the program's processes with their
  // states and signals, and the last of the output with its control bytes
  // shown.
  std::string Diagnosis() const;

  // A terminal that answers a query its own way, once: the next time the
  // program sends `query`, the emulator neither sees it nor answers it, and
  // `pieces` are sent back one after the other, `gap_ms` apart, while the
  // test waits for the screen. No pieces: the query goes unanswered.
  void AnswerQuery(std::string query, std::vector<std::string> pieces, int gap_ms = 0);
  // True once the program sent a query given to AnswerQuery.
  bool QueryTaken(const std::string& query) const;
  // Sends `pieces` as AnswerQuery does, the first at once.
  void SendInPieces(const std::vector<std::string>& pieces, int gap_ms);
  // True once every piece has been sent.
  bool PiecesSent() const;
  // From now on the emulator erases and scrolls in the terminal's default
  // background, whatever colours are set, as a terminal without
  // background-colour erase (GNU screen) does. Call before any output.
  void EraseWithoutBackgroundColour();

 private:
  struct Impl;
  Impl* impl_;
};

}  // namespace cirvel::test
