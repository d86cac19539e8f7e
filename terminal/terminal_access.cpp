// What the graphics devices ask of the terminal directly: its size, raw
// bytes, the picture screen and queries with their answers told from keys.
#include "terminal/terminal_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "console/graphics_hooks.h"
#include "terminal/input_watch.h"
#include "terminal/terminal_session.h"
#include "terminal/terminal_timing.h"
#include "vt/key_decoder.h"

namespace cirvel::terminal {

using namespace timing;

console::TerminalAccess::Size TerminalConsole::WindowSize() {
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

// Flushes first, so that text already in the buffer reaches the terminal ahead of these bytes,
// which bypass the buffer.
void TerminalConsole::WriteRaw(std::string_view bytes) {
  Flush();
  if (failed_) return;
  WriteAll(bytes.data(), bytes.size());
}

void TerminalConsole::EnterPictureScreen() {
  Flush();
  if (!failed_) session_.EnterPictureScreen();
  in_picture_screen_ = true;
}

void TerminalConsole::LeavePictureScreen() {
  Flush();
  if (!failed_) session_.LeavePictureScreen();
  in_picture_screen_ = false;
}

std::string TerminalConsole::Query(std::string_view request,
                                   const std::function<bool(std::string_view)>& complete,
                                   int timeout_ms) {
  if (!input_is_terminal_ || !output_is_terminal_ || input_ended_) return {};
  // Keys typed before the answer join the queue here.
  watch_.Lower();
  WriteRaw(request);
  // Every byte goes through the key decoder in the order it came, as a wait
  // for keys would read it: keys typed before, between and after the
  // answer's sequences are keys, and the sequences that are none make up
  // the answer.
  constexpr std::size_t MaxAnswer = 4096;
  std::string answer;
  AnswerOwed(PreciseNow());
  decoder_.CollectAnswers(&answer);
  const Nanoseconds timeout = static_cast<Nanoseconds>(timeout_ms) * Millisecond;
  const Nanoseconds asked = PreciseNow();
  const Nanoseconds latest = asked + MostQueryWaits * timeout;
  Nanoseconds deadline = asked + timeout;
  bool answered = false;
  while (!answered) {
    Nanoseconds left = deadline - PreciseNow();
    if (left <= 0 || answer.size() >= MaxAnswer) break;
    pollfd readable{input_fd_, POLLIN, 0};
    int ready = ::poll(&readable, 1, static_cast<int>((left + Millisecond - 1) / Millisecond));
    if (ready < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (ready <= 0) break;
    char bytes[256];
    ssize_t n = ::read(input_fd_, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) break;
    last_byte_time_ = PreciseNow();
    deadline = std::min(latest, std::max(deadline, last_byte_time_ + timeout));
    for (ssize_t i = 0; i < n; ++i) {
      const std::size_t before = answer.size();
      decoder_.Feed(static_cast<std::uint8_t>(bytes[i]), keys_);
      if (answered || answer.size() == before || !complete(answer)) continue;
      // The rest of what was read is keys, or a late answer's start.
      answered = true;
      decoder_.CollectAnswers(nullptr);
    }
  }
  decoder_.CollectAnswers(nullptr);
  if (answered) {
    // Its sequences are no late answer to a query given up.
    dropped_seen_ = decoder_.SequencesDropped();
    return answer;
  }
  // The answer may yet come, in pieces too: its first piece, a lone Esc,
  // must not pass for the Esc key.
  last_byte_time_ = PreciseNow();
  AnswerOwed(last_byte_time_);
  ++answers_owed_;
  answers_owed_until_ = last_byte_time_ + LateAnswerWindow;
  return {};
}

std::string TerminalConsole::Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace cirvel::terminal
