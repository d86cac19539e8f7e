// The conventions of this process's environment, read where the console
// opens.
#pragma once

#include "console/terminal_conventions.h"

namespace cirvel::terminal {

// The conventions of this process's environment: TERM, NO_COLOR, the
// terminal database's entry for TERM and the locale of LC_CTYPE.
console::TerminalConventions ConventionsOfEnvironment();

// The rules, on the values of TERM and NO_COLOR (null when unset) and the
// character set's name.
bool TakesControlSequences(const char* term);
bool AllowsColours(const char* no_color);
bool IsUtf8(const char* character_set);

}  // namespace cirvel::terminal
