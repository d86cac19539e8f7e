#include "terminal/terminfo.h"

// term.h defines a macro for every capability ("lines", "bell", ...), so it
// comes after every other header.
#include <term.h>

namespace cirvel::terminal {

Capability TerminfoBoolean(const char* term, const char* name) {
  // libtinfo keeps the entry it loads as the process's current terminal;
  // this one is read, then dropped, and any current one put back. Its file
  // descriptor is only asked whether it is a terminal and for its size, so
  // standard error, which stays where it is, serves.
  TERMINAL* const current = set_curterm(nullptr);
  int found = 0;
  const bool loaded = setupterm(term, 2, &found) == 0 && found == 1;
  const int value = loaded ? tigetflag(name) : -1;
  TERMINAL* const loaded_entry = set_curterm(current);
  if (loaded_entry != nullptr && loaded_entry != current) del_curterm(loaded_entry);
  // tigetflag: 1 present, 0 absent or cancelled, -1 no boolean of that name.
  if (value < 0) return Capability::Unknown;
  return value == 1 ? Capability::Present : Capability::Absent;
}

}  // namespace cirvel::terminal
