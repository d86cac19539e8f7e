#include "web/web_console.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <functional>

#include "console/key_look_pacer.h"
#include "console/process_console.h"
#include "vt/ansi.h"
#include "vt/picture_screen.h"
#include "web/page_bridge.h"

namespace cirvel::web {

namespace {

// How often a computation that polls for Esc lets the page show its output
// and take keys: often enough that typing and the text never seem to
// stall, seldom enough that the turns cost a few per cent.
constexpr double TurnIntervalMs = 25;
// How often KeyWaiting looks at the page's input at all.
constexpr double LookIntervalMs = 1;
// The most calls KeyWaiting lets pass without reading the clock, which is a
// call out into the page and costs as much as a few hundred skipped calls.
// The skips double only after a reading came too early, so they never add
// up to more calls than the last interval made: a look is late by at most
// about one interval, whatever the rate of the calls.
constexpr int MostCallsBetweenClockReads = 1 << 16;
// How long a wait sleeps between looks at a second key source.
constexpr int SecondSourceWaitMs = 5;

// The page's terminal, like xterm, answers queries with escape sequences
// that are no key; a key may be an Esc alone.
bool IsAnswerPiece(std::string_view piece) {
  if (piece.size() < 2 || piece[0] != '\x1b') return false;
  if (piece[1] != '[' && piece[1] != 'P' && piece[1] != ']') return false;
  return vt::KeySequenceLength(piece) != piece.size();
}

}  // namespace

WebConsole::WebConsole() : look_pacer_(LookIntervalMs, MostCallsBetweenClockReads) {
  MeasureWindow();
  resizes_seen_ = cirvel_page_resizes();
  last_turn_ms_ = emscripten_get_now();
  look_pacer_.Restart(last_turn_ms_);
}

// ---- output -----------------------------------------------------------------

// The page shows nothing before it has its turn, and every turn sends what
// waits first: flushing at once would only cut the output into more writes
// for the page to copy and queue, one for every key of a paste.
void WebConsole::Flush() {}

void WebConsole::SendOutput() {
  if (output_.Size() == 0) return;
  cirvel_page_write(output_.Data(), static_cast<int>(output_.Size()));
  output_.Clear();
}

void WebConsole::Append(std::string_view bytes, Piece piece) {
  if (!output_.HasRoomFor(bytes.size())) {
    SendOutput();
    if (!output_.HasRoomFor(bytes.size())) {
      cirvel_page_write(bytes.data(), static_cast<int>(bytes.size()));
      return;
    }
  }
  const bool wrapped =
      piece == Piece::Text || piece == Piece::PlainText || piece == Piece::LineReturn;
  output_.Append(bytes, piece, wrapped ? MeasuredColumns() : 0);
}

void WebConsole::WriteColours() {
  char sgr[vt::ansi::SgrCapacity];
  Append(std::string_view(sgr, vt::ansi::FormatColours(background_, foreground_, sgr)),
         Piece::PenChange);
}

void WebConsole::SetBackground(int colour) {
  background_ = colour & 15;
  WriteColours();
}

void WebConsole::SetForeground(int colour) {
  foreground_ = colour & 15;
  WriteColours();
}

void WebConsole::ClearScreen() {
  // Erasing paints with the current background, so the whole screen turns it.
  Append("\x1b[H\x1b[2J", Piece::RowStart);
  column_ = row_ = 1;
}

void WebConsole::WriteText(std::string_view text) {
  Append(text, Piece::Text);
  // A full row wraps only when the next character comes, so column_ may
  // stand one past the last column.
  for (char c : text) {
    if (c == '\r') {
      column_ = 1;
    } else if (c == '\n') {
      column_ = 1;
      row_ = std::min(row_ + 1, rows_);
    } else if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) {  // not inside a UTF-8 character
      if (column_ > columns_) {
        column_ = 1;
        row_ = std::min(row_ + 1, rows_);
      }
      ++column_;
    }
  }
}

void WebConsole::WriteAndReturn(std::string_view printable) {
  // Cirvel3's progress lines, hundreds of thousands a sweep: taken as the
  // printable text they are, which stays inside its row and moves the
  // cursor by its length, and no byte of it is looked at again.
  if (column_ + static_cast<int>(printable.size()) - 1 > MeasuredColumns()) {
    WriteText(printable);
    MoveCursor(1, row_);
    return;
  }
  Append(printable, Piece::PlainText);
  Append("\r", Piece::LineReturn);
  column_ = 1;
}

void WebConsole::EndLine() {
  MeasuredColumns();
  Append("\r\n", Piece::RowStart);
  column_ = 1;
  row_ = std::min(row_ + 1, rows_);
}

void WebConsole::MoveCursor(int column, int row) {
  if (column == 1 && row == row_) {
    // A resize rewraps the rows and makes the counted row stale; a carriage
    // return finds the start of the cursor's own row whatever happened.
    Append("\r", Piece::LineReturn);
  } else {
    char move[32];
    int length = std::snprintf(move, sizeof move, "\x1b[%d;%dH", row, column);
    Append(std::string_view(move, static_cast<std::size_t>(length)));
  }
  column_ = column;
  row_ = row;
}

void WebConsole::EraseLastChar() {
  char erase[vt::ansi::EraseBackCapacity];
  Append(std::string_view(erase, vt::ansi::FormatEraseBack(column_, row_, columns_, erase)));
}

void WebConsole::HaltProgram(int code) {
  SendOutput();
  if (in_picture_screen_) LeavePictureScreen();
  cirvel_page_ended(code);
  emscripten_force_exit(code);
}

// ---- input ------------------------------------------------------------------

void WebConsole::Decode(std::string_view bytes, bool piece_ends) {
  decoder_.Feed(bytes, keys_);
  // The page's terminal hands over each key's bytes in one piece, so an Esc
  // that ends a piece is the Esc key, with no wait to tell.
  if (piece_ends && decoder_.Pending()) decoder_.FlushPendingAfterTimeout(keys_);
}

void WebConsole::TakeKeys() {
  for (;;) {
    const int length = cirvel_page_input_length();
    if (length < 0) return;
    // A byte becomes at most two keys (an Esc read before it, and its own):
    // take no more than fits.
    const int room = static_cast<int>((console::KeyQueue::Capacity - keys_.Size()) / 2);
    if (room == 0) return;
    char bytes[1024];
    const int wanted = std::min({length, room, static_cast<int>(sizeof bytes)});
    const int taken = cirvel_page_take_input(bytes, wanted);
    Decode(std::string_view(bytes, static_cast<std::size_t>(taken)), taken == length);
    if (taken < length) return;
  }
}

bool WebConsole::TakePiece(std::string& piece) {
  const int length = cirvel_page_input_length();
  if (length < 0) return false;
  piece.resize(static_cast<std::size_t>(length));
  const int taken = cirvel_page_take_input(piece.data(), length);
  piece.resize(static_cast<std::size_t>(taken));
  return true;
}

void WebConsole::MeasureWindow() {
  int rows = 0, columns = 0;
  cirvel_page_size(&rows, &columns);
  if (rows > 0 && columns > 0) {
    rows_ = rows;
    columns_ = columns;
  }
  resizes_measured_ = cirvel_page_resizes();
}

int WebConsole::MeasuredColumns() {
  // Rows are overlaid only while their width is known for sure: the page's
  // terminal may have changed its size since the last wait.
  if (cirvel_page_resizes() != resizes_measured_) MeasureWindow();
  return columns_;
}

void WebConsole::TakePageNews() {
  const int resizes = cirvel_page_resizes();
  if (resizes != resizes_seen_) {
    resizes_seen_ = resizes;
    MeasureWindow();
    NoteScreenNews();
  }
}

void WebConsole::FollowPage(bool waiting) {
  TakePageNews();
  if (waiting)
    RedrawLostScreen(
        keys_, [this] { Flush(); }, [this] { TakePageNews(); });
}

void WebConsole::GivePageItsTurn() {
  SendOutput();
  cirvel_page_yield();
  last_turn_ms_ = emscripten_get_now();
  TakeKeys();
}

void WebConsole::WaitForKeys() {
  while (keys_.Empty()) {
    FollowPage(true);
    PumpSecondSource(keys_);
    TakeKeys();
    if (!keys_.Empty()) return;
    SendOutput();
    cirvel_page_wait_for_input(SecondSource() != nullptr ? SecondSourceWaitMs : -1, 1);
    last_turn_ms_ = emscripten_get_now();
    TakeKeys();
  }
}

bool WebConsole::LookForKey() {
  if (!keys_.Empty()) return true;
  // The calls the pacer lets pass go by in KeyWaiting, without a call to
  // here.
  const double now = emscripten_get_now();
  if (!look_pacer_.LookDue(now)) {
    SkipLooks(look_pacer_.CallsToSkip());
    return false;
  }
  if (now - last_turn_ms_ >= TurnIntervalMs) GivePageItsTurn();
  FollowPage(false);
  PumpSecondSource(keys_);
  TakeKeys();
  return !keys_.Empty();
}

console::KeyPress WebConsole::NextKey() {
  // Keys that are already waiting (a paste) are taken without a wait, so
  // the page has its turn here as it does in a computation: it stays
  // responsive, and shows the program's answers as they come.
  if (!keys_.Empty() && emscripten_get_now() - last_turn_ms_ >= TurnIntervalMs) GivePageItsTurn();
  AwaitKey(
      keys_, [this] { TakeKeys(); }, [this] { FollowPage(true); }, [this] { Flush(); },
      [this] { WaitForKeys(); });
  return keys_.Pop();
}

// ---- the terminal behind the console -------------------------------------------

console::TerminalAccess::Size WebConsole::WindowSize() {
  Size size;
  cirvel_page_size(&size.rows, &size.columns);
  // The page tells no pixels: the cell's size is asked of its terminal.
  return size;
}

void WebConsole::WriteRaw(std::string_view bytes) {
  SendOutput();
  cirvel_page_write(bytes.data(), static_cast<int>(bytes.size()));
}

void WebConsole::EnterPictureScreen() {
  WriteRaw(vt::PictureScreenOn);
  in_picture_screen_ = true;
}

void WebConsole::LeavePictureScreen() {
  WriteRaw(vt::PictureScreenOff);
  in_picture_screen_ = false;
}

std::string WebConsole::Query(std::string_view request,
                              const std::function<bool(std::string_view)>& complete,
                              int timeout_ms) {
  WriteRaw(request);
  const double deadline = emscripten_get_now() + timeout_ms;
  std::string answer, piece;
  for (;;) {
    // Keys typed meanwhile stay keys; only the answer's pieces are gathered.
    while (TakePiece(piece)) {
      if (!IsAnswerPiece(piece)) {
        Decode(piece, true);
        continue;
      }
      answer += piece;
      if (complete(answer)) return answer;
    }
    const double left = deadline - emscripten_get_now();
    if (left <= 0) return {};
    cirvel_page_wait_for_input(static_cast<int>(left) + 1, 0);
  }
}

// ---- the console of the process ---------------------------------------------------

}  // namespace cirvel::web

namespace cirvel::console {

ProcessConsole OpenProcessConsole() {
  static web::WebConsole console;
  return {console, console};
}

// The page sends the program no signals.
void StartHelperThreads(const std::function<void()>& start) { start(); }

}  // namespace cirvel::console
