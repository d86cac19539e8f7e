/*
 * Writes a palette-indexed frame to disk through libpng as RGB, one row at a time through a single
 * reused buffer; once the file is open, every return closes it and frees the libpng structs.
 */
#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <vector>

namespace cirvel::graph {

bool SavePng(const Framebuffer& pixels, const PaletteType& palette, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Also catches a failed png_create_write_struct, since info is null whenever png is.
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(file);
    return false;
  }
  // Allocated ahead of setjmp, so a longjmp back skips no destructor and the error return still
  // frees it.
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
      // The casts keep the low byte of each shift: 0x12AB34 is stored as 0x12, 0xAB, 0x34.
      row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(rgb >> 16);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(rgb >> 8);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(rgb);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Buffered bytes may reach the disk only here, so a full disk can first show as a failed close.
  return std::fclose(file) == 0;
}

}  // namespace cirvel::graph
