// Kitty images: their frames and pieces, shared memory, deletions, and the screen they fill.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "console/graphics_hooks.h"
#include "graphics/core/device.h"
#include "graphics/core/device_kinds.h"
#include "graphics/core/palette.h"
#include "graphics/core/raster.h"
#include "graphics/terminal/pixels.h"
#include "tests/graphics/encode/frame_decoders.h"
#include "tests/support/frame_encoding.h"
#include "tests/support/graphics_fake_terminal.h"

namespace cirvel::graphics::terminal {

using test::PixelFramesInEveryPalette;
using test::PixelSizeNegotiation;
namespace {

// With cells of 10 x 20, a 40 x 30 picture needs 4 columns and, rounded up, 2 rows. The image is
// therefore 40 x 40, its last 10 rows being padding.
TEST(TerminalFrames, KittyImageCarriesTheExactPixelsOfWholeCells) {
  core::Framebuffer picture = test::KnownPicture(40, 30);
  std::string kitty = test::EncodePixelFrame(picture, core::DefaultPalette(),
                                             core::PixelProtocol::Kitty, 80, 24, 10, 20);
  // Searching backwards from position 0 can match only at the start, so this is a test for a
  // prefix. In it f=100 means PNG data, c and r the cells to fill, and q=2 no reply.
  ASSERT_EQ(kitty.rfind("\x1b_Ga=T,f=100,c=4,r=2,q=2,", 0), 0u) << kitty.substr(0, 60);
  test::ExpectPaddedPicture(test::KittyPayload(kitty), picture, core::DefaultPalette(), 40, 40);
}

// Neither side is a multiple of the cell: 203 / 10 rounds up to 21 columns and 117 / 20 to 6 rows,
// which gives the padded 210 x 120.
TEST_P(PixelFramesInEveryPalette, KittyImageInPiecesDecodesBackExactly) {
  const core::PaletteType& palette = GetParam().palette;
  core::Framebuffer picture = test::ColourRuns(203, 117);
  std::string kitty =
      test::EncodePixelFrame(picture, palette, core::PixelProtocol::Kitty, 80, 24, 10, 20);
  ASSERT_EQ(kitty.rfind("\x1b_Ga=T,f=100,c=21,r=6,q=2,", 0), 0u) << kitty.substr(0, 60);
  // One sequence holds two escapes, its opening and its terminator, so a count above four is more
  // than one or two pieces take.
  ASSERT_GT(std::count(kitty.begin(), kitty.end(), '\x1b'), 4);  // several pieces
  test::ExpectPaddedPicture(test::KittyPayload(kitty), picture, palette, 210, 120);
}

// The terminal is 400 pixels wide, so the 600 x 360 picture shrinks by 2/3 to 400 x 240. That is
// 40 columns by 12 rows, within the 13 there are.
TEST(TerminalFrames, KittyImageShrinksOntoASmallerTerminal) {
  core::Framebuffer picture = test::ColourRuns(600, 360);
  std::string kitty = test::EncodePixelFrame(picture, core::DefaultPalette(),
                                             core::PixelProtocol::Kitty, 40, 13, 10, 20);
  ASSERT_EQ(kitty.rfind("\x1b_Ga=T,f=100,c=40,r=12,q=2,", 0), 0u) << kitty.substr(0, 60);
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
  ASSERT_TRUE(test::DecodePng(test::KittyPayload(kitty), width, height, rgb));
  ASSERT_EQ(width, 400);
  ASSERT_EQ(height, 240);
  // Shrinking picks pixels and does not blend them: columns 0, 1, 2, 3 come from 0, 1, 3, 4 of the
  // picture, so each value is still an exact palette colour.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(rgb[static_cast<std::size_t>(y) * width + x],
                core::IndexRgb(core::DefaultPalette(), picture.At(x * 600 / 400, y * 360 / 240)))
          << x << "," << y;
}

TEST(TerminalDevices, KittyImagesAreDeletedBeforeTheNextAndOnLeaving) {
  test::FakeTerminal terminal;
  terminal.size = {24, 80, 800, 480};
  std::unique_ptr<core::Device> device =
      OpenTerminalPixelDevice(terminal, 0, core::PixelProtocol::Kitty);
  ASSERT_NE(device, nullptr);
  device->EnterGraphics();
  core::Framebuffer picture = test::KnownPicture(device->Info().width, device->Info().height);
  terminal.written.clear();
  device->Present(picture, core::TextLayer{});
  // Equal positions mean that the first kitty command of the frame is the deletion, ahead of the
  // new image.
  EXPECT_EQ(terminal.written.find("\x1b_Ga=d"), terminal.written.find("\x1b_G"));
  terminal.written.clear();
  device->LeaveGraphics();
  EXPECT_NE(terminal.written.find("\x1b_Ga=d"), std::string::npos);
}

// The contents of the shared-memory object named by base64 `name`, which
// is then removed as kitty removes what it read; empty when there is none.
std::string TakeSharedMemory(std::string_view name) {
  // The sequence carries the object's name in base64, while shm_open and shm_unlink need the plain
  // name.
  const std::string path = test::DecodeBase64(name);
  const int fd = ::shm_open(path.c_str(), O_RDONLY, 0);
  // The tests also use this empty result as the sign that an object has been removed.
  if (fd < 0) return {};
  std::string bytes;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  ::shm_unlink(path.c_str());
  return bytes;
}

// The text between the first ';' after `at` and the string terminator.
std::string_view Payload(const std::string& sequence, std::size_t at) {
  // Both searches start at `at`, so earlier sequences in the same output do not matter.
  const std::size_t keys_end = sequence.find(';', at), end = sequence.find("\x1b\\", at);
  // A terminator ahead of the first ';' means that this sequence has no payload and the ';'
  // belongs to a later one.
  if (keys_end == std::string::npos || end == std::string::npos || keys_end > end) return {};
  // The view points into `sequence`, which must stay alive and unchanged while the view is used.
  return std::string_view(sequence).substr(keys_end + 1, end - keys_end - 1);
}

// kitty on this machine reads the object it is asked to check, or on
// another machine, over ssh, finds none; both answer the device attributes.
class KittyTerminal : public test::FakeTerminal {
 public:
  explicit KittyTerminal(bool local) : local_(local) {}
  std::string checked;  // what the query's object held, as read

  std::string Query(std::string_view request, const std::function<bool(std::string_view)>& complete,
                    int timeout_ms) override {
    // Only the shared-memory check is answered here, a query (a=q) for one RGB pixel; other
    // requests get the fake terminal's usual answers.
    const std::size_t query = request.find("\x1b_Gi=31,s=1,v=1,a=q,t=s,f=24;");
    if (query == std::string_view::npos) return FakeTerminal::Query(request, complete, timeout_ms);
    // The base class is not called on this path, so the request is recorded here.
    written.append(request);
    const std::string sent(request);
    // Payload returns a view into the local `sent`, so the name is copied to outlive this call.
    query_name = std::string(Payload(sent, query));
    // The object is left untouched, as a kitty on another machine would leave it, so removing it
    // falls to the device.
    if (!local_) return "\x1b_Gi=31;ENOENT:No such file or directory\x1b\\\x1b[?62;22c";
    // Reading also removes the object, so the device finds it gone by the time it gets the OK.
    checked = TakeSharedMemory(query_name);
    return "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";
  }
  std::string query_name;

 private:
  bool local_;
};

TEST(TerminalDevices, KittyOnThisMachineReadsEachImageFromSharedMemory) {
  KittyTerminal terminal(true);
  terminal.size = {24, 80, 800, 480};
  std::unique_ptr<core::Device> device =
      OpenTerminalPixelDevice(terminal, 0, core::PixelProtocol::Kitty);
  ASSERT_NE(device, nullptr);
  // One pixel of 24-bit RGB is three bytes, here all zero. The check has already taken place when
  // the device is opened.
  EXPECT_EQ(terminal.checked, std::string(3, '\0'));
  device->EnterGraphics();
  // The two frames show different pictures, so the second cannot pass on the first one's data.
  for (int frame = 0; frame < 2; ++frame) {
    core::Framebuffer picture =
        frame == 0 ? test::KnownPicture(device->Info().width, device->Info().height)
                   : test::ColourRuns(device->Info().width, device->Info().height);
    terminal.written.clear();
    device->Present(picture, core::TextLayer{});
    const std::size_t image = terminal.written.find("\x1b_Ga=T,f=100,t=s,S=");
    ASSERT_NE(image, std::string::npos) << terminal.written.substr(0, 80);
    // One short sequence: the image's bytes do not pass through the terminal.
    EXPECT_LT(terminal.written.size(), 200u);
    // The name is a view into terminal.written, so the output must not be cleared or written to
    // before its last use below.
    const std::string_view name = Payload(terminal.written, image);
    const std::string png = TakeSharedMemory(name);
    const std::size_t size_at = image + std::strlen("\x1b_Ga=T,f=100,t=s,S=");
    // The number after S=, up to the next comma, must be the object's exact size in bytes, since
    // it tells kitty how much to read.
    EXPECT_EQ(std::to_string(png.size()),
              terminal.written.substr(size_at, terminal.written.find(',', size_at) - size_at));
    // The screen is already whole cells, so the expected size is the screen's own, with no
    // padding.
    test::ExpectPaddedPicture(png, picture, core::DefaultPalette(), device->Info().width,
                              device->Info().height);
    EXPECT_TRUE(TakeSharedMemory(name).empty()) << "the object outlived its reading";
  }
}

// A terminal that goes away before it reads its images leaves them to the
// device: the oldest go as new frames come, the rest with the device.
TEST(TerminalDevices, KittyImagesNeverReadAreRemovedByTheDevice) {
  KittyTerminal terminal(true);
  terminal.size = {24, 80, 800, 480};
  std::unique_ptr<core::Device> device =
      OpenTerminalPixelDevice(terminal, 0, core::PixelProtocol::Kitty);
  ASSERT_NE(device, nullptr);
  device->EnterGraphics();
  core::Framebuffer picture = test::KnownPicture(device->Info().width, device->Info().height);
  std::vector<std::string> names;
  for (int frame = 0; frame < 12; ++frame) {
    terminal.written.clear();
    device->Present(picture, core::TextLayer{});
    const std::size_t image = terminal.written.find("\x1b_Ga=T,f=100,t=s,");
    ASSERT_NE(image, std::string::npos);
    // The name is copied, because the output it points into is cleared for the next frame.
    names.emplace_back(Payload(terminal.written, image));
  }
  std::set<std::string> distinct(names.begin(), names.end());
  // A name used twice would let a new frame replace one not yet read.
  EXPECT_EQ(distinct.size(), names.size()) << "an object's name was used twice";
  // After twelve unread frames, 0 to 3 must be gone and 4 still there: the device holds on to the
  // newest eight, 4 to 11.
  for (int old = 0; old < 4; ++old)
    EXPECT_TRUE(TakeSharedMemory(names[static_cast<std::size_t>(old)]).empty()) << "frame " << old;
  // This check removes object 4 itself, so the loop after the device's end starts at 5.
  EXPECT_FALSE(TakeSharedMemory(names[4]).empty()) << "a recent frame's object went early";
  // The device is destroyed without leaving graphics first, so its destruction alone has to remove
  // what remains.
  device.reset();
  for (std::size_t recent = 5; recent < names.size(); ++recent)
    EXPECT_TRUE(TakeSharedMemory(names[recent]).empty()) << "frame " << recent;
}

TEST(TerminalDevices, KittyElsewhereGetsTheImageInsideTheSequencesAndNoObjectStays) {
  KittyTerminal terminal(false);
  terminal.size = {24, 80, 800, 480};
  std::unique_ptr<core::Device> device =
      OpenTerminalPixelDevice(terminal, 0, core::PixelProtocol::Kitty);
  ASSERT_NE(device, nullptr);
  // An empty name would make the next check pass without looking at any object, so the query must
  // have been seen.
  ASSERT_FALSE(terminal.query_name.empty());
  EXPECT_TRUE(TakeSharedMemory(terminal.query_name).empty()) << "the query's object was left";
  device->EnterGraphics();
  core::Framebuffer picture = test::KnownPicture(device->Info().width, device->Info().height);
  terminal.written.clear();
  device->Present(picture, core::TextLayer{});
  EXPECT_EQ(terminal.written.find("t=s"), std::string::npos);
  // With c= straight after f=100 there is no t=s key: the PNG travels in the sequence itself.
  const std::size_t image = terminal.written.find("\x1b_Ga=T,f=100,c=");
  ASSERT_NE(image, std::string::npos);
  // Decoding starts at the image, which leaves out whatever was written ahead of it, such as a
  // deletion.
  test::ExpectPaddedPicture(test::KittyPayload(terminal.written.substr(image)), picture,
                            core::DefaultPalette(), device->Info().width, device->Info().height);
}

// kitty answers a command without q=2, every piece of an image's
// transmission counted, and its answer would come in as typed keys.
TEST(TerminalDevices, EveryKittyCommandAsksForNoReply) {
  // The plain fake terminal does not confirm shared memory, so the images go out in pieces and
  // there are continuation commands to check too.
  test::FakeTerminal terminal;
  terminal.size = {24, 80, 800, 480};
  std::unique_ptr<core::Device> device =
      OpenTerminalPixelDevice(terminal, 0, core::PixelProtocol::Kitty);
  ASSERT_NE(device, nullptr);
  // Opening asks kitty, with a reply, whether it reads shared memory.
  terminal.written.clear();
  device->EnterGraphics();
  core::Framebuffer picture = test::ColourRuns(device->Info().width, device->Info().height);
  device->Present(picture, core::TextLayer{});
  device->Present(picture, core::TextLayer{});
  device->LeaveGraphics();
  int commands = 0;
  for (std::size_t at = terminal.written.find("\x1b_G"); at != std::string::npos;
       at = terminal.written.find("\x1b_G", at + 1)) {
    ++commands;
    // The keys end at the ';' before a payload or, in a command without one, at the terminator's
    // escape. The 3 skips the opening escape, underscore and G.
    const std::size_t end = terminal.written.find_first_of(";\x1b", at + 3);
    const std::string keys = terminal.written.substr(at + 3, end - at - 3);
    // The added commas let q=2 match as the first or last key as well, and keep a longer value
    // such as q=20 from matching.
    EXPECT_NE(("," + keys + ",").find(",q=2,"), std::string::npos) << keys;
  }
  // The loop would pass with no commands at all, so their number is checked as well.
  EXPECT_GT(commands, 4) << "two images in pieces and their deletions";
}

// Kitty fits its images to whole cells itself: the screen has no bands to
// keep, and the image sent is the screen with no padding.
TEST_P(PixelSizeNegotiation, KittyImageIsTheScreen) {
  core::Framebuffer picture = PresentKnownPicture(core::PixelProtocol::Kitty);
  // An empty picture stands for a device that did not open, and the test stops before decoding
  // anything.
  ASSERT_GT(picture.width, 0) << "no device opened";
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
  const std::size_t image = terminal.written.find("\x1b_Ga=T");
  ASSERT_NE(image, std::string::npos);
  ASSERT_TRUE(
      test::DecodePng(test::KittyPayload(terminal.written.substr(image)), width, height, rgb));
  // The image must have exactly the picture's size; padding to whole cells would show here as a
  // larger width or height.
  ASSERT_EQ(width, picture.width);
  ASSERT_EQ(height, picture.height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(rgb[static_cast<std::size_t>(y) * width + x],
                core::IndexRgb(core::DefaultPalette(), picture.At(x, y)))
          << x << "," << y;
}

}  // namespace
}  // namespace cirvel::graphics::terminal
