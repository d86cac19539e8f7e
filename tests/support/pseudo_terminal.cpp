/*
 * Opens a pseudo-terminal pair and types into it so that the bytes can be read on the terminal's
 * side when Type returns; a failed open, write or wait aborts the test program.
 */
#include "tests/support/pseudo_terminal.h"

#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace cirvel::test {

namespace {

[[noreturn]] void GiveUp(const char* what) {
  std::perror(what);
  std::abort();
}

}  // namespace

PseudoTerminal::PseudoTerminal() {
  if (::openpty(&keyboard_, &terminal_, nullptr, nullptr, nullptr) != 0) GiveUp("openpty");
}

PseudoTerminal::~PseudoTerminal() {
  ::close(terminal_);
  ::close(keyboard_);
}

void PseudoTerminal::Type(std::string_view bytes) const {
  while (!bytes.empty()) {
    ssize_t n = ::write(keyboard_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) GiveUp("typing into the pseudo-terminal");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  // Ten seconds only turn a lost key into a failure.
  pollfd readable{terminal_, POLLIN, 0};
  // In line mode poll reports input only once a line is complete, so keys without a newline need
  // the terminal in raw mode.
  int ready;
  while ((ready = ::poll(&readable, 1, 10000)) < 0 && errno == EINTR) {
  }
  if (ready != 1) GiveUp("the typed keys never reached the terminal's side");
}

}  // namespace cirvel::test
