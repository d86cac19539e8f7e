// A console that takes all text without keeping it and has no key waiting,
// unless one is typed at a given poll: for tests and benchmarks of work that
// writes and polls, where only its own cost or its own allocations may count.
#pragma once

#include <string_view>

#include "console/console.h"
#include "tests/support/halted.h"

namespace cirvel::test {

class NullConsole final : public console::Console {
 public:
  // The key every wait gets: Esc, or what the work needs to go on.
  explicit NullConsole(console::KeyPress answer = console::Key::Esc) : answer_(answer) {}

  // Bytes of text and lines written so far.
  long Written() const { return written_; }
  long Lines() const { return lines_; }
  // From now on, the answer key is typed once, at KeyWaiting's call number
  // `poll` (never while it is 0), and waits there until NextKey takes it.
  void TypeAtPoll(long poll) {
    polls_ = 0;
    type_at_poll_ = poll;
    typed_ = false;
  }

  void SetBackground(int) override {}
  void SetForeground(int) override {}
  void ClearScreen() override {}
  bool LookForKey() override {
    if (++polls_ == type_at_poll_) typed_ = true;
    return typed_;
  }
  console::KeyPress NextKey() override {
    typed_ = false;
    return answer_;
  }
  void MoveCursor(int, int) override {}
  int CursorRow() override { return 1; }
  void WriteText(std::string_view text) override { written_ += static_cast<long>(text.size()); }
  void EndLine() override { ++lines_; }
  void Flush() override {}
  [[noreturn]] void HaltProgram(int code) override { throw Halted{code}; }

 protected:
  void EraseLastChar() override {}

 private:
  console::KeyPress answer_;
  long polls_ = 0;
  long type_at_poll_ = 0;
  bool typed_ = false;
  long written_ = 0;
  long lines_ = 0;
};

}  // namespace cirvel::test
