#include "explorer/drawing_colour.h"

#include <algorithm>

#include "graphics/core/graph.h"
#include "graphics/core/palette.h"

namespace cirvel::explorer {

int SetDrawColour(graphics::core::Graph& graph, const graphics::core::PaletteType& palette,
                  std::uint8_t colour) {
  // A palette of no entries would divide by zero; it folds like one entry.
  int folded = colour % std::max<int>(palette.size, 1);
  if (folded == 0) folded = 1;
  graph.SetColor(folded);
  return folded;
}

}  // namespace cirvel::explorer
