// A terminal type's boolean capabilities, as the terminal database holds
// them, read through ncurses' libtinfo: it looks where every terminal
// program on the system does ($TERMINFO, ~/.terminfo, $TERMINFO_DIRS, then
// the system's folders) and reads every format ncurses writes.
#pragma once

namespace cirvel::terminal {

enum class Capability { Unknown, Absent, Present };

// Boolean capability `name` (its short terminfo name, such as "bce") of the
// database's entry for `term`; Unknown when no entry for `term` can be
// read, or when `name` is no boolean capability.
Capability TerminfoBoolean(const char* term, const char* name);

}  // namespace cirvel::terminal
