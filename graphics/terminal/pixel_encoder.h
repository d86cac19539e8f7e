// A frame in the terminal's own pixels: sixel, kitty (direct or through
// shared memory) or iTerm2, shrunk to fit a terminal that became smaller
// than the picture.
#pragma once

#include <string>

#include "graphics/core/device_kinds.h"
#include "graphics/encode/png_encoding.h"
#include "graphics/encode/sixel.h"
#include "graphics/terminal/kitty.h"

namespace cirvel::graphics::core {
struct Framebuffer;
struct PaletteType;
}  // namespace cirvel::graphics::core

namespace cirvel::graphics::terminal {

// Keeps its buffers while the terminal's size stays the same.
class PixelEncoder {
 public:
  explicit PixelEncoder(core::PixelProtocol protocol, KittyMedium medium = KittyMedium::Direct)
      : protocol_(protocol), medium_(medium) {}

  // Appends to `out` the frame for a `columns` x `rows` terminal whose
  // cells are `cell_width` x `cell_height` pixels; without those
  // measurements the frame keeps its size and a cell counts as 8 x 16.
  void Encode(const core::Framebuffer& pixels, const core::PaletteType& palette, int columns,
              int rows, int cell_width, int cell_height, std::string& out);

 private:
  core::PixelProtocol protocol_;
  KittyMedium medium_;
  KittySharedImages shared_;
  encode::SixelEncoder sixels_;
  encode::PngEncoder png_;
};

}  // namespace cirvel::graphics::terminal
