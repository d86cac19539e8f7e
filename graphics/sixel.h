// The sixel encoder: DEC's six-pixel-high bands of colour runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device.h"
#include "scaled_rows.h"

namespace cirvel::graph {

// Sixel image of the framebuffer scaled to width x height: the palette
// exactly, then per band of six rows one run-length coded pass per colour
// present. A colour's sixels in a band are gathered in one sweep over the
// band's pixels, so the cost is O(width * height + width * colours present
// per band).
class SixelEncoder {
 public:
  void Encode(const Framebuffer& pixels, const PaletteType& palette, int width, int height,
              std::string& out);

 private:
  ScaledRows rows_;
  std::vector<std::uint8_t> sixels_;  // per colour, one sixel per column
};

}  // namespace cirvel::graph
