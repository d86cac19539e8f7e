// The sixel encoder: DEC's six-pixel-high bands of colour runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device.h"
#include "scaled_rows.h"

namespace cirvel::graph {

// Sixel image of the framebuffer scaled to width x height: the palette
// exactly, then per band of six rows its most frequent colour painted over
// the whole band, and each other colour present painted over it in one
// run-length coded pass. Painting over is how sixel colours combine (a
// pass leaves the pixels of its 0 bits as they are), and it spares the
// band's background the runs between every line crossing it, about half
// the bytes of a picture of many lines.
//
// Cost: per band, one sweep over its pixels for each colour of the
// palette, byte-wide comparisons the compiler vectorises, and one sweep
// over the sixels of each colour present.
class SixelEncoder {
 public:
  void Encode(const Framebuffer& pixels, const PaletteType& palette, int width, int height,
              std::string& out);

 private:
  void FoldBand(int top, int rows, int width, int colours);

  ScaledRows rows_;
  std::vector<std::uint8_t> band_;    // six rows of colours 0 .. colours - 1
  std::vector<std::uint8_t> sixels_;  // per colour, one sixel per column
};

}  // namespace cirvel::graph
