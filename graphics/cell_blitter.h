// The character frame: each terminal cell becomes one braille or
// half-block symbol in two colours, with the text layer's characters over
// the picture, written as UTF-8 with SGR colours. Rows that did not change
// since the last frame are not written again.
#pragma once

#include <memory>
#include <string>

#include "device_kinds.h"
#include "graph.h"

namespace cirvel::graph {

class CellBlitter {
 public:
  explicit CellBlitter(SymbolKind symbols);
  ~CellBlitter();
  CellBlitter(const CellBlitter&) = delete;
  CellBlitter& operator=(const CellBlitter&) = delete;

  // Appends to `out` the rows of a `columns` x `rows` terminal that differ
  // from what it shows.
  void Encode(const Framebuffer& pixels, const TextLayer& text, const PaletteType& palette,
              int columns, int rows, std::string& out);
  // The terminal no longer shows the last frame (cleared or resized).
  void Forget();

 private:
  struct Encoder;
  std::unique_ptr<Encoder> encoder_;
};

}  // namespace cirvel::graph
