// The character frame as it was first made: the cell's mask upsampled to
// 8 x 8 pixels for libchafa, which chose each symbol. The cell encoder's
// direct lookup is checked against it.
#pragma once

#include <memory>
#include <string>

#include "graphics/core/device_kinds.h"

namespace cirvel::graphics::core {
struct Framebuffer;
struct PaletteType;
struct TextLayer;
}  // namespace cirvel::graphics::core

namespace cirvel::test {

class ChafaCellEncoder {
 public:
  explicit ChafaCellEncoder(graphics::core::SymbolKind symbols);
  ~ChafaCellEncoder();
  ChafaCellEncoder(const ChafaCellEncoder&) = delete;
  ChafaCellEncoder& operator=(const ChafaCellEncoder&) = delete;

  void Encode(const graphics::core::Framebuffer& pixels, const graphics::core::TextLayer& text,
              const graphics::core::PaletteType& palette, int columns, int rows, std::string& out);
  void Forget();

 private:
  class Encoder;
  std::unique_ptr<Encoder> encoder_;
};

}  // namespace cirvel::test
