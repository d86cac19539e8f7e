#include "terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "ansi.h"
#include "answer_start.h"
#include "environment_conventions.h"
#include "printable_ascii.h"
#include "process_console.h"

namespace cirvel {

namespace {

TerminalConsole* ActiveConsole = nullptr;

constexpr long long Millisecond = 1000000;
// A lone Esc and the start of a key sequence look alike until this long has
// passed without another byte.
constexpr long long EscapeWait = 40 * Millisecond;
// A terminal may send an answer in pieces (a slow line, a terminal inside
// another): a sequence begun waits this long for each next piece, and so
// does an Esc while an answer is still owed.
constexpr long long AnswerPieceWait = 500 * Millisecond;
// An answer to a query that was given up may still come this long after.
constexpr long long LateAnswerWindow = 5000 * Millisecond;
// A query waits its own time after each byte that comes, so that an answer
// in pieces is still taken, but no longer than this many times it in all.
constexpr int MostQueryWaits = 4;
// Text waits at most this long in the buffer during long output.
constexpr long long OutputDelay = 50 * Millisecond;
// How often KeyWaiting asks the terminal itself.
constexpr long long InputCheckInterval = 1 * Millisecond;
// The most calls KeyWaiting lets pass without reading the clock.
constexpr int MostCallsBetweenClockReads = 32;
// How long a wait sleeps between looks at a second key source.
constexpr int SecondSourceWaitMs = 5;
// How often a wait looks whether a job in the background was brought to the
// foreground: the shell's fg of a running job sends no signal.
constexpr int AwayWaitMs = 50;

void RestoreAtExit() {
  if (ActiveConsole != nullptr) ActiveConsole->Restore();
}

// An exception nobody caught, such as running out of memory: the terminal
// back and one line of why, instead of abort's core and a raw terminal.
[[noreturn]] void OnTerminate() {
  static bool terminating = false;
  if (terminating) {
    TerminalSession::GiveBackFromAnywhere();
    _exit(1);
  }
  terminating = true;
  std::string why = "stopped by an unexpected failure";
  if (std::exception_ptr failure = std::current_exception()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
      why = "out of memory";
    } catch (const std::exception& e) {
      why += ": ";
      why += e.what();
    } catch (...) {
    }
  }
  std::replace(why.begin(), why.end(), '\n', ' ');
  if (ActiveConsole != nullptr) ActiveConsole->Abandon(why.c_str());
  TerminalSession::GiveBackFromAnywhere();
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
  _exit(1);
}

}  // namespace

// ---- set-up and giving back ---------------------------------------------------

TerminalConsole::TerminalConsole(int input_fd, int output_fd, TerminalConventions conventions)
    : conventions_(conventions),
      session_(input_fd, output_fd, conventions.control_sequences),
      input_fd_(input_fd),
      output_fd_(output_fd) {
  input_is_terminal_ = session_.InputIsTerminal();
  output_is_terminal_ = session_.OutputIsTerminal();
  window_changes_seen_ = session_.WindowChanges();
  Size size = WindowSize();
  if (size.rows > 0 && size.columns > 0) {
    rows_ = size.rows;
    columns_ = size.columns;
    size_known_ = true;
  }
  output_.SetCoalescing(output_is_terminal_);
  decoder_.TakeControlStrings(input_is_terminal_);
  if (ActiveConsole == nullptr) {
    static bool registered = false;
    if (!registered) std::atexit(RestoreAtExit);
    registered = true;
  }
  std::set_terminate(OnTerminate);
  ActiveConsole = this;
  TrustQuietFlag(&watch_.Quiet());
}

TerminalConsole::~TerminalConsole() {
  Restore();
  if (ActiveConsole == this) ActiveConsole = nullptr;
}

void TerminalConsole::Restore() {
  if (restored_) return;
  restored_ = true;
  if (!failed_) Flush();
  session_.GiveBack();
}

void TerminalConsole::HaltProgram(int code) {
  Restore();
  std::exit(code);
}

void TerminalConsole::Abandon(const char* why) { Fail(why, 0); }

void TerminalConsole::Fail(const char* what, int error_number) {
  failed_ = true;
  output_.Clear();
  Restore();
  if (error_number != 0)
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, what,
                 std::strerror(error_number));
  else
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what);
  std::exit(1);
}

// ---- clocks -----------------------------------------------------------------

TerminalConsole::Nanoseconds TerminalConsole::SystemCoarseNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<Nanoseconds>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

TerminalConsole::Nanoseconds TerminalConsole::SystemPreciseNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<Nanoseconds>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void TerminalConsole::UseClock(Clock now) {
  coarse_now_ = now;
  precise_now_ = now;
  last_byte_time_ = last_input_check_ = output_since_ = now();
  calls_before_clock_ = calls_skipped_ = 0;
  watch_.Lower();
}

// ---- output -----------------------------------------------------------------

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
  switch (piece) {
    case Piece::Bytes: output_.Append(bytes); break;
    case Piece::Text:
      // Rows are overlaid only while their width is known for sure.
      output_.AppendText(
          bytes, size_known_ && session_.WindowChanges() == window_changes_seen_ ? columns_ : 0);
      break;
    case Piece::LineReturn: output_.AppendLineReturn(bytes, columns); break;
    case Piece::RowStart: output_.AppendAndStartRow(bytes); break;
    case Piece::PenChange: output_.AppendPenChange(bytes); break;
  }
  if (row_written && now - output_since_ >= OutputDelay) Flush();
}

void TerminalConsole::WriteColours() {
  if (!conventions_.colours) return;
  session_.SetColours(background_, foreground_);
  if (!output_is_terminal_) return;
  char sgr[ansi::SgrCapacity];
  Append(std::string_view(sgr, ansi::FormatSgr(ansi::BackgroundSgr(background_),
                                               ansi::ForegroundSgr(foreground_), sgr)),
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
      ansi::AppendDecimal(fill, row);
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

void TerminalConsole::WriteText(std::string_view text) {
  Append(text, Piece::Text);
  if (!text.empty()) row_has_text_ = text.back() != '\n';
  // The terminal wraps a full line only when the next character comes, so
  // column_ may stand one past the last column. Most text is plain and
  // stays inside its row: it moves the cursor by its length.
  const auto length = static_cast<long>(text.size());
  if (column_ + length - 1 <= columns_ && IsPrintableAscii(text)) {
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

void TerminalConsole::TakeWindowSize() {
  if (session_.WindowChanges() == window_changes_seen_) return;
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
  line_window_changes_ = session_.WindowChanges();
}

bool TerminalConsole::LineRowsKnown() const {
  return size_known_ && line_window_changes_ == session_.WindowChanges();
}

long TerminalConsole::RowOf(long offset) const {
  // A full row leaves the cursor in its last column until the next character.
  return offset == 0 ? 0 : (offset - 1) / columns_;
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
}

void TerminalConsole::EraseLastChar() {
  if (line_cursor_ > 0) --line_cursor_;
  if (!output_is_terminal_) {
    Append("\b \b");
    if (column_ > 1) --column_;
    return;
  }
  // Backspace cannot go back over a wrapped line's end, nor does it treat
  // the pending wrap in the last column alike everywhere: address the column.
  char erase[48];
  int length;
  if (column_ > 1) {
    --column_;
    length = std::snprintf(erase, sizeof erase, "\x1b[%dG \x1b[%dG", column_, column_);
  } else {
    column_ = columns_;
    if (row_ > 1) --row_;
    length = std::snprintf(erase, sizeof erase, "\x1b[A\x1b[%dG \x1b[%dG", column_, column_);
  }
  Append(std::string_view(erase, static_cast<std::size_t>(length)));
}

// ---- input ------------------------------------------------------------------

void TerminalConsole::TreatAsClosed(bool input, bool output) {
  input_closed_ = input;
  output_closed_ = output;
}

bool TerminalConsole::ReadInput(int timeout_ms) {
  if (input_closed_) Fail("console read failed", EBADF);
  // The session's wake-up ends the wait when a signal brought news. A job in
  // the background leaves the keys to the shell: reading them would stop it.
  pollfd readable[2] = {{session_.Away() ? -1 : input_fd_, POLLIN, 0},
                        {session_.WakeDescriptor(), POLLIN, 0}};
  const nfds_t watched = readable[1].fd >= 0 ? 2 : 1;
  int ready = ::poll(readable, watched, timeout_ms);
  if (ready < 0) {
    if (errno == EINTR || errno == EAGAIN) return false;
    Fail("console read failed", errno);
  }
  if (ready == 0 || readable[0].revents == 0) return false;
  // Every byte becomes at most two key characters: read no more than fits.
  std::size_t room = (KeyQueue::Capacity - keys_.Size()) / 2;
  if (room == 0) return false;
  char bytes[1024];
  ssize_t n = ::read(input_fd_, bytes, std::min(room, sizeof bytes));
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN) return false;
    // A terminal that went away answers reads with EIO.
    if (errno != EIO) Fail("console read failed", errno);
    n = 0;
  }
  if (n == 0) {
    // An Esc at the very end of a script is an Esc.
    decoder_.FlushPendingAfterTimeout(keys_);
    input_ended_ = true;
    return true;
  }
  decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(n)), keys_);
  last_byte_time_ = PreciseNow();
  return true;
}

void TerminalConsole::PumpSecondSource() {
  if (second_source_ != nullptr) second_source_->Pump(keys_);
}

bool TerminalConsole::AnswerOwed(Nanoseconds now) {
  const long dropped = decoder_.SequencesDropped();
  answers_owed_ = std::max(0L, answers_owed_ - (dropped - dropped_seen_));
  dropped_seen_ = dropped;
  return answers_owed_ > 0 && now < answers_owed_until_;
}

TerminalConsole::Nanoseconds TerminalConsole::PendingWait(Nanoseconds now) {
  return decoder_.InsideSequence() || AnswerOwed(now) ? AnswerPieceWait : EscapeWait;
}

void TerminalConsole::ResolveLoneEscape(Nanoseconds now) {
  // A script has no typing pauses: its bytes decide alone.
  if (input_is_terminal_ && decoder_.Pending() && now - last_byte_time_ >= PendingWait(now))
    decoder_.FlushPendingAfterTimeout(keys_);
}

void TerminalConsole::FollowTerminal(bool waiting) {
  const TerminalSession::Events events = session_.TakeEvents();
  if (events.lost || events.resized) screen_news_ = true;
  // Between two waits a picture is being drawn for the screen as it was
  // measured: it is finished first and then drawn again for the new one.
  if (!screen_news_ || !waiting || !screen_lost_ || in_screen_lost_) return;
  screen_news_ = false;
  in_screen_lost_ = true;
  screen_lost_();
  Flush();
  in_screen_lost_ = false;
}

void TerminalConsole::WaitForKeys() {
  while (keys_.Empty()) {
    FollowTerminal(true);
    PumpSecondSource();
    if (!keys_.Empty()) return;
    if (input_ended_) Fail("console input ended (end of file on standard input)", 0);
    int timeout_ms = -1;
    if (input_is_terminal_ && decoder_.Pending()) {
      Nanoseconds now = PreciseNow();
      Nanoseconds left = PendingWait(now) - (now - last_byte_time_);
      if (left <= 0) {
        // The rest of a sequence may have waited unread while the program
        // was busy: only an Esc with nothing behind it is a lone Esc.
        if (!ReadInput(0)) decoder_.FlushPendingAfterTimeout(keys_);
        continue;
      }
      timeout_ms = static_cast<int>((left + Millisecond - 1) / Millisecond);
    }
    if (second_source_ != nullptr)
      timeout_ms = timeout_ms < 0 ? SecondSourceWaitMs : std::min(timeout_ms, SecondSourceWaitMs);
    if (session_.Away())
      timeout_ms = timeout_ms < 0 ? AwayWaitMs : std::min(timeout_ms, AwayWaitMs);
    ReadInput(timeout_ms);
  }
}

bool TerminalConsole::LookForKey() {
  // A script is not typed ahead: its keys wait only for the reads that ask.
  if (!keys_.Empty()) {
    const bool waiting = input_is_terminal_ || keys_.NextIsScanCode();
    if (!waiting) WatchForNews(CoarseNow());
    return waiting;
  }
  // A drawing loop calls this tens of millions of times a second, nearly
  // always too early to look: after each early reading of the clock, twice
  // as many calls as the time before, at most 32, pass without one. The
  // look after a millisecond then comes at most 32 calls late.
  if (calls_before_clock_ > 0) {
    --calls_before_clock_;
    return false;
  }
  Nanoseconds now = CoarseNow();
  if (now - last_input_check_ < InputCheckInterval) {
    calls_skipped_ = std::min(std::max(2 * calls_skipped_, 1), MostCallsBetweenClockReads);
    calls_before_clock_ = calls_skipped_;
    return false;
  }
  calls_skipped_ = 0;
  last_input_check_ = now;
  if (output_.Size() > 0 && now - output_since_ >= OutputDelay) Flush();
  if (input_is_terminal_ || output_is_terminal_) FollowTerminal(false);
  PumpSecondSource();
  if (input_is_terminal_ && !input_ended_ && !session_.Away()) {
    ReadInput(0);
    if (decoder_.Pending()) ResolveLoneEscape(PreciseNow());
  }
  const bool waiting = !keys_.Empty() && (input_is_terminal_ || keys_.NextIsScanCode());
  if (!waiting) WatchForNews(now);
  return waiting;
}

// A lone Esc is told by the clock, a second source has no descriptor to
// wait on, and a clock of a test's own runs apart from the watch's: with
// any of them KeyWaiting looks as before. Otherwise the watch waits for
// key bytes (but in the background, whose bytes are the shell's), for a
// signal's news, and for the time when the text in the buffer is due or a
// job in the background looks whether it was brought to the foreground.
void TerminalConsole::WatchForNews(Nanoseconds now) {
  if (decoder_.Pending() || second_source_ != nullptr || coarse_now_ != &SystemCoarseNow) return;
  const bool keys_come = input_is_terminal_ && !input_ended_ && !input_closed_ && !session_.Away();
  Nanoseconds wait = std::min(OutputDelay, static_cast<Nanoseconds>(AwayWaitMs) * Millisecond);
  if (output_.Size() > 0)
    wait = std::clamp(OutputDelay - (now - output_since_), Nanoseconds{0}, wait);
  watch_.Watch(keys_come ? input_fd_ : -1, session_.WakeDescriptor(),
               static_cast<int>((wait + Millisecond - 1) / Millisecond));
}

std::uint8_t TerminalConsole::NextKey() {
  watch_.Lower();
  Flush();
  if (keys_.Empty()) {
    PumpSecondSource();
    // News from the terminal first: a picture drawn again for a resized
    // screen is presented once, not once stretched and once right.
    if (keys_.Empty()) FollowTerminal(true);
    if (keys_.Empty() && before_wait_) {
      before_wait_();
      Flush();
    }
    WaitForKeys();
  }
  return keys_.Pop();
}

// ---- direct terminal access ---------------------------------------------------

TerminalAccess::Size TerminalConsole::WindowSize() {
  Size size;
  winsize window{};
  if (::ioctl(output_fd_, TIOCGWINSZ, &window) == 0 ||
      ::ioctl(input_fd_, TIOCGWINSZ, &window) == 0) {
    size.rows = window.ws_row;
    size.columns = window.ws_col;
    size.pixel_width = window.ws_xpixel;
    size.pixel_height = window.ws_ypixel;
  }
  return size;
}

void TerminalConsole::WriteRaw(std::string_view bytes) {
  Flush();
  if (failed_) return;
  WriteAll(bytes.data(), bytes.size());
}

void TerminalConsole::EnterPictureScreen() {
  Flush();
  if (!failed_) session_.EnterPictureScreen();
}

void TerminalConsole::LeavePictureScreen() {
  Flush();
  if (!failed_) session_.LeavePictureScreen();
}

std::string TerminalConsole::Query(std::string_view request,
                                   const std::function<bool(std::string_view)>& complete,
                                   int timeout_ms) {
  if (!input_is_terminal_ || !output_is_terminal_ || input_ended_) return {};
  // Keys typed before the answer join the queue here.
  watch_.Lower();
  WriteRaw(request);
  constexpr std::size_t MaxGathered = 4096;
  std::string gathered;
  const Nanoseconds timeout = static_cast<Nanoseconds>(timeout_ms) * Millisecond;
  const Nanoseconds asked = PreciseNow();
  const Nanoseconds latest = asked + MostQueryWaits * timeout;
  Nanoseconds deadline = asked + timeout;
  for (;;) {
    Nanoseconds left = deadline - PreciseNow();
    if (left <= 0 || gathered.size() >= MaxGathered) break;
    pollfd readable{input_fd_, POLLIN, 0};
    int ready = ::poll(&readable, 1, static_cast<int>((left + Millisecond - 1) / Millisecond));
    if (ready < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (ready <= 0) break;
    char bytes[256];
    ssize_t n = ::read(input_fd_, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    deadline = std::min(latest, std::max(deadline, PreciseNow() + timeout));
    for (ssize_t i = 0; i < n; ++i) {
      gathered.push_back(bytes[i]);
      std::size_t start = AnswerStart(gathered, complete);
      if (start == std::string::npos) continue;
      std::string answer = gathered.substr(start);
      decoder_.Feed(std::string_view(gathered).substr(0, start), keys_);
      decoder_.Feed(std::string_view(bytes + i + 1, static_cast<std::size_t>(n - i - 1)), keys_);
      last_byte_time_ = PreciseNow();
      return answer;
    }
  }
  decoder_.Feed(gathered, keys_);
  last_byte_time_ = PreciseNow();
  // The answer may yet come, in pieces too: its first piece, a lone Esc,
  // must not pass for the Esc key.
  AnswerOwed(last_byte_time_);
  ++answers_owed_;
  answers_owed_until_ = last_byte_time_ + LateAnswerWindow;
  return {};
}

std::string TerminalConsole::Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

namespace {

// Descriptors 0, 1 and 2 the program was started without are taken by
// /dev/null before anything else opens a file: otherwise the next file
// opened, such as a display library's connection, would become standard
// input or output. Returns them as bits 1 << fd.
int ReserveClosedStandardDescriptors() {
  int closed = 0;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    closed |= 1 << fd;
    // The lowest free descriptor is this one.
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
  return closed;
}

}  // namespace

TerminalConsole& OpenConsole() {
  static TerminalConsole& console = []() -> TerminalConsole& {
    const int closed = ReserveClosedStandardDescriptors();
    static TerminalConsole opened(STDIN_FILENO, STDOUT_FILENO, ConventionsOfEnvironment());
    opened.TreatAsClosed((closed & 1 << STDIN_FILENO) != 0, (closed & 1 << STDOUT_FILENO) != 0);
    return opened;
  }();
  return console;
}

ProcessConsole OpenProcessConsole() {
  TerminalConsole& console = OpenConsole();
  return {console, console};
}

}  // namespace cirvel
