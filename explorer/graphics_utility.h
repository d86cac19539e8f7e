// The graphics programs' drawing colour.
#pragma once

#include <cstdint>

#include "graph.h"

namespace cirvel::graph {

// Sets colour mod palette.Size (0 becomes 1) as the drawing colour and
// returns it. The set-up raises palette.Size to at least 2 beforehand.
int SetDrawColor(Graph& graph, const PaletteType& palette, std::uint8_t colour);

}  // namespace cirvel::graph
