// The sixel encoder: DEC's six-pixel-high bands of colour runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scaled_rows.h"

namespace cirvel::graph {

struct Framebuffer;
struct PaletteType;

// Sixel image of the framebuffer scaled to width x height: the palette
// exactly, then per band of six rows its most frequent colour painted over
// the whole band, and each other colour present painted over it in one
// run-length coded pass. Painting over is how sixel colours combine (a
// pass leaves the pixels of its 0 bits as they are), and it spares the
// band's background the runs between every line crossing it, about half
// the bytes of a picture of many lines.
//
// Cost: per band, one sweep over its pixels, sixteen at a time, to find
// the columns that show more than its most frequent colour, a sweep over
// those for each other colour of the palette, and one over the sixels of
// each colour present.
class SixelEncoder {
 public:
  void Encode(const Framebuffer& pixels, const PaletteType& palette, int width, int height,
              std::string& out);

 private:
  void FoldBand(int top, int rows, int width, int colours);

  ScaledRows rows_;
  std::vector<std::uint8_t> band_;    // six rows of colours 0 .. colours - 1
  std::vector<std::uint8_t> sixels_;  // one colour's, one sixel per column
  std::vector<std::uint32_t> busy_;   // the band's groups of columns with other colours
};

}  // namespace cirvel::graph
