// What the graphics devices ask of the terminal directly: its size, raw
// bytes, the picture screen and queries with their answers told from keys.
#include "terminal_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "answer_start.h"
#include "graphics_hooks.h"
#include "input_watch.h"
#include "key_decoder.h"
#include "terminal_session.h"
#include "terminal_timing.h"

namespace cirvel {

using namespace terminal_timing;

// Asks the output first and the input only if that fails, so a redirected output still finds the
// size through the keyboard's terminal. When neither answers, the default Size goes back; callers
// take rows and columns only when both are above zero.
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
  // Each piece that arrives moves the deadline on by a full timeout, but never past this limit, so
  // steady typing cannot hold the query forever.
  const Nanoseconds latest = asked + MostQueryWaits * timeout;
  Nanoseconds deadline = asked + timeout;
  for (;;) {
    Nanoseconds left = deadline - PreciseNow();
    if (left <= 0 || gathered.size() >= MaxGathered) break;
    pollfd readable{input_fd_, POLLIN, 0};
    // Rounded up to whole milliseconds: 0.3 ms left polls for 1, where rounding down would give 0
    // and spin until the deadline.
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
      // Tested after every byte, so the answer's end is known exactly. If 10 bytes came and the
      // answer ends at i = 7, the last 2 go to the decoder as keys, after whatever stood before
      // the answer.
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
  // The call above has already settled the sequences dropped so far; counted later, they would
  // cancel this new debt.
  ++answers_owed_;
  answers_owed_until_ = last_byte_time_ + LateAnswerWindow;
  return {};
}

std::string TerminalConsole::Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace cirvel
