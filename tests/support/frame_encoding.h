// The bytes a terminal device writes for one frame, from a fresh encoder:
// what the tests decode back and the fuzzers feed with any picture.
// `columns` x `rows` is the terminal's size in cells.
#pragma once

#include <string>

#include "graphics/core/device_kinds.h"
#include "graphics/encode/cell_encoder.h"
#include "graphics/terminal/pixel_encoder.h"

namespace cirvel::graphics {

struct Framebuffer;
struct PaletteType;
struct TextLayer;

inline std::string EncodePixelFrame(const Framebuffer& pixels, const PaletteType& palette,
                                    PixelProtocol protocol, int columns, int rows, int cell_width,
                                    int cell_height) {
  PixelEncoder encoder(protocol);
  std::string out;
  encoder.Encode(pixels, palette, columns, rows, cell_width, cell_height, out);
  return out;
}

inline std::string EncodeCharacterFrame(const Framebuffer& pixels, const TextLayer& text,
                                        const PaletteType& palette, SymbolKind symbols, int columns,
                                        int rows, bool colours = true) {
  CellEncoder encoder(symbols, colours);
  std::string out;
  encoder.Encode(pixels, text, palette, columns, rows, out);
  return out;
}

}  // namespace cirvel::graphics
