// A pseudo-terminal pair for a console in the test's own process: the
// console reads and writes the terminal's side, the test types into the
// other.
#pragma once

#include <string_view>

namespace cirvel::test {

class PseudoTerminal {
 public:
  PseudoTerminal();  // aborts when the system has none to give
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The terminal's side, for the console.
  int Terminal() const { return terminal_; }
  // Types the bytes and waits until the terminal's side can read them: a
  // pseudo-terminal passes them on a moment after the write.
  void Type(std::string_view bytes) const;

 private:
  int keyboard_ = -1;
  int terminal_ = -1;
};

}  // namespace cirvel::test
