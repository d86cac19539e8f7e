// Sixel images: the frames decoded back, and the screen they are sent for.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/core/device_kinds.h"
#include "graphics/core/palette.h"
#include "graphics/core/raster.h"
#include "tests/graphics/encode/frame_decoders.h"
#include "tests/support/frame_encoding.h"
#include "tests/support/graphics_fake_terminal.h"

namespace cirvel::graphics::encode {

using test::PixelFramesInEveryPalette;
using test::PixelSizeNegotiation;
namespace {

// Encodes framebuffers as sixel images, decodes the bytes back into palette indexes and compares
// the pixels. The cases go from a small picture sent at its own size, through one shrunk to fit
// and one large enough to be joined from parts, to runs of colour in several palettes. The last
// test takes its bytes from a device opened on a scripted terminal instead of calling the encoder
// itself.
TEST(TerminalFrames, SixelImageDecodesBackToThePicture) {
  core::Framebuffer picture = test::KnownPicture(30, 18);
  std::string bytes = test::EncodePixelFrame(picture, core::DefaultPalette(),
                                             core::PixelProtocol::Sixel, 80, 24, 10, 20);
  core::Framebuffer decoded = test::DecodeSixel(bytes, core::DefaultPalette());
  ASSERT_EQ(decoded.width, 30);
  ASSERT_EQ(decoded.height, 18);
  for (int y = 0; y < 18; ++y) {
    std::string got, want;
    for (int x = 0; x < 30; ++x) {
      // Rows are compared as strings of hex digits, so that a failure prints the whole row and
      // shows where it differs.
      got.push_back("0123456789abcdef"[decoded.At(x, y)]);
      want.push_back("0123456789abcdef"[picture.At(x, y)]);
    }
    EXPECT_EQ(got, want) << "row " << y;
  }
}

TEST(TerminalFrames, SixelImageShrinksOntoASmallerTerminal) {
  core::Framebuffer picture = test::KnownPicture(600, 360);
  std::string bytes = test::EncodePixelFrame(picture, core::DefaultPalette(),
                                             core::PixelProtocol::Sixel, 40, 13, 10, 20);
  core::Framebuffer decoded = test::DecodeSixel(bytes, core::DefaultPalette());
  // 40 columns of 10 pixels give 400, and 13 rows less one of 20 give 240.
  EXPECT_LE(decoded.width, 400);
  EXPECT_LE(decoded.height, 240);
  // Each shown pixel is the nearest pixel of the picture.
  for (int y = 0; y < decoded.height; ++y)
    for (int x = 0; x < decoded.width; ++x)
      ASSERT_EQ(decoded.At(x, y),
                picture.At(x * picture.width / decoded.width, y * picture.height / decoded.height))
          << x << "," << y;
}

// A large picture is encoded in parts side by side and joined: it decodes
// back exactly, and the joins choose no colour the terminal already paints
// with, as one encoder going band after band never does. Each band here
// ends painting with the colour the next band paints first.
TEST(TerminalFrames, SixelImageOfManyBandsIsJoinedWithoutARepeatedColour) {
  // 160 columns of 10 and 50 usable rows of 20 are exactly this size, so nothing is resampled and
  // the pixels can be compared directly.
  const int width = 1600, height = 1000;
  core::Framebuffer picture;
  picture.Resize(width, height);
  // Bands go 1, 14, 14, 1, 14, 14 and so on, by the band's number modulo 3.
  const auto ground = [](int band) { return static_cast<std::uint8_t>(band % 3 == 0 ? 1 : 14); };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int band = y / 6;
      // The first term shifts the dots by three columns from band to band; the second adds a
      // denser row of them to bands 0, 5, 10 and so on.
      const bool dot = (x + 3 * band) % 97 == 0 || (band % 5 == 0 && x % 13 == 0);
      // A dot takes the next band's ground, or 12 where both grounds are the same. Band 0 has dots
      // of 14 on 1, band 1 dots of 12 on 14, and band 2 dots of 1 on 14.
      picture.pixels[static_cast<std::size_t>(y) * width + x] =
          dot ? ground(band + 1) == ground(band) ? std::uint8_t{12} : ground(band + 1)
              : ground(band);
    }
  std::string bytes = test::EncodePixelFrame(picture, core::DefaultPalette(),
                                             core::PixelProtocol::Sixel, 160, 51, 10, 20);
  core::Framebuffer decoded = test::DecodeSixel(bytes, core::DefaultPalette());
  ASSERT_EQ(decoded.width, width);
  ASSERT_EQ(decoded.height, height);
  ASSERT_EQ(decoded.pixels, picture.pixels);
  // Colour choices are "#c" not followed by ';', which defines one.
  int current = -1, choices = 0;
  for (std::size_t at = bytes.find('#'); at != std::string::npos; at = bytes.find('#', at + 1)) {
    std::size_t end = at + 1;
    while (end < bytes.size() && bytes[end] >= '0' && bytes[end] <= '9') ++end;
    if (end < bytes.size() && bytes[end] == ';') continue;
    // The digits lie between '#' and end, so "#12" gives colour 12.
    const int colour = std::stoi(bytes.substr(at + 1, end - at - 1));
    // The start value of -1 is no colour, so the first choice passes.
    ASSERT_NE(colour, current) << "chosen again at byte " << at;
    current = colour;
    ++choices;
  }
  // 1000 rows make 167 bands, the last one partial, and 1000 / 6 is 166: there must be at least as
  // many choices as bands. This also keeps the loop from passing on bytes without any choice.
  EXPECT_GT(choices, height / 6);
}

// The runs use colours 0 to 15 whatever the palette, so a smaller palette shows them modulo its
// size: 13 appears as entry 1 of four. Comparing RGB values rather than indexes allows for the
// decoder's choice among equal colours.
TEST_P(PixelFramesInEveryPalette, SixelImageOfColourRunsDecodesBackExactly) {
  const core::PaletteType& palette = GetParam().palette;
  core::Framebuffer picture = test::ColourRuns(77, 24);
  std::string bytes =
      test::EncodePixelFrame(picture, palette, core::PixelProtocol::Sixel, 80, 24, 10, 20);
  core::Framebuffer decoded = test::DecodeSixel(bytes, palette);
  ASSERT_EQ(decoded.width, 77);
  ASSERT_EQ(decoded.height, 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 77; ++x)
      ASSERT_EQ(core::IndexRgb(palette, decoded.At(x, y)),
                core::IndexRgb(palette, picture.At(x, y) % palette.size))
          << x << "," << y;
}

TEST_P(PixelSizeNegotiation, ScreenIsWholeCellsAndTheImageSentIsTheScreen) {
  core::Framebuffer picture = PresentKnownPicture(core::PixelProtocol::Sixel);
  ASSERT_GT(picture.width, 0) << "no device opened";
  core::Framebuffer sent = test::DecodeSixel(terminal.written, core::DefaultPalette());
  ASSERT_EQ(sent.width, picture.width);
  ASSERT_EQ(sent.height, picture.height);
  // Comparing inside EXPECT_TRUE keeps the pixel vectors out of the failure's output.
  EXPECT_TRUE(sent.pixels == picture.pixels) << "the image was resampled";
}

}  // namespace
}  // namespace cirvel::graphics::encode
