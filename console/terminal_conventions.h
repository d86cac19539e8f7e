// What the terminal's type, the user's settings and the locale let the
// console send: read once, where the console opens.
#pragma once

namespace cirvel::console {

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

}  // namespace cirvel::console
