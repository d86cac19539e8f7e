// The PNG files the memory device writes, read back.
#include <gtest/gtest.h>
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics_frame_decoders.h"
#include "palette.h"
#include "png_encoding.h"
#include "raster.h"
#include "temporary_file.h"

namespace cirvel::graph {
namespace {

// ------------------------------------------------------------------ PNG

// Reads an RGB or RGBA PNG as 0xRRGGBB values, row-major; false on failure.
bool LoadPng(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& rgb) {
  // The zeroed struct with its version set is what libpng's simplified API expects before the file
  // is opened. Opening reads the header and fills in the width and height.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // The format is set before PNG_IMAGE_SIZE, which counts the bytes from it: three a pixel here,
  // so a 37 x 23 picture takes 2553.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without gaps, which the 3 * i indexing below relies on.
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  rgb.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    // Red goes to the top byte: the bytes 0x12, 0x34, 0x56 become 0x123456.
    rgb[i] = (static_cast<std::uint32_t>(buffer[3 * i]) << 16) |
             (static_cast<std::uint32_t>(buffer[3 * i + 1]) << 8) | buffer[3 * i + 2];
  }
  return true;
}

TEST(MemoryDevicePng, WrittenFileReadsBackEqual) {
  Framebuffer picture = KnownPicture(37, 23);
  const test::TemporaryFile file("graphics-png", ".png");
  const std::string& path = file.Path();
  ASSERT_TRUE(SavePng(picture, DefaultPalette(), path));
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
  ASSERT_TRUE(LoadPng(path, width, height, rgb));
  ASSERT_EQ(width, 37);
  ASSERT_EQ(height, 23);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(rgb[static_cast<std::size_t>(y) * width + x],
                IndexRgb(DefaultPalette(), picture.At(x, y)));
  // A file that cannot be created must come back as false.
  EXPECT_FALSE(SavePng(picture, DefaultPalette(), "/nonexistent-directory/x.png"));
}

}  // namespace
}  // namespace cirvel::graph
