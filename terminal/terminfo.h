// The terminal database as ncurses compiles it: a terminal type's boolean
// capabilities, read from its entry file without a library.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cirvel {

// Indexes of the standard boolean capabilities in an entry.
namespace terminfo {
constexpr int BackColorErase = 28;  // bce: erasing paints the background colour set
}  // namespace terminfo

enum class Capability { Unknown, Absent, Present };

// The folders ncurses looks in, in its order, from the values of TERMINFO,
// HOME and TERMINFO_DIRS (null when unset): $TERMINFO, ~/.terminfo, each
// folder of $TERMINFO_DIRS (an empty one standing for the system's), then
// the system's folders.
std::vector<std::string> TerminfoFolders(const char* terminfo, const char* home,
                                         const char* terminfo_dirs);

// Boolean capability `index` of the entry for `term` in the first folder
// that has one; Unknown when none has, or the entry cannot be read.
Capability TerminfoBoolean(std::string_view term, int index,
                           const std::vector<std::string>& folders);

}  // namespace cirvel
