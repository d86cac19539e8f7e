// The terminal console's keys: reading and decoding the input, the waits,
// the cheap look of KeyWaiting, and the terminal's news taken from a wait.
#include "terminal/terminal_console.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <string_view>

#include "console/console.h"
#include "console/key_look_pacer.h"
#include "terminal/input_watch.h"
#include "terminal/terminal_session.h"
#include "terminal/terminal_timing.h"
#include "vt/key_decoder.h"
#include "vt/output_buffer.h"

namespace cirvel::terminal {

using namespace timing;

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
  // A byte becomes at most two keys (an Esc read before it, and its own):
  // read no more than fits.
  std::size_t room = (console::KeyQueue::Capacity - keys_.Size()) / 2;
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

bool TerminalConsole::AnswerOwed(Nanoseconds now) {
  const long dropped = decoder_.SequencesDropped();
  answers_owed_ = std::max(0L, answers_owed_ - (dropped - dropped_seen_));
  dropped_seen_ = dropped;
  return answers_owed_ > 0 && now < answers_owed_until_;
}

TerminalConsole::Nanoseconds TerminalConsole::PendingWait(Nanoseconds now) {
  // An Esc is part of an answer only while one is owed; then the rest may
  // come as late as a slow line brings it. Otherwise it is typed, and waits
  // no more than keys need to arrive whole. Inside a sequence the bytes can
  // only be the terminal's.
  if (AnswerOwed(now)) return AnswerPieceWait;
  if (decoder_.AtEscape()) return EscapeWait;
  return decoder_.InsideSequence() ? AnswerPieceWait : EscapeWait;
}

void TerminalConsole::ResolveLoneEscape(Nanoseconds now) {
  // A script has no typing pauses: its bytes decide alone.
  if (input_is_terminal_ && decoder_.Pending() && now - last_byte_time_ >= PendingWait(now))
    decoder_.FlushPendingAfterTimeout(keys_);
}

void TerminalConsole::TakeScreenNews(bool waiting) {
  const TerminalSession::Events events = session_.TakeEvents();
  if (events.lost || events.resized) NoteScreenNews();
  // The shell wrote over the text while the job was away, and leaves the
  // cursor on a fresh line: what stood on the cursor's line, a prompt and
  // what was typed at it, shows there again.
  if (events.lost && waiting && !in_picture_screen_) ShowLineAgain();
}

void TerminalConsole::FollowTerminal(bool waiting) {
  TakeScreenNews(waiting);
  if (waiting)
    RedrawLostScreen(
        keys_, [this] { Flush(); }, [this] { TakeScreenNews(true); });
}

void TerminalConsole::WaitForKeys() {
  while (keys_.Empty()) {
    FollowTerminal(true);
    PumpSecondSource(keys_);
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
    if (SecondSource() != nullptr)
      timeout_ms = timeout_ms < 0 ? SecondSourceWaitMs : std::min(timeout_ms, SecondSourceWaitMs);
    if (session_.Away())
      timeout_ms = timeout_ms < 0 ? AwayWaitMs : std::min(timeout_ms, AwayWaitMs);
    ReadInput(timeout_ms);
  }
}

bool TerminalConsole::LookForKey() {
  // A script is not typed ahead: its keys wait only for the reads that ask.
  if (!keys_.Empty()) {
    if (!input_is_terminal_) WatchForNews(CoarseNow());
    return input_is_terminal_;
  }
  // The pacer lets at most 32 calls pass between readings of the clock, so
  // the look after a millisecond comes at most 32 calls late.
  if (calls_before_clock_ > 0) {
    --calls_before_clock_;
    return false;
  }
  Nanoseconds now = CoarseNow();
  if (!look_pacer_.LookDue(now)) {
    calls_before_clock_ = look_pacer_.CallsToSkip();
    return false;
  }
  if (output_.Size() > 0 && now - output_since_ >= OutputDelay) Flush();
  if (input_is_terminal_ || output_is_terminal_) FollowTerminal(false);
  PumpSecondSource(keys_);
  if (input_is_terminal_ && !input_ended_ && !session_.Away()) {
    ReadInput(0);
    if (decoder_.Pending()) ResolveLoneEscape(PreciseNow());
  }
  const bool waiting = !keys_.Empty() && input_is_terminal_;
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
  if (decoder_.Pending() || SecondSource() != nullptr || coarse_now_ != &SystemCoarseNow) return;
  const bool keys_come = input_is_terminal_ && !input_ended_ && !input_closed_ && !session_.Away();
  Nanoseconds wait = std::min(OutputDelay, static_cast<Nanoseconds>(AwayWaitMs) * Millisecond);
  if (output_.Size() > 0)
    wait = std::clamp(OutputDelay - (now - output_since_), Nanoseconds{0}, wait);
  watch_.Watch(keys_come ? input_fd_ : -1, session_.WakeDescriptor(),
               static_cast<int>((wait + Millisecond - 1) / Millisecond));
}

console::KeyPress TerminalConsole::NextKey() {
  watch_.Lower();
  Flush();
  // The terminal's keys are read only by the wait.
  AwaitKey(
      keys_, [] {}, [this] { FollowTerminal(true); }, [this] { Flush(); },
      [this] { WaitForKeys(); });
  return keys_.Pop();
}

}  // namespace cirvel::terminal
