#include "graphics/encode/png_encoding.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <vector>

#include "graphics/core/palette.h"
#include "graphics/core/parallel_parts.h"
#include "graphics/core/raster.h"

namespace cirvel::graphics::encode {

namespace {

void AppendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk is its length, type, data and the CRC of type and data; the
// data is appended by `write`.
template <typename Write>
void AppendChunk(std::vector<std::uint8_t>& out, const char (&type)[5], Write write) {
  const std::size_t length_at = out.size();
  AppendBigEndian(out, 0);
  out.insert(out.end(), type, type + 4);
  write(out);
  const std::size_t length = out.size() - length_at - 8;
  for (int b = 0; b < 4; ++b)
    out[length_at + static_cast<std::size_t>(b)] =
        static_cast<std::uint8_t>(length >> (24 - 8 * b));
  const uLong crc =
      crc32(crc32(0L, Z_NULL, 0), out.data() + length_at + 4, static_cast<uInt>(length + 4));
  AppendBigEndian(out, static_cast<std::uint32_t>(crc));
}

// Below this many pixels the rows are packed here at once.
constexpr long PixelsWorthStrips = 1 << 20;

// Sixteen pixels at a time, in the vector registers of any processor the
// compiler targets.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Lanes8 = std::uint16_t __attribute__((vector_size(16)));
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));

}  // namespace

void PngEncoder::PackRow(const std::uint8_t* row, int width, std::uint8_t* packed) const {
  int x = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Each pair of pixels, read as one little-endian 16-bit lane, becomes
    // the byte of its two nibbles, the left pixel high.
    if (entries_are_indexes_) {
      for (; x + 16 <= width; x += 16) {
        Bytes16 pixels16;
        std::memcpy(&pixels16, row + x, sizeof pixels16);
        const Bytes16 high = pixels16 & 0xF0;
        std::uint64_t halves[2];
        std::memcpy(halves, &high, sizeof halves);
        if ((halves[0] | halves[1]) != 0) break;
        Lanes8 pairs;
        std::memcpy(&pairs, &pixels16, sizeof pairs);
        const Bytes8 bytes = __builtin_convertvector((pairs << 4 & 0xF0) | pairs >> 8, Bytes8);
        std::memcpy(packed + x / 2, &bytes, sizeof bytes);
      }
    }
  }
  for (; x + 1 < width; x += 2)
    packed[x / 2] = static_cast<std::uint8_t>(entry_of_[row[x]] << 4 | entry_of_[row[x + 1]]);
  if (x < width)
    packed[x / 2] = static_cast<std::uint8_t>(entry_of_[row[x]] << 4 | (packed[x / 2] & 15));
}

const std::vector<std::uint8_t>& PngEncoder::Encode(const core::Framebuffer& pixels,
                                                    const core::PaletteType& palette, int width,
                                                    int height, int padded_width,
                                                    int padded_height) {
  ChoosePaletteEntries(palette);
  const std::size_t row_bytes = static_cast<std::size_t>(padded_width + 1) / 2;
  const std::size_t line = row_bytes + 1;
  image_.resize(line * static_cast<std::size_t>(padded_height));
  const std::uint8_t background = static_cast<std::uint8_t>(entry_of_[0] * 17);
  // A large picture's rows are packed in strips side by side; a scaled
  // row is made in the strip's own buffer.
  const int strips = static_cast<long>(padded_width) * padded_height < PixelsWorthStrips
                         ? 1
                         : std::min(padded_height, core::PartThreads());
  if (strip_rows_.size() < static_cast<std::size_t>(strips))
    strip_rows_.resize(static_cast<std::size_t>(strips));
  core::ForEachPart(strips, [&](int strip) {
    ScaledRows& rows = strip_rows_[static_cast<std::size_t>(strip)];
    rows.Prepare(pixels, width, height);
    const int top = static_cast<int>(static_cast<long>(padded_height) * strip / strips);
    const int bottom = static_cast<int>(static_cast<long>(padded_height) * (strip + 1) / strips);
    for (int y = top; y < bottom; ++y) {
      std::uint8_t* filter = &image_[static_cast<std::size_t>(y) * line];
      *filter = 0;  // none: a row of runs is best left as it is
      std::uint8_t* packed = filter + 1;
      const std::size_t shown = y < height ? static_cast<std::size_t>(width) / 2 : 0;
      std::fill(packed + shown, packed + row_bytes, background);
      if (y < height) PackRow(rows.Row(y), width, packed);
    }
  });

  static constexpr std::uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  file_.assign(std::begin(Signature), std::end(Signature));
  AppendChunk(file_, "IHDR", [&](std::vector<std::uint8_t>& out) {
    AppendBigEndian(out, static_cast<std::uint32_t>(padded_width));
    AppendBigEndian(out, static_cast<std::uint32_t>(padded_height));
    // 4 bits a pixel, palette colours, deflate, adaptive filters, no interlace.
    for (int field : {4, 3, 0, 0, 0}) out.push_back(static_cast<std::uint8_t>(field));
  });
  AppendChunk(file_, "PLTE", [&](std::vector<std::uint8_t>& out) {
    for (int e = 0; e < entry_count_; ++e)
      for (int shift : {16, 8, 0}) out.push_back(static_cast<std::uint8_t>(entries_[e] >> shift));
  });
  AppendChunk(file_, "IDAT", [&](std::vector<std::uint8_t>& out) {
    deflater_.Compress(image_.data(), image_.size(), line, out);
  });
  AppendChunk(file_, "IEND", [](std::vector<std::uint8_t>&) {});
  return file_;
}

// Every index shows one of the 16 PC colours; equal colours share an entry.
void PngEncoder::ChoosePaletteEntries(const core::PaletteType& palette) {
  entry_count_ = 0;
  for (int i = 0; i < 256; ++i) {
    const std::uint32_t rgb = core::IndexRgb(palette, i);
    int e = 0;
    while (e < entry_count_ && entries_[e] != rgb) ++e;
    if (e == entry_count_) entries_[entry_count_++] = rgb;
    entry_of_[i] = static_cast<std::uint8_t>(e);
  }
  entries_are_indexes_ = true;
  for (int i = 0; i < 16; ++i) entries_are_indexes_ &= entry_of_[i] == i;
}

bool SavePng(const core::Framebuffer& pixels, const core::PaletteType& palette,
             const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(file);
    return false;
  }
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
      std::uint32_t rgb = core::IndexRgb(palette, pixels.At(x, y));
      row[static_cast<std::size_t>(x) * 3] = static_cast<png_byte>(rgb >> 16);
      row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<png_byte>(rgb >> 8);
      row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<png_byte>(rgb);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
}

}  // namespace cirvel::graphics::encode
