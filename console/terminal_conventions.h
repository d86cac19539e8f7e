// What the terminal's type, the user's settings and the locale let the
// console send: read once, where the console opens.
#pragma once

namespace cirvel {

struct TerminalConventions {
  // TERM=dumb takes no control sequence: it gets what a pipe gets.
  bool control_sequences = true;
  // NO_COLOR set and not empty (no-color.org): no colours.
  bool colours = true;
  // The terminal database's bce: erasing paints the background colour set.
  // Without it, only what is written shows the console's background.
  bool background_colour_erase = true;
  // The locale's character set is UTF-8: characters beyond ASCII show.
  bool utf8 = true;
};

// The conventions of this process's environment: TERM, NO_COLOR, the
// terminal database's entry for TERM and the locale of LC_CTYPE.
TerminalConventions ConventionsOfEnvironment();

// The rules, on the values of TERM and NO_COLOR (null when unset) and the
// character set's name.
bool TakesControlSequences(const char* term);
bool AllowsColours(const char* no_color);
bool IsUtf8(const char* character_set);

}  // namespace cirvel
