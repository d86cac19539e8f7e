/*
 * Writes framebuffers as PNG files through libpng in two ways. PngEncoder makes a scaled, padded
 * image in memory with a palette of at most 16 entries, two pixels to a byte, and favours speed
 * over size. SavePng writes the framebuffer at its own size to disk in full RGB. Both handle
 * libpng's errors at a setjmp point, which must be set before the first call that writes.
 */
#include "png_encoding.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace cirvel::graph {

namespace {

// The pointer is the one given to png_set_write_fn, so the output grows in the encoder's own
// file_.
void AppendToFile(png_structp png, png_bytep data, png_size_t length) {
  auto* file = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  file->insert(file->end(), data, data + length);
}

}  // namespace

// The result refers to file_, which the next call overwrites; it is empty after a failure. The
// width must not exceed padded_width, as packed_ holds just one padded row.
const std::vector<std::uint8_t>& PngEncoder::Encode(const Framebuffer& pixels,
                                                    const PaletteType& palette, int width,
                                                    int height, int padded_width,
                                                    int padded_height) {
  file_.clear();
  ChoosePaletteEntries(palette);
  rows_.Prepare(pixels, width, height);
  // Rounded up to whole bytes: 5 pixels take 3.
  packed_.resize(static_cast<std::size_t>(padded_width + 1) / 2);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return file_;
  }
  // libpng reports errors by longjmp; nothing with a destructor lives in
  // this frame past this point.
  if (setjmp(png_jmpbuf(png))) {
    // Neither png nor info changes after setjmp, so both are still valid here.
    png_destroy_write_struct(&png, &info);
    file_.clear();
    return file_;
  }
  png_set_write_fn(png, &file_, &AppendToFile, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(padded_width),
               static_cast<png_uint_32>(padded_height), 4, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color entries[16];
  for (int e = 0; e < entry_count_; ++e)
    entries[e] = {static_cast<png_byte>(entries_[e] >> 16), static_cast<png_byte>(entries_[e] >> 8),
                  static_cast<png_byte>(entries_[e])};
  png_set_PLTE(png, info, entries, entry_count_);
  // Entry numbers are labels, not magnitudes, so differences between neighbours would gain little;
  // the Z_RLE strategy below shortens runs of equal bytes directly.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_compression_strategy(png, Z_RLE);
  png_set_compression_buffer_size(png, 1 << 16);
  png_write_info(png, info);
  for (int y = 0; y < padded_height; ++y) {
    // Times 17 puts the entry in both halves of the byte, 3 becoming 0x33. What the picture leaves
    // uncovered, to the right and below, thus shows colour 0.
    std::fill(packed_.begin(), packed_.end(), static_cast<std::uint8_t>(entry_of_[0] * 17));
    if (y < height) {
      const std::uint8_t* row = rows_.Row(y);
      std::uint8_t* out = packed_.data();
      int x = 0;
      for (; x + 1 < width; x += 2)
        *out++ = static_cast<std::uint8_t>(entry_of_[row[x]] << 4 | entry_of_[row[x + 1]]);
      // An odd last pixel takes the high half and keeps the padding colour in the low one.
      if (x < width) *out = static_cast<std::uint8_t>(entry_of_[row[x]] << 4 | (*out & 15));
    }
    png_write_row(png, packed_.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return file_;
}

// Every index shows one of the 16 PC colours; equal colours share an entry.
void PngEncoder::ChoosePaletteEntries(const PaletteType& palette) {
  entry_count_ = 0;
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t rgb = IndexRgb(palette, i);
    int e = 0;
    while (e < entry_count_ && entries_[e] != rgb) ++e;
    // A colour not found is appended, so entries stand in order of first use and index 0 has entry
    // 0.
    if (e == entry_count_) entries_[entry_count_++] = rgb;
    entry_of_[i] = static_cast<std::uint8_t>(e);
  }
}

bool SavePng(const Framebuffer& pixels, const PaletteType& palette, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(file);
    return false;
  }
  // Allocated before setjmp, so the return after an error still frees it.
  std::vector<png_byte> row(static_cast<std::size_t>(pixels.width) * 3);
  // libpng reports errors by longjmp; nothing with a destructor is created
  // between here and the end of the writing.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width),
               static_cast<png_uint_32>(pixels.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < pixels.height; ++y) {
    for (int x = 0; x < pixels.width; ++x) {
      std::uint32_t rgb = IndexRgb(palette, pixels.At(x, y));
      // Red comes first: 0xAA5500 is stored as AA, 55, 00.
      row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(rgb >> 16);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(rgb >> 8);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(rgb);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only now, so a failed close counts as a failed save.
  return std::fclose(file) == 0;
}

}  // namespace cirvel::graph
