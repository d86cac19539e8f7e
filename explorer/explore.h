// The main loop of Cirvel4 and Cirvel5: set-up, then one permutation and
// picture per key until Home (back to the set-up) or Esc.
#pragma once

#include "console/console.h"

namespace cirvel::explorer {

struct Explorer;

// One pass of the inner loop: RunElimination, the picture, and the key that
// ended it (or that was waiting when it began), which becomes the new
// triple. Returns the key handled.
console::KeyPress ExploreOnce(Explorer& explorer);

// Never returns: ends the process through QuitGraphics after Esc.
[[noreturn]] void Explore(Explorer& explorer);

}  // namespace cirvel::explorer
