// PNG files of frames: indexed images in memory for the terminal's kitty
// and iTerm2 pictures, and RGB files on disk for the README's pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/encode/run_deflate.h"
#include "graphics/encode/scaled_rows.h"

namespace cirvel::graphics::core {
struct Framebuffer;
struct PaletteType;
}  // namespace cirvel::graphics::core

namespace cirvel::graphics::encode {

// An indexed-colour PNG file in memory, four bits a pixel, unfiltered, its
// image data compressed by runs: the pictures are long runs of the
// background with thin lines, which run-length deflate packs to a few tens
// of kilobytes, and a compressor that looks only for runs does it about
// twice as fast as zlib's run strategy (run_deflate.h). The buffers are
// kept from frame to frame.
class PngEncoder {
 public:
  // The framebuffer scaled to width x height in the top left corner of a
  // padded_width x padded_height image whose remaining pixels are index 0.
  const std::vector<std::uint8_t>& Encode(const core::Framebuffer& pixels,
                                          const core::PaletteType& palette, int width, int height,
                                          int padded_width, int padded_height);

 private:
  void ChoosePaletteEntries(const core::PaletteType& palette);
  void PackRow(const std::uint8_t* row, int width, std::uint8_t* packed) const;

  std::vector<ScaledRows> strip_rows_;  // one for each strip of rows packed apart
  std::uint32_t entries_[16] = {};      // 0xRRGGBB
  int entry_count_ = 0;
  std::uint8_t entry_of_[256] = {};
  bool entries_are_indexes_ = false;  // entry_of_[i] = i for i < 16
  std::vector<std::uint8_t> image_;   // the rows, each after its filter byte
  RunDeflater deflater_;
  std::vector<std::uint8_t> file_;
};

// The frame as an 8-bit RGB PNG file, each index shown in its palette
// colour. Returns false when the file cannot be written.
bool SavePng(const core::Framebuffer& pixels, const core::PaletteType& palette,
             const std::string& path);

}  // namespace cirvel::graphics::encode
