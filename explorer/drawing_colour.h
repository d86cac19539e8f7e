// The colour the explorers draw with: the suite's PC colour numbers folded
// into the palette of the mode that is open, never into the background.
#pragma once

#include <cstdint>

namespace cirvel::graphics {

class Graph;
struct PaletteType;

// Sets colour mod palette.Size (0 becomes 1) as the drawing colour and
// returns it. The set-up raises palette.Size to at least 2 beforehand.
int SetDrawColour(Graph& graph, const PaletteType& palette, std::uint8_t colour);

}  // namespace cirvel::graphics
