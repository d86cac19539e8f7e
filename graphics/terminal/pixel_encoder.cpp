#include "graphics/terminal/pixel_encoder.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "graphics/core/raster.h"
#include "graphics/encode/iterm2.h"

namespace cirvel::graphics::core {
struct PaletteType;
}  // namespace cirvel::graphics::core

namespace cirvel::graphics::terminal {

void PixelEncoder::Encode(const core::Framebuffer& pixels, const core::PaletteType& palette,
                          int columns, int rows, int cell_width, int cell_height,
                          std::string& out) {
  if (pixels.width <= 0 || pixels.height <= 0) return;
  // The frame shrinks to fit a terminal that became smaller, keeping its
  // shape; it never grows.
  int width = pixels.width, height = pixels.height;
  if (cell_width > 0 && cell_height > 0 && columns > 0 && rows > 1) {
    long room_w = static_cast<long>(columns) * cell_width;
    long room_h = static_cast<long>(rows - 1) * cell_height;
    if (width > room_w || height > room_h) {
      double scale =
          std::min(static_cast<double>(room_w) / width, static_cast<double>(room_h) / height);
      width = std::max(1, static_cast<int>(width * scale));
      height = std::max(1, static_cast<int>(height * scale));
    }
  } else {
    cell_width = 8;
    cell_height = 16;
  }
  if (protocol_ == core::PixelProtocol::Sixel) {
    sixels_.Encode(pixels, palette, width, height, out);
    return;
  }
  // The terminal fits kitty and iTerm2 images to the cells they cover; an
  // image of exactly those cells' pixels is shown without scaling.
  const int across = (width + cell_width - 1) / cell_width;
  const int down = (height + cell_height - 1) / cell_height;
  const std::vector<std::uint8_t>& file =
      png_.Encode(pixels, palette, width, height, across * cell_width, down * cell_height);
  if (file.empty()) return;
  if (protocol_ == core::PixelProtocol::Kitty) {
    if (medium_ != KittyMedium::SharedMemory || !shared_.Append(file, across, down, out))
      AppendKittyImage(file, across, down, out);
  } else {
    encode::AppendIterm2Image(file, across, down, out);
  }
}

}  // namespace cirvel::graphics::terminal
