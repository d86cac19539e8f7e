// The console on a real terminal (or on pipes and files): raw keys and the
// terminal's modes through its session, colours through SGR sequences,
// output buffered in large blocks; a resumed job or a resized window asks
// the picture to be shown again from the wait for keys.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/graphics_hook_slots.h"
#include "console/graphics_hooks.h"
#include "console/key_look_pacer.h"
#include "console/terminal_conventions.h"
#include "terminal/input_watch.h"
#include "terminal/terminal_session.h"
#include "terminal/terminal_timing.h"
#include "vt/cursor_line.h"
#include "vt/key_decoder.h"
#include "vt/output_buffer.h"
#include "vt/printable_ascii.h"

namespace cirvel::terminal {

class TerminalConsole final : public console::Console,
                              public console::GraphicsHookSlots,
                              public console::TerminalAccess {
 public:
  // Reads keys from input_fd and writes to output_fd; either may be a
  // terminal, a pipe or a file. Only one may exist at a time: its session
  // owns the signal handlers that give the terminal back. A terminal is
  // written to as its conventions allow; one that takes no control
  // sequences gets the bytes a pipe gets.
  TerminalConsole(int input_fd, int output_fd, console::TerminalConventions conventions = {});
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void SetBackground(int colour) override;
  void SetForeground(int colour) override;
  void ClearScreen() override;
  console::KeyPress NextKey() override;
  void MoveCursor(int column, int row) override;
  int CursorRow() override { return row_; }
  void WriteText(std::string_view text) override { WriteText(text, vt::IsPrintableAscii(text)); }
  void WriteAndReturn(std::string_view printable) override;
  void EndLine() override;
  void Flush() override;
  [[noreturn]] void HaltProgram(int code) override;

  // GraphicsHooks
  void SetSecondKeySource(console::KeySource* source) override {
    console::GraphicsHookSlots::SetSecondKeySource(source);
    watch_.Lower();
  }
  console::TerminalAccess* Terminal() override { return output_is_terminal_ ? this : nullptr; }

  // TerminalAccess
  Size WindowSize() override;
  void WriteRaw(std::string_view bytes) override;
  void EnterPictureScreen() override;
  void LeavePictureScreen() override;
  std::string Query(std::string_view request, const std::function<bool(std::string_view)>& complete,
                    int timeout_ms) override;
  std::string Environment(const char* name) override;
  console::TerminalConventions Conventions() override { return conventions_; }

  // The streams the program was started without (their descriptors now
  // on /dev/null): reading or writing them fails as on a closed descriptor.
  void TreatAsClosed(bool input, bool output);

  // Ends the program at once after a failure nothing else handles: the
  // terminal back, `why` on one line of standard error, exit code 1.
  [[noreturn]] void Abandon(const char* why);

  // Puts the terminal back as the program found it: cooked mode, cursor
  // shown, attributes reset. Safe to call more than once.
  void Restore();

  // Where the console reads the time, in nanoseconds of a monotonic clock:
  // the lone-Esc wait, the output delay and the pace of KeyWaiting's looks at
  // the input follow it. Tests set a clock of their own to step time by hand.
  using Clock = long long (*)();
  void UseClock(Clock now);

  // On a terminal a row that a carriage return rewrites before the output is
  // flushed is sent only as it finally shows (OutputBuffer); on by default.
  // Off, or on pipes and files, the bytes go out exactly as written.
  void SetCoalescing(bool on) { output_.SetCoalescing(on && output_is_terminal_); }

 protected:
  bool LookForKey() override;
  void EraseLastChar() override;

 private:
  using Nanoseconds = long long;
  static Nanoseconds SystemCoarseNow();
  static Nanoseconds SystemPreciseNow();
  Nanoseconds CoarseNow() const { return coarse_now_(); }
  Nanoseconds PreciseNow() const { return precise_now_(); }
  using Piece = vt::OutputBuffer::Piece;
  // `columns`: of the rows a line return goes back over, 0 when not known.
  void Append(std::string_view bytes, Piece piece = Piece::Bytes, int columns = 0);
  void WriteAll(const char* bytes, std::size_t length);
  // `plain`: the text is printable ASCII.
  void WriteText(std::string_view text, bool plain);
  // Waits for key bytes until the queue has a key (or, with a deadline, until
  // it passes); a decoded lone Esc counts as arrived.
  void WaitForKeys();
  // Reads what the input has now (or after waiting timeout_ms) and decodes
  // it; returns false when nothing came.
  bool ReadInput(int timeout_ms);
  // True while a query given up may still be answered.
  bool AnswerOwed(Nanoseconds now);
  // How long the decoder's pending bytes wait for the next one.
  Nanoseconds PendingWait(Nanoseconds now);
  void ResolveLoneEscape(Nanoseconds now);
  // After a look that found no key: until something may have come, KeyWaiting need not look.
  void WatchForNews(Nanoseconds now);
  [[noreturn]] void Fail(const char* what, int error_number);
  void WriteColours();

  // The window's size anew, once it changed.
  void TakeWindowSize() {
    if (session_.WindowChanges() != window_changes_seen_) TakeNewWindowSize();
  }
  void TakeNewWindowSize();
  // The terminal erases in its own background, not ours (no bce): the
  // console writes blanks where its background must show.
  bool FillsBackground() const;
  // The cursor's line, that a return goes back to the start of, begins here.
  void StartLine();
  // True while the rows the line wrapped onto are known: the window kept
  // its size since the line began.
  bool LineRowsKnown() const;
  // The row of the line, from 0, that the cursor stands on `offset`
  // columns after the line's start.
  long RowOf(long offset) const;

  // Runs what the terminal's job control and resizes ask of the console: a
  // picture shown again, from a wait for keys only (`waiting`); news seen
  // outside a wait is kept for the next one.
  void FollowTerminal(bool waiting);
  // Notes what the terminal's job control and resizes brought since last
  // time; in a wait for keys (`waiting`), a text screen brought back gets
  // the cursor's line again.
  void TakeScreenNews(bool waiting);
  // The cursor's line written again, for a job brought back.
  void ShowLineAgain();

  console::TerminalConventions conventions_;
  TerminalSession session_;
  int input_fd_, output_fd_;
  bool input_is_terminal_ = false;
  bool output_is_terminal_ = false;

  Clock coarse_now_ = &SystemCoarseNow;
  Clock precise_now_ = &SystemPreciseNow;
  console::KeyQueue keys_;
  vt::KeyDecoder decoder_;
  Nanoseconds last_byte_time_ = 0;
  console::KeyLookPacer<Nanoseconds> look_pacer_{timing::InputCheckInterval,
                                                 timing::MostCallsBetweenClockReads};
  // KeyWaiting's calls left before it reads the clock again.
  int calls_before_clock_ = 0;
  bool input_ended_ = false;
  // Queries given up whose answers have not come, until when one may come,
  // and the decoder's count of dropped sequences as last seen.
  long answers_owed_ = 0;
  Nanoseconds answers_owed_until_ = 0;
  long dropped_seen_ = 0;
  bool input_closed_ = false, output_closed_ = false;
  bool restored_ = false;
  bool failed_ = false;

  vt::OutputBuffer output_;
  Nanoseconds output_since_ = 0;

  int background_ = 0, foreground_ = 7;
  int column_ = 1, row_ = 1;
  // The cursor's row holds text: a progress line returned to column 1 does.
  bool row_has_text_ = false;
  // The line the cursor stands in, since its start (a line end, a cleared
  // screen, a return): the cursor's and the text's furthest offset in it,
  // counted across the rows it wrapped onto, and the window's changes when
  // it began.
  long line_cursor_ = 0, line_extent_ = 0;
  long line_window_changes_ = 0;
  vt::CursorLine line_;
  bool in_picture_screen_ = false;
  // Where the cursor stood after the bytes last flushed (Flush).
  bool flushed_in_text_ = false;
  long flushed_rows_below_ = 0;
  int rows_ = 25, columns_ = 80;
  bool size_known_ = false;

  long window_changes_seen_ = 0;

  // Last, so that it stops before the descriptors it watches are closed.
  InputWatch watch_;
};

// The console of the process: standard input and output. Called once, at
// start-up; later calls return the same console.
TerminalConsole& OpenConsole();

}  // namespace cirvel::terminal
