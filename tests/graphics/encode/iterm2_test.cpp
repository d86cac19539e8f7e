// iTerm2 images: an inline PNG of whole cells, in its own protocol.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "graphics/core/device_kinds.h"
#include "graphics/core/palette.h"
#include "graphics/core/raster.h"
#include "tests/graphics/encode/frame_decoders.h"
#include "tests/support/frame_encoding.h"

namespace cirvel::graphics::encode {

using test::PixelFramesInEveryPalette;
namespace {

// Encodes framebuffers as iTerm2 inline images and checks the escape sequence's keys first, then
// its payload: the base64 between the colon and the closing BEL is decoded to a PNG and compared
// with the picture. The parameterised test does this once per palette, while the plain one checks
// the opening keys on a small picture.
TEST_P(PixelFramesInEveryPalette, Iterm2ImageIsAPngOfWholeCells) {
  const core::PaletteType& palette = GetParam().palette;
  core::Framebuffer picture = test::ColourRuns(203, 117);
  std::string iterm2 =
      test::EncodePixelFrame(picture, palette, core::PixelProtocol::Iterm2, 80, 24, 10, 20);
  // 203 pixels across cells of 10 round up to 21 columns and 117 down cells of 20 to 6 rows, hence
  // the PNG of 210 x 120.
  const std::string keys = "\x1b]1337;File=inline=1;width=21;height=6;preserveAspectRatio=0;size=";
  ASSERT_EQ(iterm2.rfind(keys, 0), 0u) << iterm2.substr(0, 80);
  std::size_t colon = iterm2.find(':');
  ASSERT_NE(colon, std::string::npos);
  ASSERT_EQ(iterm2.back(), '\a');
  std::string png =
      test::DecodeBase64(std::string_view(iterm2).substr(colon + 1, iterm2.size() - colon - 2));
  // The size key counts the PNG's bytes, not its base64 characters.
  EXPECT_EQ(iterm2.substr(keys.size(), colon - keys.size()), std::to_string(png.size()));
  test::ExpectPaddedPicture(png, picture, palette, 210, 120);
}

TEST(TerminalFrames, Iterm2ImageUsesItsProtocol) {
  core::Framebuffer picture = test::KnownPicture(40, 30);
  std::string iterm2 = test::EncodePixelFrame(picture, core::DefaultPalette(),
                                              core::PixelProtocol::Iterm2, 80, 24, 10, 20);
  EXPECT_EQ(iterm2.rfind("\x1b]1337;File=inline=1;width=4;height=2;", 0), 0u);
}

}  // namespace
}  // namespace cirvel::graphics::encode
