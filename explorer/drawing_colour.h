// The colour the explorers draw with: the suite's PC colour numbers folded
// into the palette of the mode that is open, never into the background.
#pragma once

#include <cstdint>

namespace cirvel::graphics::core {
class Graph;
struct PaletteType;
}  // namespace cirvel::graphics::core

namespace cirvel::explorer {

// Sets colour mod palette.Size (0 becomes 1) as the drawing colour and
// returns it. The set-up raises palette.Size to at least 2 beforehand.
int SetDrawColour(graphics::core::Graph& graph, const graphics::core::PaletteType& palette,
                  std::uint8_t colour);

}  // namespace cirvel::explorer
