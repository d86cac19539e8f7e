// The character frame: each terminal cell becomes one braille or
// half-block symbol in two colours, with the text layer's characters over
// the picture, written as UTF-8 with SGR colours. Rows that did not change
// since the last frame are not written again.
//
// Where the locale shows no more than ASCII, a cell covers 1 x 2 pixels and
// marks them with ' . and :, in the colour of its pixels against the
// frame's background (its most frequent colour). Without colours, the
// symbols mark the pixels that differ from that background, in the
// terminal's own colours.
//
// A cell covers 2 x 4 pixels (braille) or 1 x 2 (half blocks) of the frame
// scaled onto the terminal. Its background is the cell's most frequent
// colour and its foreground the most frequent of the others (the lower
// index on a tie), so the pixels that differ from the background form a
// mask that is exactly one symbol: braille has a dot for each of the 8
// pixels (U+2800 plus the dots' bits), the half blocks a half for each of
// the 2. Cost: O(pixels of the cell) per cell, no search among symbols.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/core/device_kinds.h"

namespace cirvel::graphics::core {
struct Framebuffer;
struct PaletteType;
struct TextLayer;
}  // namespace cirvel::graphics::core

namespace cirvel::graphics::encode {

class CellEncoder {
 public:
  explicit CellEncoder(core::SymbolKind symbols, bool colours = true);

  // Appends to `out` the rows of a `columns` x `rows` terminal that differ
  // from what it shows.
  void Encode(const core::Framebuffer& pixels, const core::TextLayer& text,
              const core::PaletteType& palette, int columns, int rows, std::string& out);
  // The terminal no longer shows the last frame (cleared or resized).
  void Forget() { shown_rows_.clear(); }

 private:
  void MapPixels(const core::Framebuffer& pixels, int columns, int rows);
  void MapTextRows(const core::TextLayer& text, int rows);
  template <int W, int H, bool OneBackground>
  void EncodeRows(const core::Framebuffer& pixels, const core::TextLayer& text,
                  const core::PaletteType& palette, int columns, int rows, std::string& out);
  // Lower index on a tie.
  static int MostFrequentColour(const core::Framebuffer& pixels);

  core::SymbolKind symbols_;
  bool colours_;
  int background_ = 0;  // of the frame being encoded against one background
  int sub_w_, sub_h_;   // pixels per cell
  // The frame's column of each pixel column across the terminal, and its
  // row of each pixel row down it, for the frame last mapped.
  std::vector<int> source_x_, source_y_;
  int mapped_width_ = -1, mapped_height_ = -1, mapped_columns_ = -1, mapped_rows_ = -1;
  // The SGR sequence of each foreground and background, 16 * fg + bg.
  struct Sgr {
    char bytes[12];  // "ESC [ 97 ; 107 m" at the longest
    std::uint8_t length;
  };
  std::array<Sgr, 256> sgr_{};
  // The text layer's row each terminal row shows (-1: none), and whether
  // the rows were packed onto a smaller terminal (MapTextRows).
  std::vector<int> text_rows_;
  std::vector<int> kept_rows_;
  bool text_packed_ = false;
  std::vector<std::string> shown_rows_;
  std::string row_;
};

}  // namespace cirvel::graphics::encode
