// The PNG files the memory device writes, read back.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/core/palette.h"
#include "graphics/core/raster.h"
#include "graphics/encode/png_encoding.h"
#include "tests/graphics/encode/frame_decoders.h"
#include "tests/support/temporary_file.h"

namespace cirvel::graphics::encode {
namespace {

// ------------------------------------------------------------------ PNG

// Reads an RGB or RGBA PNG file as 0xRRGGBB values, row-major; false on
// failure.
bool LoadPng(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& rgb) {
  // A file that does not open leaves the string empty, so that failure too is reported through the
  // decoder's result.
  std::ifstream in(path, std::ios::binary);
  // The parentheses around the first iterator keep the line from being parsed as a function
  // declaration.
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return test::DecodePng(file, width, height, rgb);
}

TEST(MemoryDevicePng, WrittenFileReadsBackEqual) {
  core::Framebuffer picture = test::KnownPicture(37, 23);
  const test::TemporaryFile file("graphics-png", ".png");
  const std::string& path = file.Path();
  ASSERT_TRUE(SavePng(picture, core::DefaultPalette(), path));
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
  // Assertions, not expectations: the loop below indexes rgb by the picture's coordinates and
  // needs the size to be right.
  ASSERT_TRUE(LoadPng(path, width, height, rgb));
  ASSERT_EQ(width, 37);
  ASSERT_EQ(height, 23);
  // Pixel (x, y) is entry y * 37 + x, so (5, 2) is entry 79.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(rgb[static_cast<std::size_t>(y) * width + x],
                core::IndexRgb(core::DefaultPalette(), picture.At(x, y)));
  // An unwritable path has to come back as false.
  EXPECT_FALSE(SavePng(picture, core::DefaultPalette(), "/nonexistent-directory/x.png"));
}

}  // namespace
}  // namespace cirvel::graphics::encode
