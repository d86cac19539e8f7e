// The bytes a terminal device writes for one frame, from a fresh encoder:
// what the tests decode back and the fuzzers feed with any picture.
// `columns` x `rows` is the terminal's size in cells.
#pragma once

#include <string>

#include "graphics/core/device_kinds.h"
#include "graphics/encode/cell_encoder.h"
#include "graphics/terminal/pixel_encoder.h"

namespace cirvel::graphics::core {
struct Framebuffer;
struct PaletteType;
struct TextLayer;
}  // namespace cirvel::graphics::core

namespace cirvel::test {

inline std::string EncodePixelFrame(const graphics::core::Framebuffer& pixels,
                                    const graphics::core::PaletteType& palette,
                                    graphics::core::PixelProtocol protocol, int columns, int rows,
                                    int cell_width, int cell_height) {
  graphics::terminal::PixelEncoder encoder(protocol);
  std::string out;
  encoder.Encode(pixels, palette, columns, rows, cell_width, cell_height, out);
  return out;
}

inline std::string EncodeCharacterFrame(const graphics::core::Framebuffer& pixels,
                                        const graphics::core::TextLayer& text,
                                        const graphics::core::PaletteType& palette,
                                        graphics::core::SymbolKind symbols, int columns, int rows,
                                        bool colours = true) {
  graphics::encode::CellEncoder encoder(symbols, colours);
  std::string out;
  encoder.Encode(pixels, text, palette, columns, rows, out);
  return out;
}

}  // namespace cirvel::test
