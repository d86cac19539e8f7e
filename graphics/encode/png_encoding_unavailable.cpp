// A build without libpng: no PNG file is made, so the kitty and iTerm2
// pictures stay empty and the snapshots cannot be saved; sixel pictures
// need no PNG and are unchanged.
#include "graphics/encode/png_encoding.h"

#include <cstdint>
#include <string>
#include <vector>

namespace cirvel::graphics::core {
struct Framebuffer;
struct PaletteType;
}  // namespace cirvel::graphics::core

namespace cirvel::graphics::encode {

const std::vector<std::uint8_t>& PngEncoder::Encode(const core::Framebuffer&,
                                                    const core::PaletteType&, int, int, int, int) {
  file_.clear();
  return file_;
}

bool SavePng(const core::Framebuffer&, const core::PaletteType&, const std::string&) {
  return false;
}

}  // namespace cirvel::graphics::encode
