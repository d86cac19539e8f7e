// The sixel encoder: DEC's six-pixel-high bands of colour runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/encode/scaled_rows.h"

namespace cirvel::graphics::core {
struct Framebuffer;
struct PaletteType;
}  // namespace cirvel::graphics::core

namespace cirvel::graphics::encode {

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
//
// A large picture's bands are encoded in parts side by side (ForEachPart),
// each part starting as if the terminal painted with no colour yet; where
// the part before it ends painting with the colour its first band would
// choose, that choice is left out when the parts are joined, so the image
// is byte for byte the one encoded band after band.
class SixelEncoder {
 public:
  void Encode(const core::Framebuffer& pixels, const core::PaletteType& palette, int width,
              int height, std::string& out);

 private:
  struct Part {
    ScaledRows rows;
    std::vector<std::uint8_t> band;    // six rows of colours 0 .. colours - 1
    std::vector<std::uint8_t> sixels;  // one colour's, one sixel per column
    std::vector<std::uint32_t> busy;   // the band's groups of columns with other colours
    std::string out;
    int first_ground = -1;  // the colour its first band paints first
    std::size_t lead = 0;   // the bytes that choose it
    int last_colour = -1;   // the colour it ends painting with
  };
  static void FoldBand(Part& part, int top, int rows, int width, int colours);
  static void EncodeBands(Part& part, const core::Framebuffer& pixels, int first_band, int end_band,
                          int width, int height, int colours);

  std::vector<Part> parts_;
};

}  // namespace cirvel::graphics::encode
