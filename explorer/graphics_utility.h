// The graphics programs' quit action and drawing colour.
#pragma once

#include <cstdint>

#include "console.h"
#include "graph.h"

namespace cirvel::graph {

// Leaves the graphics screen and ends the process with exit code 0. With
// the device closed only the exit remains.
[[noreturn]] void QuitGraphics(Graph& graph, Console& console);

// Sets colour mod palette.Size (0 becomes 1) as the drawing colour and
// returns it. The set-up raises palette.Size to at least 2 beforehand.
int SetDrawColor(Graph& graph, const PaletteType& palette, std::uint8_t colour);

}  // namespace cirvel::graph
