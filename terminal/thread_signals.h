// The signals a helper thread blocks: every one but the faults, which stay
// with the thread that caused them, so that the handlers that give the
// terminal back run on the thread that owns it.
#pragma once

#include <signal.h>

#include <initializer_list>

namespace cirvel::terminal {

inline sigset_t AsynchronousSignals() {
  sigset_t set;
  sigfillset(&set);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT})
    sigdelset(&set, fault);
  return set;
}

}  // namespace cirvel::terminal
