// Choosing a device, and what the terminal devices and PNG files hold.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <png.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "detection.h"
#include "graph.h"
#include "graphics_fake_terminal.h"
#include "memory_device.h"
#include "png_encoding.h"
#include "temporary_file.h"
#include "terminal_answers.h"
#include "terminal_characters.h"
#include "terminal_database.h"
#include "terminal_modes.h"
#include "terminal_pixels.h"
#include "window_modes.h"

namespace cirvel::graph {
namespace {

// ------------------------------------------------------------ decisions

struct DetectCase {
  const char* name;
  Situation situation;
  // A device of zero or less means none was chosen, and the mode is then not compared.
  std::int16_t device, mode;
  // Compared for the terminal pixel device alone; the other cases fill in None.
  PixelProtocol protocol;
  // Compared for the terminal character device alone; the other cases carry Braille, which nothing
  // checks.
  SymbolKind symbols;
  friend void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }
};

class Detection : public ::testing::TestWithParam<DetectCase> {};

// Runs the pure decision on a described situation, without opening a device. Which fields of the
// decision are compared depends on the device expected, since the rest have no meaning for it.
TEST_P(Detection, ChoosesTheFirstDeviceThatTheSituationOffers) {
  const DetectCase& c = GetParam();
  Decision decision = Detect(c.situation);
  EXPECT_EQ(decision.device, c.device);
  if (c.device > 0) {
    EXPECT_EQ(decision.mode, c.mode);
  }
  if (c.device == TerminalPixelDevice) {
    EXPECT_EQ(decision.protocol, c.protocol);
  }
  if (c.device == TerminalCharacterDevice) {
    EXPECT_EQ(decision.symbols, c.symbols);
  }
}

// Devices are 1 for a window, 2 for terminal pixels and 3 for terminal characters. The window's
// mode follows the display: 1920 x 1050 gives 3, 1280 x 740 gives 2 and 700 x 500 gives 1. A
// locale without UTF-8 changes the symbols of device 3 but leaves device 2 as it is.
INSTANTIATE_TEST_SUITE_P(
    Devices, Detection,
    ::testing::Values(
        DetectCase{"DisplayWinsOverATerminal",
                   {.display = true, .display_width = 1920, .display_height = 1050,
                    .terminal = true, .known_protocol = PixelProtocol::Kitty},
                   1, 3, PixelProtocol::None, SymbolKind::Braille},
        DetectCase{"SmallDisplayGetsTheSmallestWindow",
                   {.display = true, .display_width = 700, .display_height = 500},
                   1, 1, PixelProtocol::None, SymbolKind::Braille},
        DetectCase{"MediumDisplay", {.display = true, .display_width = 1280, .display_height = 740},
                   1, 2, PixelProtocol::None, SymbolKind::Braille},
        DetectCase{"KnownImageTerminal", {.terminal = true, .known_protocol = PixelProtocol::Kitty},
                   2, 0, PixelProtocol::Kitty, SymbolKind::Braille},
        DetectCase{"TerminalAnswersSixel", {.terminal = true, .answers_sixel = true}, 2, 0,
                   PixelProtocol::Sixel, SymbolKind::Braille},
        DetectCase{"TerminalWithoutImages", {.terminal = true}, 3, 0, PixelProtocol::None,
                   SymbolKind::Braille},
        DetectCase{"LinuxConsoleGetsHalfBlocks", {.terminal = true, .linux_console = true}, 3, 0,
                   PixelProtocol::None, SymbolKind::HalfBlocks},
        DetectCase{"NonUtf8LocaleGetsAscii", {.terminal = true, .utf8 = false}, 3, 0,
                   PixelProtocol::None, SymbolKind::Ascii},
        DetectCase{"LinuxConsoleInANonUtf8LocaleGetsAscii",
                   {.terminal = true, .linux_console = true, .utf8 = false}, 3, 0,
                   PixelProtocol::None, SymbolKind::Ascii},
        DetectCase{"NonUtf8LocaleKeepsTheTerminalsPixels",
                   {.terminal = true, .answers_sixel = true, .utf8 = false}, 2, 0,
                   PixelProtocol::Sixel, SymbolKind::Braille},
        DetectCase{"NoDisplayNoTerminal", {}, NotDetected, 0, PixelProtocol::None,
                   SymbolKind::Braille}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(WindowSizing, LargestFittingModeAndWholeScale) {
  EXPECT_EQ(LargestFittingWindowMode(640, 480), 1);
  // A display smaller than the smallest mode still gets mode 1 rather than a failure.
  EXPECT_EQ(LargestFittingWindowMode(300, 200), 1);
  EXPECT_EQ(LargestFittingWindowMode(1024, 768), 3);
  // One column short of 1024 drops to mode 2, however tall the display is.
  EXPECT_EQ(LargestFittingWindowMode(1023, 2000), 2);
  // The tighter direction decides: 1920 / 640 is 3 but 1080 / 480 is 2.25, so the whole scale is
  // 2.
  EXPECT_EQ(WindowScale(640, 480, 1920, 1080), 2);
  EXPECT_EQ(WindowScale(1024, 768, 3840, 2100), 2);
  // The window does not fit even once; the scale stops at 1 instead of falling to 0.
  EXPECT_EQ(WindowScale(1024, 768, 1000, 700), 1);
}

TEST(TerminalAnswers, DeviceAttributesAndPixelSize) {
  // Sixel is attribute 4 in any place after the first parameter, which holds the terminal's class.
  EXPECT_TRUE(AttributesListSixel("\x1b[?62;4;22c"));
  EXPECT_TRUE(AttributesListSixel("\x1b[?63;1;2;4c"));
  EXPECT_FALSE(AttributesListSixel("\x1b[?4;22c"));  // 4 as the terminal's class
  // Parameters are compared whole: 44 is not 4.
  EXPECT_FALSE(AttributesListSixel("\x1b[?62;22;44c"));
  EXPECT_FALSE(AttributesListSixel(""));
  int width = 0, height = 0;
  // The answer gives the height before the width, the reverse of the order of the output
  // arguments.
  EXPECT_TRUE(ParsePixelSizeAnswer("\x1b[4;480;800t", width, height));
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 480);
  // A height of zero is refused, as a cell size could not be worked out from it.
  EXPECT_FALSE(ParsePixelSizeAnswer("\x1b[4;0;800t", width, height));
  // An answer starting with 8 counts rows and columns, not pixels, and must not be taken for the
  // one starting with 4.
  EXPECT_FALSE(ParsePixelSizeAnswer("\x1b[8;24;80t", width, height));
}

// A parameter garbled on its way hides neither the others nor their places.
TEST(TerminalAnswers, SixelIsFoundByItsPlaceWhateverTheOtherParametersHold) {
  struct Case {
    std::string answer;
    bool sixel;
  };
  // The first answer holds a NUL byte, at which a plain literal would end, so its length of 12 is
  // given. Its garbled first parameter still takes up the first place, which leaves 4 as a real
  // attribute.
  const Case cases[] = {
      {std::string("\x1b[?\xff\x00;4;;;;c", 12), true},
      {"\x1b[?62;;4c", true},
      {"\x1b[?62;x;22;4c", true},
      {"\x1b[?62;4x;22c", false},  // a garbled 4 is no 4
      {"\x1b[?;4c", true},
      {"\x1b[?4;;c", false},  // 4 as the terminal's class
      {std::string("\x1b[?62;\x80\x80;1c", 11), false},
  };
  for (const Case& c : cases) EXPECT_EQ(AttributesListSixel(c.answer), c.sixel) << c.answer;
  int width = 0, height = 0;
  // The literal is split because a hex escape takes as many hex digits as follow it: written
  // together, the 0 would become part of \xff.
  EXPECT_FALSE(ParsePixelSizeAnswer("\x1b[4;4\xff" "0;800t", width, height));
  // The empty parameter stands in the height's place and pushes 480 into the width's, so the
  // answer is refused rather than read shifted.
  EXPECT_FALSE(ParsePixelSizeAnswer("\x1b[4;;480;800t", width, height));
}

// The locale and NO_COLOR choose the character device's symbols and
// colours, by detection and by number alike; its screen is as large as its
// symbols make it.
TEST(DetectionOverATerminal, LocaleAndNoColourChooseTheCharacters) {
  struct Case {
    const char* name;
    TerminalConventions conventions;
    bool ascii, colours;
  };
  const Case cases[] = {
      {"UTF-8 in colour", {}, false, true},
      {"ASCII locale", {.utf8 = false}, true, true},
      {"NO_COLOR", {.colours = false}, false, false},
      {"both", {.colours = false, .utf8 = false}, true, false},
  };
  // With the offscreen driver detection finds no display, so it goes on to the terminal.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  for (const Case& c : cases) {
    // 0 asks InitGraph to detect a device, and 3 names the character device; both ways must follow
    // the same conventions.
    for (int asked : {0, 3}) {
      SCOPED_TRACE(std::string(c.name) + (asked == 0 ? ", detected" : ", by number"));
      // A new console for each pass, so that no written bytes or settings carry over from the one
      // before.
      test::ConsoleWithTerminal console;
      // The size is rows, columns, then width and height in pixels; zeros mean that the terminal
      // does not tell its pixels.
      console.terminal.size = {24, 80, 0, 0};
      console.terminal.conventions = c.conventions;
      Graph graph(console, RealDevices(console));
      // InitGraph writes its choice back into both variables, so they are set anew for each call.
      std::int16_t device = static_cast<std::int16_t>(asked), mode = 0;
      graph.InitGraph(device, mode, "");
      ASSERT_EQ(device, TerminalCharacterDevice);
      // ASCII marks split a cell as the half blocks do.
      const CharacterGeometry geometry = CharacterDeviceGeometry(
          console.terminal.size, c.ascii ? SymbolKind::HalfBlocks : SymbolKind::Braille);
      EXPECT_EQ(graph.GetMaxX(), geometry.width - 1);
      EXPECT_EQ(graph.GetMaxY(), geometry.height - 1);
      // A character is one cell wide: two pixels in braille, one where a cell is a single pixel
      // across.
      EXPECT_EQ(graph.TextWidth("M"), c.ascii ? 1 : 2);
      // PC colour 1 is blue, written as background 44. Filling the screen with it ensures that a
      // frame in colour contains the code searched for below.
      graph.SetBkColor(1);
      graph.ClearViewPort();
      graph.SetColor(14);
      graph.Circle(graph.GetMaxX() / 2, graph.GetMaxY() / 2, 20);
      // Drops the bytes written while opening, so that what follows judges one frame alone.
      console.terminal.written.clear();
      graph.Present();
      const std::string& frame = console.terminal.written;
      ASSERT_FALSE(frame.empty());
      // The cast matters where char is signed: a byte of 0x80 or more would be negative there and
      // the comparison would not hold.
      const bool beyond_ascii =
          std::any_of(frame.begin(), frame.end(), [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
      EXPECT_EQ(beyond_ascii, !c.ascii);
      // With colours off the blue background must not be sent, though the circle is still drawn.
      EXPECT_EQ(frame.find(";44m") != std::string::npos, c.colours);
      graph.CloseGraph();
    }
  }
}

// Automatic detection over a terminal, with SDL finding no display.
struct SurveyCase {
  const char* name;
  std::map<std::string, std::string> environment;
  // Maps a request the terminal receives to its reply, such as "\x1b[c" to its device attributes.
  // An empty map is a terminal that stays silent.
  std::map<std::string, std::string> answers;
  // The device InitGraph should report after being asked for 0.
  std::int16_t device;
  int char_width;  // of the character device: 2 braille, 1 half blocks
  friend void PrintTo(const SurveyCase& c, std::ostream* os) { *os << c.name; }
};

class DetectionOverATerminal : public ::testing::TestWithParam<SurveyCase> {
 protected:
  // The last argument replaces a driver already set in the environment, so a real display on the
  // machine running the tests cannot win over the terminal.
  void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
};

TEST_P(DetectionOverATerminal, OpensTheDeviceTheTerminalSupports) {
  const SurveyCase& c = GetParam();
  test::ConsoleWithTerminal console;
  // Environment and answers have to be in place before InitGraph, which is where the terminal is
  // surveyed.
  console.terminal.environment = c.environment;
  console.terminal.answers = c.answers;
  Graph graph(console, RealDevices(console));
  std::int16_t device = 0, mode = 0;
  graph.InitGraph(device, mode, "");
  EXPECT_EQ(device, c.device);
  EXPECT_EQ(mode, 0);
  ASSERT_TRUE(graph.IsOpen());
  // The text's width tells braille from half blocks from the outside, without looking at the
  // device's symbols.
  if (c.device == TerminalCharacterDevice) {
    EXPECT_EQ(graph.TextWidth("M"), c.char_width);
  }
  graph.CloseGraph();
}

// Without an answer a plain xterm falls back to characters, whereas TERM=xterm-kitty is enough by
// itself for device 2. The cases expecting device 2 give a character width of 0, which is not
// compared.
INSTANTIATE_TEST_SUITE_P(
    Devices, DetectionOverATerminal,
    ::testing::Values(
        SurveyCase{"SixelInTheAttributes", {{"TERM", "xterm-256color"}},
                   {{"\x1b[c", "\x1b[?62;4;22c"}}, 2, 0},
        SurveyCase{"NoSixelInTheAttributes", {{"TERM", "xterm-256color"}},
                   {{"\x1b[c", "\x1b[?62;22c"}}, 3, 2},
        SurveyCase{"NoAnswer", {{"TERM", "xterm-256color"}}, {}, 3, 2},
        SurveyCase{"KittyFromTheEnvironment", {{"TERM", "xterm-kitty"}}, {}, 2, 0},
        SurveyCase{"LinuxConsole", {{"TERM", "linux"}}, {}, 3, 1}),
    [](const auto& tested) { return std::string(tested.param.name); });

// With neither a display nor a terminal, detection has nothing to offer. InitGraph reports that
// through a negative device and leaves the graph closed.
TEST(DetectionWithoutATerminal, FailsWithANegativeDevice) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  test::ScriptedConsole console;  // its Terminal() is null
  Graph graph(console, RealDevices(console));
  std::int16_t device = 0, mode = 0;
  graph.InitGraph(device, mode, "");
  EXPECT_LT(device, 0);
  EXPECT_FALSE(graph.IsOpen());
}

// Tries six bad requests on one graph, then two good ones, which shows that a failed InitGraph
// leaves the graph able to open later.
TEST(DevicesByNumber, UnknownDevicesAndModesFail) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  test::ConsoleWithTerminal console;
  Graph graph(console, RealDevices(console));
  // Pairs of device and mode. 4 and 10 name no device; the next three ask devices 1 to 3 for a
  // mode number out of range; the last fails for want of a display.
  const std::pair<std::int16_t, std::int16_t> asked[] = {{4, 0}, {10, 0}, {1, 6}, {2, 3},
                                                         {3, 5}, {1, 1}};  // no display
  for (auto [number, mode_number] : asked) {
    // Copies, because InitGraph overwrites its arguments and the message below needs the numbers
    // asked for.
    std::int16_t device = number, mode = mode_number;
    graph.InitGraph(device, mode, "");
    EXPECT_LT(device, 0) << number << "," << mode_number;
  }
  std::int16_t device = 3, mode = 4;
  graph.InitGraph(device, mode, "");
  EXPECT_EQ(device, 3);
  EXPECT_EQ(mode, 4);
  EXPECT_EQ(graph.TextWidth("M"), 1);  // half blocks forced
  // Device 2 is opened while device 3 is still open, so InitGraph has to replace an open device
  // without CloseGraph in between.
  device = 2;
  mode = 1;
  graph.InitGraph(device, mode, "");
  EXPECT_EQ(device, 2);
  PaletteType palette;
  graph.GetPalette(palette);
  // Mode 1 of the pixel device is the one with four colours.
  EXPECT_EQ(palette.Size, 4);
}

// ------------------------------------------------------------ geometry

TEST(TerminalGeometry, CharacterScreenFollowsTheTerminalAndItsCellShape) {
  // Braille has 2 x 4 pixels in a cell: 80 x 2 is 160 and 24 x 4 is 96.
  CharacterGeometry braille = CharacterDeviceGeometry({24, 80, 0, 0}, SymbolKind::Braille);
  EXPECT_EQ(braille.width, 160);
  EXPECT_EQ(braille.height, 96);
  EXPECT_EQ(braille.xasp, 10000);  // cells twice as tall as wide
  // Half blocks have 1 x 2 pixels in a cell, so 100 columns and 50 rows make a square of 100.
  CharacterGeometry blocks = CharacterDeviceGeometry({50, 100, 0, 0}, SymbolKind::HalfBlocks);
  EXPECT_EQ(blocks.width, 100);
  EXPECT_EQ(blocks.height, 100);
  // Cells of 10 x 15 pixels: braille pixels 5 wide and 3.75 tall.
  CharacterGeometry wide = CharacterDeviceGeometry({24, 80, 800, 360}, SymbolKind::Braille);
  // The aspect is the pixel's width over its height times 10000: 5 / 3.75 is 1.3333.
  EXPECT_EQ(wide.xasp, 13333);
}

TEST(TerminalGeometry, ATinyTerminalStillGetsRoomForTheMargins) {
  // The font's height is the cell's: 4 rows for braille, so the line pitch is 7.
  CharacterGeometry braille = CharacterDeviceGeometry({5, 20, 0, 0}, SymbolKind::Braille);
  // Eight lines of 7 and 8 more make 64, while five rows of braille alone would give 20. The
  // screen may therefore be larger than the terminal shows.
  EXPECT_GE(braille.height, 8 * 7 + 8);
  EXPECT_GE(braille.width, 8 * 7 + 8);
  CharacterGeometry blocks = CharacterDeviceGeometry({5, 20, 0, 0}, SymbolKind::HalfBlocks);
  // The same sum with a line pitch of 5: 48 pixels, where five rows of half blocks hold 10.
  EXPECT_GE(blocks.height, 8 * 5 + 8);
}

TEST(TerminalGeometry, PixelScreenIsTheTerminalsCellsLessOneRow) {
  int width = 0, height = 0;
  // The terminal's size comes as rows, columns and pixels, and the cell as width, height. One row
  // is left out, so 24 rows give 23 x 20.
  PixelDeviceSize({24, 80, 800, 480}, {10, 20}, width, height);
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 460);  // 23 rows of 20
  // Without a cell size nothing can be derived from 80 x 24, and the fixed screen of 640 x 480 is
  // used.
  PixelDeviceSize({24, 80, 0, 0}, {}, width, height);
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
}

TEST(TerminalGeometry, NoTerminalDeviceIsLargerThanTheBound) {
  int width = 0, height = 0;
  // 3000 columns of 8 would be 24000 pixels; the bound of 8192 leaves 1024 columns.
  PixelDeviceSize({1000, 3000, 0, 0}, {8, 16}, width, height);
  EXPECT_EQ(width, 8192);
  EXPECT_EQ(height, 8192);  // 512 rows of 16
  // 8192 is no multiple of 7 or 15, so the size is rounded down to whole cells and stays just
  // under the bound.
  PixelDeviceSize({1000, 3000, 0, 0}, {7, 15}, width, height);
  EXPECT_EQ(width, 8190);  // whole cells: 1170 of 7
  EXPECT_EQ(height, 8190);  // 546 of 15
  // The character device is bounded in cells, not pixels, so the largest screen depends on how
  // many pixels its symbols put in a cell.
  CharacterGeometry braille = CharacterDeviceGeometry({10000, 10000, 0, 0}, SymbolKind::Braille);
  EXPECT_EQ(braille.width, MaxCharacterColumns * 2);
  EXPECT_EQ(braille.height, MaxCharacterRows * 4);
  // Huge pixel counts from the terminal must not lift the bound either.
  CharacterGeometry blocks =
      CharacterDeviceGeometry({10000, 10000, 65535, 65535}, SymbolKind::HalfBlocks);
  EXPECT_EQ(blocks.width, MaxCharacterColumns);
  EXPECT_EQ(blocks.height, MaxCharacterRows * 2);
}

// -------------------------------------------------- terminal frame output

// A small known picture: yellow diagonal and white square on blue, a red dot.
Framebuffer KnownPicture(int width, int height) {
  Framebuffer picture;
  picture.Resize(width, height);
  // Colour 1 covers the most pixels, and the test without colours relies on it being the
  // background.
  picture.Fill(1);
  PlotLine(picture, 0, 0, width - 1, height - 1, 14, 1);
  PlotLine(picture, 2, height - 3, width / 2, height - 3, 15, 1);
  // A line from a point to itself sets one pixel, a detail that a shifted or resampled image would
  // easily lose.
  PlotLine(picture, width - 3, 1, width - 3, 1, 12, 1);
  return picture;
}

// Compares by the sum of squared differences of the three channels. The strict comparison keeps
// the lowest index when entries are equally near, and an empty palette gives 0.
int NearestPaletteIndex(const PaletteType& palette, std::uint32_t rgb) {
  int best = 0;
  // -1 marks that no entry has been measured yet, so the first one is taken whatever its distance.
  long best_distance = -1;
  for (int i = 0; i < palette.Size; ++i) {
    std::uint32_t entry = IndexRgb(palette, i);
    long distance = 0;
    for (int shift : {16, 8, 0}) {
      long d = static_cast<long>((rgb >> shift) & 255) - static_cast<long>((entry >> shift) & 255);
      distance += d * d;
    }
    if (best_distance < 0 || distance < best_distance) best = i, best_distance = distance;
  }
  return best;
}

// Decodes a sixel image into palette indexes by nearest colour.
Framebuffer DecodeSixel(const std::string& bytes, const PaletteType& palette) {
  // Walks the bytes as a small terminal would, keeping a pen of column, band and colour register.
  // The raster attributes size the image, '#' defines or chooses colours, and the sixel characters
  // paint.
  Framebuffer image;
  std::size_t start = bytes.find("\x1bP");
  // The image's data begins after the 'q' that ends the introducer's parameters.
  start = bytes.find('q', start);
  EXPECT_NE(start, std::string::npos);
  // RGB value of each register defined so far; painting looks its colour up here, so a definition
  // has to come before its use.
  std::map<int, std::uint32_t> registers;
  int x = 0, band = 0, colour = 0;
  // Reads decimal digits and leaves i on the first byte that is none. With no digits it gives 0
  // and does not move.
  auto number = [&](std::size_t& i) {
    int value = 0;
    while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') value = value * 10 + (bytes[i++] - '0');
    return value;
  };
  // xterm paints a sixel beyond the declared size too.
  auto put = [&](int bits, int count) {
    // The column moves on for blank sixels too, which is how a colour skips over what other
    // colours paint.
    for (int n = 0; n < count; ++n, ++x)
      for (int k = 0; k < 6; ++k)
        if (bits & (1 << k)) {
          // The lowest bit is the top row of the band: bit 3 in band 2 is row 15.
          int y = band * 6 + k;
          if (x >= image.width || y >= image.height) {
            ADD_FAILURE() << "pixel " << x << "," << y << " outside the declared "
                          << image.width << " x " << image.height;
            // One failure is enough; the rest of the run would repeat it for pixel after pixel.
            return;
          }
          // Colours are sent in whole percents, so they rarely come back exactly: 170 is 67
          // percent, which decodes to 171. Taking the nearest entry undoes that rounding.
          image.Set(x, y, static_cast<std::uint8_t>(NearestPaletteIndex(palette, registers[colour])));
        }
  };
  for (std::size_t i = start + 1; i < bytes.size();) {
    char c = bytes[i];
    // The escape character begins the string terminator, so whatever the device writes after the
    // image is not read.
    if (c == '\x1b') break;
    if (c == '"') {
      ++i;
      // Four numbers: two for the pixel's aspect, then the width and the height.
      int values[4] = {};
      for (int k = 0; k < 4; ++k) {
        values[k] = number(i);
        if (i < bytes.size() && bytes[i] == ';') ++i;
      }
      // This has to come before the first sixel, since put reports painting outside the declared
      // size.
      image.Resize(values[2], values[3]);
    } else if (c == '#') {
      ++i;
      // The register becomes the current one whether the numbers of a definition follow or not.
      colour = number(i);
      if (i < bytes.size() && bytes[i] == ';') {
        ++i;
        number(i);  // colour space 2: RGB in percent
        int rgb[3] = {};
        for (int& component : rgb) {
          // i stands on the ';' in front of the component and has to step over it before the
          // digits are read.
          ++i;
          // Adding 50 rounds to the nearest value: 100 percent gives 255 and 67 gives 171.
          component = (number(i) * 255 + 50) / 100;
        }
        registers[colour] = static_cast<std::uint32_t>(rgb[0] << 16 | rgb[1] << 8 | rgb[2]);
      }
    } else if (c == '!') {
      ++i;
      int count = number(i);
      // The character after the count is the one repeated: "!12~" paints twelve full columns.
      put(bytes[i++] - 63, count);
    } else if (c == '$') {
      // Back to the start of the same band, where another colour can paint over the pixels left
      // free.
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      // The next band lies six rows further down.
      ++band;
      ++i;
    } else if (c >= '?' && c <= '~') {
      // '?' is 63, which leaves no bits and paints nothing; '~' is 126, which leaves 63 and paints
      // all six rows.
      put(c - 63, 1);
      ++i;
    } else {
      ++i;
    }
  }
  return image;
}

TEST(TerminalFrames, SixelImageDecodesBackToThePicture) {
  Framebuffer picture = KnownPicture(30, 18);
  std::string bytes =
      EncodePixelFrame(picture, DefaultPalette(), PixelProtocol::Sixel, 80, 24, 10, 20);
  // The terminal has room for 800 x 460 pixels, so the picture must arrive at its own size of 30 x
  // 18, which is three bands.
  Framebuffer decoded = DecodeSixel(bytes, DefaultPalette());
  ASSERT_EQ(decoded.width, 30);
  ASSERT_EQ(decoded.height, 18);
  for (int y = 0; y < 18; ++y) {
    std::string got, want;
    for (int x = 0; x < 30; ++x) {
      got.push_back("0123456789abcdef"[decoded.At(x, y)]);
      want.push_back("0123456789abcdef"[picture.At(x, y)]);
    }
    EXPECT_EQ(got, want) << "row " << y;
  }
}

TEST(TerminalFrames, SixelImageShrinksOntoASmallerTerminal) {
  // Too large for the terminal below, which has 40 x 10 by 12 x 20 pixels to give; both sides
  // shrink to two thirds.
  Framebuffer picture = KnownPicture(600, 360);
  std::string bytes =
      EncodePixelFrame(picture, DefaultPalette(), PixelProtocol::Sixel, 40, 13, 10, 20);
  Framebuffer decoded = DecodeSixel(bytes, DefaultPalette());
  EXPECT_LE(decoded.width, 400);
  EXPECT_LE(decoded.height, 240);
  // Each shown pixel is the nearest pixel of the picture.
  for (int y = 0; y < decoded.height; ++y)
    for (int x = 0; x < decoded.width; ++x)
      ASSERT_EQ(decoded.At(x, y),
                picture.At(x * picture.width / decoded.width, y * picture.height / decoded.height))
          << x << "," << y;
}

// Runs of every colour from 1 to 9 pixels long, so that both the counted
// runs and the short ones appear, in every band and both halves of a byte.
Framebuffer ColourRuns(int width, int height) {
  Framebuffer picture;
  picture.Resize(width, height);
  // The fixed seed gives the same runs on every call for a given size, so a failure can be
  // repeated.
  std::uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    // The upper half is used because the low bits of such a generator repeat after short periods;
    // the shift also keeps the result from being negative.
    return static_cast<int>(state >> 16);
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width;) {
      // Lengths 1 to 9 and colours 0 to 15. Neighbouring runs may draw the same colour and so join
      // into a longer one.
      int run = 1 + next() % 9;
      auto colour = static_cast<std::uint8_t>(next() % 16);
      // A run stops at the row's end and the next row starts a new one. x advances here, as the
      // loop's header leaves it alone.
      for (; run > 0 && x < width; --run, ++x) picture.Set(x, y, colour);
    }
  return picture;
}

struct PaletteCase {
  const char* name;
  PaletteType palette;
};
// GoogleTest finds this by the argument's type and prints the name instead of the struct's raw
// bytes.
void PrintTo(const PaletteCase& palette_case, std::ostream* os) { *os << palette_case.name; }

// Shared by the sixel, kitty and iTerm2 tests below, each of which runs once for every palette
// listed.
class PixelFramesInEveryPalette : public ::testing::TestWithParam<PaletteCase> {};

INSTANTIATE_TEST_SUITE_P(
    TerminalFrames, PixelFramesInEveryPalette,
    ::testing::Values(PaletteCase{"Sixteen", DefaultPalette()},
                      PaletteCase{"Four", FourColourPalette()},
                      PaletteCase{"Two", TwoColourPalette()}),
    [](const ::testing::TestParamInfo<PaletteCase>& param_info) { return std::string(param_info.param.name); });

// The picture's colours reach 15, so in a smaller palette they wrap round: 6 is entry 2 of four
// and entry 0 of two. The want side applies the modulo, and the comparison is made in RGB.
TEST_P(PixelFramesInEveryPalette, SixelImageOfColourRunsDecodesBackExactly) {
  const PaletteType& palette = GetParam().palette;
  Framebuffer picture = ColourRuns(77, 24);
  std::string bytes = EncodePixelFrame(picture, palette, PixelProtocol::Sixel, 80, 24, 10, 20);
  Framebuffer decoded = DecodeSixel(bytes, palette);
  ASSERT_EQ(decoded.width, 77);
  ASSERT_EQ(decoded.height, 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 77; ++x)
      ASSERT_EQ(IndexRgb(palette, decoded.At(x, y)), IndexRgb(palette, picture.At(x, y) % palette.Size))
          << x << "," << y;
}


// Decodes the character device's output into framebuffer colours: each
// braille cell is 2 x 4 pixels, each half-block cell 1 x 2.
struct DecodedCells {
  // Palette indexes as the terminal would show them, at the resolution of the symbols.
  Framebuffer pixels;
  std::vector<std::string> text;  // ASCII characters per row, '\0' elsewhere
};

int PcFromSgr(int code) {
  // SGR and PC colours have red and blue swapped: SGR 4 is blue, which is PC 1, and SGR 1 is red,
  // which is PC 4.
  static constexpr int Pc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // The bright codes lie 8 above in the PC palette: 93 is Pc[3] + 8, that is 14.
  if (code >= 90 && code <= 97) return Pc[code - 90] + 8;
  if (code >= 100 && code <= 107) return Pc[code - 100] + 8;
  if (code >= 30 && code <= 37) return Pc[code - 30];
  // Whatever reaches this line must be 40 to 47, or the index leaves the table.
  return Pc[code - 40];
}

// Plays the output on a grid of cells, following the cursor and the two current colours, and
// paints each symbol's lit pixels in the foreground and the others in the background.
DecodedCells DecodeCells(const std::string& bytes, SymbolKind symbols, int columns, int rows) {
  const int cw = symbols == SymbolKind::Braille ? 2 : 1, ch = symbols == SymbolKind::Braille ? 4 : 2;
  DecodedCells decoded;
  decoded.pixels.Resize(columns * cw, rows * ch);
  decoded.text.assign(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(columns), '\0'));
  // Until colours are set, lit pixels become 7 and the others 0. The test without colours depends
  // on the two being different and on 0 meaning unlit.
  int row = 0, column = 0, fg = 7, bg = 0;
  for (std::size_t i = 0; i < bytes.size();) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      // Understands sequences ending in H, m or J and no others, so it is fit for encoded frames
      // but not for the mode switches a device writes.
      std::size_t end = bytes.find_first_of("HmJ", i);
      std::string body = bytes.substr(i + 2, end - i - 2);
      if (bytes[end] == 'H') {
        // Parsing stops at the ';', so "3;1" gives row index 2. The column is taken as the first,
        // which is where the encoder starts its rows.
        row = body.empty() ? 0 : std::atoi(body.c_str()) - 1;
        column = 0;
      } else if (bytes[end] == 'm') {
        // Expects a foreground and a background together, as in "93;44".
        fg = PcFromSgr(std::atoi(body.c_str()));
        bg = PcFromSgr(std::atoi(body.c_str() + body.find(';') + 1));
      }
      // A sequence ending in J passes through here without any effect on the grid.
      i = end + 1;
      continue;
    }
    std::uint32_t c = static_cast<unsigned char>(bytes[i]);
    int length = 1;
    // Joins a three-byte UTF-8 character: E2 A0 81 becomes 0x2801. Braille and block characters
    // all take three bytes, so shorter sequences beyond ASCII are not handled.
    if (c >= 0xE0) {
      c = (c & 0x0F) << 12 | (static_cast<unsigned char>(bytes[i + 1]) & 0x3F) << 6 |
          (static_cast<unsigned char>(bytes[i + 2]) & 0x3F);
      length = 3;
    }
    for (int j = 0; j < ch; ++j)
      for (int k = 0; k < cw; ++k) {
        bool lit = false;
        // Braille numbers its dots down the left column (bits 0 to 2), down the right one (3 to
        // 5), then along the bottom row (6 and 7). The top right dot is bit 3, the bottom right
        // bit 7.
        if (c >= 0x2800 && c <= 0x28FF) lit = ((c - 0x2800) >> (j < 3 ? k * 3 + j : 6 + k)) & 1;
        if (c == 0x2588) lit = true;
        // The upper half block lights the first of the two rows, and the lower one below the
        // second.
        if (c == 0x2580) lit = j == 0;
        if (c == 0x2584) lit = j == 1;
        // In ASCII a colon marks both pixels of a cell, an apostrophe the upper and a full stop
        // the lower.
        if (symbols == SymbolKind::Ascii) lit = c == ':' || (c == '\'' && j == 0) || (c == '.' && j == 1);
        decoded.pixels.Set(column * cw + k, row * ch + j, static_cast<std::uint8_t>(lit ? fg : bg));
      }
    // Spaces stay '\0', and in ASCII mode the pixel marks are recorded here as well.
    if (c > ' ' && c < 127) decoded.text[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = static_cast<char>(c);
    // The column does not wrap by itself; the next row begins with a cursor sequence.
    ++column;
    i += static_cast<std::size_t>(length);
  }
  return decoded;
}

TEST(TerminalFrames, BrailleCellsDecodeBackToThePicture) {
  // 24 x 16 pixels are exactly 12 x 4 braille cells. A cell has one foreground and one background,
  // so the match can be exact only where no cell holds more than two colours.
  Framebuffer picture = KnownPicture(24, 16);
  TextLayer no_text;
  std::string bytes =
      EncodeCharacterFrame(picture, no_text, DefaultPalette(), SymbolKind::Braille, 12, 4);
  EXPECT_EQ(DecodeCells(bytes, SymbolKind::Braille, 12, 4).pixels.pixels, picture.pixels);
  // PC blue is written as ANSI blue (44), never as bright blue.
  EXPECT_NE(bytes.find(";44m"), std::string::npos);
  EXPECT_EQ(bytes.find(";104m"), std::string::npos);
}

TEST(TerminalFrames, HalfBlockCellsDecodeBackToThePicture) {
  Framebuffer picture = KnownPicture(20, 12);
  TextLayer no_text;
  std::string bytes =
      EncodeCharacterFrame(picture, no_text, DefaultPalette(), SymbolKind::HalfBlocks, 20, 6);
  EXPECT_EQ(DecodeCells(bytes, SymbolKind::HalfBlocks, 20, 6).pixels.pixels, picture.pixels);
  // These are the first two bytes of the braille characters from U+2800 to U+283F.
  EXPECT_EQ(bytes.find("\xe2\xa0"), std::string::npos);  // no braille
}

// Each cell's pixels in one colour or the frame's background, which is its
// most frequent colour.
Framebuffer OneColourPerCell(int width, int height, int cell_width, int cell_height) {
  // The seed is fixed, but the standard leaves the distributions' method to the library, so the
  // picture may differ between standard libraries.
  std::mt19937 random(18);
  std::uniform_int_distribution<int> colour(0, 15), coin(0, 3);
  Framebuffer picture;
  picture.Resize(width, height);
  // About three pixels in four keep this colour, which makes it the most frequent one that the
  // encoder can take as background.
  picture.Fill(1);
  for (int y = 0; y < height; y += cell_height)
    for (int x = 0; x < width; x += cell_width) {
      // One colour for the whole cell, so that foreground and background suffice for it. It may be
      // 1 itself, which leaves the cell blank. Width and height must be multiples of the cell's,
      // or the loops below would set pixels outside the picture.
      const int lit = colour(random);
      for (int j = 0; j < cell_height; ++j)
        for (int i = 0; i < cell_width; ++i)
          if (coin(random) == 0) picture.Set(x + i, y + j, static_cast<std::uint8_t>(lit));
    }
  return picture;
}

// A locale that shows nothing beyond ASCII gets a dot per pixel in its
// colour, in ASCII and SGR colours only.
TEST(TerminalFrames, AsciiCellsDecodeBackToThePicture) {
  // Cells of 1 x 2 make 30 x 10 characters of these 30 x 20 pixels.
  Framebuffer picture = OneColourPerCell(30, 20, 1, 2);
  std::string bytes =
      EncodeCharacterFrame(picture, TextLayer{}, DefaultPalette(), SymbolKind::Ascii, 30, 10);
  EXPECT_EQ(DecodeCells(bytes, SymbolKind::Ascii, 30, 10).pixels.pixels, picture.pixels);
  for (char c : bytes) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "beyond ASCII";
}

// Without colours the symbols mark what differs from the background, and
// no colour is sent: the terminal's own show.
TEST(TerminalFrames, WithoutColoursTheCellsMarkWhatDiffersFromTheBackground) {
  for (SymbolKind symbols : {SymbolKind::Braille, SymbolKind::HalfBlocks, SymbolKind::Ascii}) {
    const int cw = symbols == SymbolKind::Braille ? 2 : 1, ch = symbols == SymbolKind::Braille ? 4 : 2;
    // Sized from the symbols, so that the frame is 12 x 6 cells for all three kinds and nothing is
    // scaled.
    Framebuffer picture = KnownPicture(12 * cw, 6 * ch);
    TextLayer text{12, 6, std::vector<TextCell>(72)};
    // Cell 13 is row 1, column 1, as a row has 12 cells.
    text.cells[13] = {'n', 14};
    // The last argument turns colours off.
    std::string bytes = EncodeCharacterFrame(picture, text, DefaultPalette(), symbols, 12, 6, false);
    // Goes from one control sequence to the next; each has to end in H, a cursor move, before any
    // m is met.
    for (std::size_t at = bytes.find("\x1b["); at != std::string::npos; at = bytes.find("\x1b[", at + 1))
      EXPECT_EQ(bytes[bytes.find_first_of("Hm", at)], 'H') << "a colour sent";
    DecodedCells decoded = DecodeCells(bytes, symbols, 12, 6);
    EXPECT_EQ(decoded.text[1][1], 'n');
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) {
        if (x / cw == 1 && y / ch == 1) continue;  // under the text
        // Colour 1 is the picture's background. With no colours sent the decoder gives 0 to unlit
        // pixels and 7 to lit ones, so lit has to mean different from 1.
        ASSERT_EQ(decoded.pixels.At(x, y) != 0, picture.At(x, y) != 1) << x << "," << y;
      }
  }
}

TEST(TerminalFrames, TextIsWrittenAsTheTerminalsOwnCharacters) {
  Framebuffer picture = KnownPicture(24, 16);
  TextLayer text{12, 4, std::vector<TextCell>(48)};
  const std::string line = "(1)(5, 3)";
  // The text starts in row 2 at column 1: two rows of 12 cells, then one.
  for (std::size_t i = 0; i < line.size(); ++i) text.cells[24 + 1 + i] = {line[i], 14};
  std::string bytes =
      EncodeCharacterFrame(picture, text, DefaultPalette(), SymbolKind::Braille, 12, 4);
  DecodedCells decoded = DecodeCells(bytes, SymbolKind::Braille, 12, 4);
  // The space in the text is decoded as '\0'. An octal escape takes at most three digits, so \000
  // ends before the 3, and the length of 9 keeps the NUL from ending the string.
  EXPECT_EQ(decoded.text[2].substr(1, 9), std::string("(1)(5,\0003)", 9));
  // In the bytes themselves the space is there, and the colours, yellow on blue, are set once for
  // the whole line.
  EXPECT_NE(bytes.find("\x1b[93;44m(1)(5, 3)"), std::string::npos);
}

TEST(TerminalDevices, GraphicsModeUsesTheAlternateScreenAndRedrawsAfterAResize) {
  test::ConsoleWithTerminal console;
  console.terminal.environment["TERM"] = "xterm-256color";
  // Opening reads the terminal's size, 160 being two pixels for each of its columns. The device
  // goes on using the terminal, which must therefore outlive it.
  std::unique_ptr<Device> device =
      OpenTerminalCharacterDevice(console.terminal, 0, SymbolKind::Braille);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->Info().width, 160);
  EXPECT_TRUE(device->Info().text_as_characters);
  // Enters the alternate screen, hides the cursor and clears, all before the first picture.
  device->EnterGraphics();
  EXPECT_NE(console.terminal.written.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(console.terminal.written.find("\x1b[?25l"), std::string::npos);
  Framebuffer picture = KnownPicture(160, 96);
  TextLayer text{80, 24, std::vector<TextCell>(80 * 24)};
  EXPECT_NE(console.terminal.written.find("\x1b[2J"), std::string::npos);
  console.terminal.written.clear();
  device->Present(picture, text);
  EXPECT_NE(console.terminal.written.find("\x1b[24;1H"), std::string::npos);
  // The screen was cleared on entering, so the first picture does not clear it again.
  EXPECT_EQ(console.terminal.written.find("\x1b[2J"), std::string::npos);
  // Only the rows that changed are written again.
  console.terminal.written.clear();
  device->Present(picture, text);
  // An identical picture moves the cursor to the start of no row at all.
  EXPECT_EQ(console.terminal.written.find(";1H"), std::string::npos);
  // Braille rows are four pixels high, so y = 5 falls in the second one, addressed as row 2. Its
  // neighbours must stay unwritten.
  picture.Set(100, 5, 15);  // cell row 1
  device->Present(picture, text);
  EXPECT_NE(console.terminal.written.find("\x1b[2;1H"), std::string::npos);
  EXPECT_EQ(console.terminal.written.find("\x1b[1;1H"), std::string::npos);
  EXPECT_EQ(console.terminal.written.find("\x1b[3;1H"), std::string::npos);
  // Nobody tells the device about the new size; it has to notice on the next Present.
  console.terminal.size = {30, 100, 0, 0};
  console.terminal.written.clear();
  device->Present(picture, text);
  // After a resize what the terminal shows is unknown, so the screen is cleared and rows are
  // written afresh, down to the new last row 30.
  EXPECT_NE(console.terminal.written.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(console.terminal.written.find("\x1b[30;1H"), std::string::npos);
  EXPECT_EQ(device->Info().width, 160);  // the screen's size stays until the next InitGraph
  console.terminal.written.clear();
  // Leaving undoes what entering did: the main screen returns and the cursor shows again.
  device->LeaveGraphics();
  EXPECT_NE(console.terminal.written.find("\x1b[?1049l"), std::string::npos);
  EXPECT_NE(console.terminal.written.find("\x1b[?25h"), std::string::npos);
}

std::string DecodeBase64(std::string_view text) {
  std::string bytes;
  // bits counts the bits read but not yet put out, which sit at the low end of value.
  int bits = 0, value = 0;
  for (char c : text) {
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* at = std::strchr(alphabet, c);
    // Padding and characters outside the alphabet are skipped rather than refused.
    if (c == '=' || at == nullptr) continue;
    value = value << 6 | static_cast<int>(at - alphabet);
    bits += 6;
    if (bits >= 8) {
      // Two characters bring 12 bits: the upper 8 go out as a byte and 4 wait for the next
      // character.
      bits -= 8;
      bytes.push_back(static_cast<char>((value >> bits) & 255));
    }
  }
  return bytes;
}

// Reads a PNG file held in memory as 0xRRGGBB values; false when it is not
// one.
bool DecodePng(const std::string& file, int& width, int& height, std::vector<std::uint32_t>& rgb) {
  png_image image{};
  // libpng's simplified interface requires the version to be set before the first call on the
  // structure.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
  // Has libpng convert whatever the file holds to three bytes a pixel. It must be set before the
  // buffer is sized, because PNG_IMAGE_SIZE depends on the format.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
  // A stride of 0 means rows packed without gaps, which the indexing by i * 3 below relies on.
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  // The outputs are written after the read has succeeded, so a failed call leaves them as they
  // were.
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  rgb.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < rgb.size(); ++i)
    rgb[i] = static_cast<std::uint32_t>(buffer[i * 3] << 16 | buffer[i * 3 + 1] << 8 | buffer[i * 3 + 2]);
  return true;
}

// The image is the picture in its palette's colours, padded with colour 0
// below and to the right up to whole cells.
void ExpectPaddedPicture(const std::string& png, const Framebuffer& picture,
                         const PaletteType& palette, int width, int height) {
  int decoded_width = 0, decoded_height = 0;
  std::vector<std::uint32_t> rgb;
  // In a helper an assertion returns from the helper alone: the test that called it goes on,
  // though it is marked as failed.
  ASSERT_TRUE(DecodePng(png, decoded_width, decoded_height, rgb));
  ASSERT_EQ(decoded_width, width);
  ASSERT_EQ(decoded_height, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // With a picture of 203 x 117 in an image of 210 x 120, the last 7 columns and 3 rows must
      // be colour 0.
      int index = x < picture.width && y < picture.height ? picture.At(x, y) : 0;
      ASSERT_EQ(rgb[static_cast<std::size_t>(y) * width + x], IndexRgb(palette, index))
          << x << "," << y;
    }
}

// The payloads of a kitty transmission in order, checked for the framing:
// every piece but the last 4096 characters long and marked m=1.
std::string KittyPayload(const std::string& kitty) {
  // Steps through the pieces, each of which must begin right where the one before ended, and
  // collects their decoded bytes.
  std::string payload;
  std::size_t at = 0;
  for (;;) {
    EXPECT_EQ(kitty.compare(at, 3, "\x1b_G"), 0) << at;
    std::size_t keys_end = kitty.find(';', at);
    std::size_t end = kitty.find("\x1b\\", at);
    // A separator found beyond the terminator belongs to a later piece, so this one has no payload
    // of its own.
    if (keys_end == std::string::npos || end == std::string::npos || keys_end > end) {
      ADD_FAILURE() << "unterminated piece at " << at;
      return payload;
    }
    std::string_view keys(kitty.data() + at + 3, keys_end - at - 3);
    std::string_view piece(kitty.data() + keys_end + 1, end - keys_end - 1);
    // Pieces can be decoded one by one because 4096 is a multiple of four: a full piece is exactly
    // 3072 bytes and no bits carry over.
    payload += DecodeBase64(piece);
    at = end + 2;
    // The end of the string is what marks the last piece, so callers must pass a string with
    // nothing after the image.
    if (at == kitty.size()) {
      EXPECT_TRUE(keys.ends_with("m=0")) << keys;
      return payload;
    }
    EXPECT_TRUE(keys.ends_with("m=1")) << keys;
    EXPECT_EQ(piece.size(), 4096u);
  }
}

TEST(TerminalFrames, KittyImageCarriesTheExactPixelsOfWholeCells) {
  Framebuffer picture = KnownPicture(40, 30);
  std::string kitty =
      EncodePixelFrame(picture, DefaultPalette(), PixelProtocol::Kitty, 80, 24, 10, 20);
  // 40 x 30 pixels in cells of 10 x 20 take 4 columns and 2 rows, which pads the image to 40 x 40.
  ASSERT_EQ(kitty.rfind("\x1b_Ga=T,f=100,c=4,r=2,q=2,", 0), 0u) << kitty.substr(0, 60);
  ExpectPaddedPicture(KittyPayload(kitty), picture, DefaultPalette(), 40, 40);
}

TEST_P(PixelFramesInEveryPalette, KittyImageInPiecesDecodesBackExactly) {
  const PaletteType& palette = GetParam().palette;
  Framebuffer picture = ColourRuns(203, 117);
  std::string kitty = EncodePixelFrame(picture, palette, PixelProtocol::Kitty, 80, 24, 10, 20);
  ASSERT_EQ(kitty.rfind("\x1b_Ga=T,f=100,c=21,r=6,q=2,", 0), 0u) << kitty.substr(0, 60);
  // A piece has two escape characters, one to open and one in its terminator; more than 4 means at
  // least three pieces.
  ASSERT_GT(std::count(kitty.begin(), kitty.end(), '\x1b'), 4);  // several pieces
  ExpectPaddedPicture(KittyPayload(kitty), picture, palette, 210, 120);
}

TEST_P(PixelFramesInEveryPalette, Iterm2ImageIsAPngOfWholeCells) {
  const PaletteType& palette = GetParam().palette;
  Framebuffer picture = ColourRuns(203, 117);
  std::string iterm2 = EncodePixelFrame(picture, palette, PixelProtocol::Iterm2, 80, 24, 10, 20);
  // The keys up to the size are fixed by the cells covered: 21 columns and 6 rows, rounded up from
  // 20.3 and 5.85.
  const std::string keys = "\x1b]1337;File=inline=1;width=21;height=6;preserveAspectRatio=0;size=";
  ASSERT_EQ(iterm2.rfind(keys, 0), 0u) << iterm2.substr(0, 80);
  std::size_t colon = iterm2.find(':');
  ASSERT_NE(colon, std::string::npos);
  ASSERT_EQ(iterm2.back(), '\a');
  // The 2 taken off are the colon and the closing BEL.
  std::string png = DecodeBase64(std::string_view(iterm2).substr(colon + 1, iterm2.size() - colon - 2));
  // The number between the keys and the colon must equal the decoded PNG's length in bytes.
  EXPECT_EQ(iterm2.substr(keys.size(), colon - keys.size()), std::to_string(png.size()));
  ExpectPaddedPicture(png, picture, palette, 210, 120);
}

// A smaller picture gives other cell counts, 4 and 2, so the keys checked above cannot be
// constants.
TEST(TerminalFrames, Iterm2ImageUsesItsProtocol) {
  Framebuffer picture = KnownPicture(40, 30);
  std::string iterm2 =
      EncodePixelFrame(picture, DefaultPalette(), PixelProtocol::Iterm2, 80, 24, 10, 20);
  EXPECT_EQ(iterm2.rfind("\x1b]1337;File=inline=1;width=4;height=2;", 0), 0u);
}

TEST(TerminalFrames, KittyImageShrinksOntoASmallerTerminal) {
  Framebuffer picture = ColourRuns(600, 360);
  std::string kitty =
      EncodePixelFrame(picture, DefaultPalette(), PixelProtocol::Kitty, 40, 13, 10, 20);
  // One of the 13 rows is kept free, which leaves 12, and the picture's shape then fits 40 columns
  // exactly, without padding.
  ASSERT_EQ(kitty.rfind("\x1b_Ga=T,f=100,c=40,r=12,q=2,", 0), 0u) << kitty.substr(0, 60);
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
  ASSERT_TRUE(DecodePng(KittyPayload(kitty), width, height, rgb));
  ASSERT_EQ(width, 400);
  ASSERT_EQ(height, 240);
  // Shrinking picks pixels rather than mixing them: (100, 50) of the image is (150, 75) of the
  // picture.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(rgb[static_cast<std::size_t>(y) * width + x],
                IndexRgb(DefaultPalette(), picture.At(x * 600 / 400, y * 360 / 240)))
          << x << "," << y;
}

TEST(TerminalDevices, KittyImagesAreDeletedBeforeTheNextAndOnLeaving) {
  test::FakeTerminal terminal;
  terminal.size = {24, 80, 800, 480};
  std::unique_ptr<Device> device = OpenTerminalPixelDevice(terminal, 0, PixelProtocol::Kitty);
  ASSERT_NE(device, nullptr);
  device->EnterGraphics();
  Framebuffer picture = KnownPicture(device->Info().width, device->Info().height);
  terminal.written.clear();
  device->Present(picture, TextLayer{});
  // The first kitty command of the frame has to be the deletion, ahead of the new image.
  EXPECT_EQ(terminal.written.find("\x1b_Ga=d"), terminal.written.find("\x1b_G"));
  terminal.written.clear();
  // Images are deleted on leaving too, so that none stays on the terminal.
  device->LeaveGraphics();
  EXPECT_NE(terminal.written.find("\x1b_Ga=d"), std::string::npos);
}

// The contents of the shared-memory object named by base64 `name`, which
// is then removed as kitty removes what it read; empty when there is none.
std::string TakeSharedMemory(std::string_view name) {
  // The name travels in base64 like any payload.
  const std::string path = DecodeBase64(name);
  const int fd = ::shm_open(path.c_str(), O_RDONLY, 0);
  // Callers use this to prove that an object is gone: a name that cannot be opened gives an empty
  // string.
  if (fd < 0) return {};
  std::string bytes;
  char buffer[4096];
  // Reads until the end or an error. Once the name is unlinked below, a second call with it finds
  // nothing.
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  ::shm_unlink(path.c_str());
  return bytes;
}

// The text between the first ';' after `at` and the string terminator.
std::string_view Payload(const std::string& sequence, std::size_t at) {
  // The result is a view into the given string, valid as long as that string is neither changed
  // nor destroyed.
  const std::size_t keys_end = sequence.find(';', at), end = sequence.find("\x1b\\", at);
  if (keys_end == std::string::npos || end == std::string::npos || keys_end > end) return {};
  return std::string_view(sequence).substr(keys_end + 1, end - keys_end - 1);
}

// kitty on this machine reads the object it is asked to check, or on
// another machine, over ssh, finds none; both answer the device attributes.
class KittyTerminal : public test::FakeTerminal {
 public:
  explicit KittyTerminal(bool local) : local_(local) {}
  // Stays empty for a terminal elsewhere, which has no object to read.
  std::string checked;  // what the query's object held, as read

  // Stands in for kitty on one request, the question whether it can read a shared-memory object,
  // and leaves the others to the scripted answers.
  std::string Query(std::string_view request, const std::function<bool(std::string_view)>& complete,
                    int timeout_ms) override {
    const std::size_t query = request.find("\x1b_Gi=31,s=1,v=1,a=q,t=s,f=24;");
    if (query == std::string_view::npos)
      return FakeTerminal::Query(request, complete, timeout_ms);
    written.append(request);
    // Payload works on a std::string and returns a view into it, so the name is copied out before
    // this local goes.
    const std::string sent(request);
    query_name = std::string(Payload(sent, query));
    // The object is left alone here, so its removal falls to the device. Both replies close with
    // the device attributes.
    if (!local_) return "\x1b_Gi=31;ENOENT:No such file or directory\x1b\\\x1b[?62;22c";
    // Reading also removes the object, as the real terminal would.
    checked = TakeSharedMemory(query_name);
    return "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c";
  }
  // Kept in its base64 form so that a test can look for the object after the device has opened.
  std::string query_name;

 private:
  bool local_;
};

TEST(TerminalDevices, KittyOnThisMachineReadsEachImageFromSharedMemory) {
  KittyTerminal terminal(true);
  terminal.size = {24, 80, 800, 480};
  std::unique_ptr<Device> device = OpenTerminalPixelDevice(terminal, 0, PixelProtocol::Kitty);
  ASSERT_NE(device, nullptr);
  // The query describes an image of 1 x 1 in 24-bit colour, hence three bytes.
  EXPECT_EQ(terminal.checked, std::string(3, '\0'));
  device->EnterGraphics();
  // Two different pictures, so that a second frame sent from the first one's object would be
  // noticed.
  for (int frame = 0; frame < 2; ++frame) {
    Framebuffer picture = frame == 0 ? KnownPicture(device->Info().width, device->Info().height)
                                     : ColourRuns(device->Info().width, device->Info().height);
    terminal.written.clear();
    device->Present(picture, TextLayer{});
    const std::size_t image = terminal.written.find("\x1b_Ga=T,f=100,t=s,S=");
    // Here t=s says that the payload is the name of an object, not the image.
    ASSERT_NE(image, std::string::npos) << terminal.written.substr(0, 80);
    // One short sequence: the image's bytes do not pass through the terminal.
    EXPECT_LT(terminal.written.size(), 200u);
    // A view into terminal.written, which therefore must not change until the last use of name
    // below.
    const std::string_view name = Payload(terminal.written, image);
    const std::string png = TakeSharedMemory(name);
    // The number after "S=" runs up to the next comma and must be the size of the object in bytes.
    const std::size_t size_at = image + std::strlen("\x1b_Ga=T,f=100,t=s,S=");
    EXPECT_EQ(std::to_string(png.size()),
              terminal.written.substr(size_at, terminal.written.find(',', size_at) - size_at));
    ExpectPaddedPicture(png, picture, DefaultPalette(), device->Info().width, device->Info().height);
    // The first reading removed the object; finding it again would mean that it had been put back.
    EXPECT_TRUE(TakeSharedMemory(name).empty()) << "the object outlived its reading";
  }
}

// A terminal that goes away before it reads its images leaves them to the
// device: the oldest go as new frames come, the rest with the device.
TEST(TerminalDevices, KittyImagesNeverReadAreRemovedByTheDevice) {
  KittyTerminal terminal(true);
  terminal.size = {24, 80, 800, 480};
  std::unique_ptr<Device> device = OpenTerminalPixelDevice(terminal, 0, PixelProtocol::Kitty);
  ASSERT_NE(device, nullptr);
  device->EnterGraphics();
  Framebuffer picture = KnownPicture(device->Info().width, device->Info().height);
  std::vector<std::string> names;
  // Nothing reads the objects between frames, so they pile up until the device clears the oldest
  // itself.
  for (int frame = 0; frame < 12; ++frame) {
    terminal.written.clear();
    device->Present(picture, TextLayer{});
    const std::size_t image = terminal.written.find("\x1b_Ga=T,f=100,t=s,");
    ASSERT_NE(image, std::string::npos);
    // Copies the name, since the next round clears the bytes it is a view of.
    names.emplace_back(Payload(terminal.written, image));
  }
  std::set<std::string> distinct(names.begin(), names.end());
  EXPECT_EQ(distinct.size(), names.size()) << "an object's name was used twice";
  // After 12 frames the first 4 objects are gone and the 8 from frames 4 to 11 remain.
  for (int old = 0; old < 4; ++old)
    EXPECT_TRUE(TakeSharedMemory(names[static_cast<std::size_t>(old)]).empty()) << "frame " << old;
  // Taking this object also removes it, so the check after the device's end starts from 5.
  EXPECT_FALSE(TakeSharedMemory(names[4]).empty()) << "a recent frame's object went early";
  // Destroying the device, without LeaveGraphics, must remove the objects still unread.
  device.reset();
  for (std::size_t recent = 5; recent < names.size(); ++recent)
    EXPECT_TRUE(TakeSharedMemory(names[recent]).empty()) << "frame " << recent;
}

TEST(TerminalDevices, KittyElsewhereGetsTheImageInsideTheSequencesAndNoObjectStays) {
  KittyTerminal terminal(false);
  terminal.size = {24, 80, 800, 480};
  std::unique_ptr<Device> device = OpenTerminalPixelDevice(terminal, 0, PixelProtocol::Kitty);
  ASSERT_NE(device, nullptr);
  ASSERT_FALSE(terminal.query_name.empty());
  // The terminal found no object and so removed none; an empty result here shows that the device
  // did it.
  EXPECT_TRUE(TakeSharedMemory(terminal.query_name).empty()) << "the query's object was left";
  device->EnterGraphics();
  Framebuffer picture = KnownPicture(device->Info().width, device->Info().height);
  terminal.written.clear();
  device->Present(picture, TextLayer{});
  // After the failed query no image may be announced as shared memory, for this terminal could not
  // open it.
  EXPECT_EQ(terminal.written.find("t=s"), std::string::npos);
  const std::size_t image = terminal.written.find("\x1b_Ga=T,f=100,c=");
  ASSERT_NE(image, std::string::npos);
  // The string is cut at the image because KittyPayload expects a kitty piece at the start and
  // nothing after the last.
  ExpectPaddedPicture(KittyPayload(terminal.written.substr(image)), picture, DefaultPalette(),
                      device->Info().width, device->Info().height);
}

// kitty answers a command without q=2, every piece of an image's
// transmission counted, and its answer would come in as typed keys.
TEST(TerminalDevices, EveryKittyCommandAsksForNoReply) {
  test::FakeTerminal terminal;
  terminal.size = {24, 80, 800, 480};
  std::unique_ptr<Device> device = OpenTerminalPixelDevice(terminal, 0, PixelProtocol::Kitty);
  ASSERT_NE(device, nullptr);
  // Opening asks kitty, with a reply, whether it reads shared memory.
  terminal.written.clear();
  device->EnterGraphics();
  // Many short runs compress badly, which makes the image large enough to be sent in several
  // pieces.
  Framebuffer picture = ColourRuns(device->Info().width, device->Info().height);
  device->Present(picture, TextLayer{});
  // The second frame brings a deletion between images, and leaving brings one more, so these
  // commands are checked too.
  device->Present(picture, TextLayer{});
  device->LeaveGraphics();
  int commands = 0;
  for (std::size_t at = terminal.written.find("\x1b_G"); at != std::string::npos;
       at = terminal.written.find("\x1b_G", at + 1)) {
    ++commands;
    // The keys end at the ';' before a payload or, in a command without one, at the escape
    // character of the terminator.
    const std::size_t end = terminal.written.find_first_of(";\x1b", at + 3);
    const std::string keys = terminal.written.substr(at + 3, end - at - 3);
    // The added commas let the key match at either end of the list and keep q=2 from matching
    // inside a longer value such as q=21.
    EXPECT_NE(("," + keys + ",").find(",q=2,"), std::string::npos) << keys;
  }
  // Guards against a search that finds nothing and so checks nothing.
  EXPECT_GT(commands, 4) << "two images in pieces and their deletions";
}

// The pixel device's screen is the terminal's cells as the terminal itself
// tells them, and the image sent is exactly that screen.
struct SizeCase {
  const char* name;
  // What the ioctl reports: rows, columns and the pixel size, which may include a border or be
  // zero.
  TerminalAccess::Size size;
  // Replies by request. "\x1b[16t" asks for the size of a cell and "\x1b[14t" for that of the text
  // area.
  std::map<std::string, std::string> answers;
  // The screen expected for protocols other than sixel.
  int width, height;
  int sixel_height;  // sixel keeps two rows free, for konsole
  friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
};

class PixelSizeNegotiation : public ::testing::TestWithParam<SizeCase> {
 protected:
  // Opens the protocol's device on the case's terminal, checks the screen
  // it negotiated and presents a known picture of that size; `terminal`
  // then holds only the bytes of that picture.
  Framebuffer PresentKnownPicture(PixelProtocol protocol) {
    const SizeCase& c = GetParam();
    // Set before the device opens, since its size is settled at that moment.
    terminal.size = c.size;
    terminal.answers = c.answers;
    std::unique_ptr<Device> device = OpenTerminalPixelDevice(terminal, 0, protocol);
    EXPECT_NE(device, nullptr);
    // GoogleTest's fatal assertions cannot be used in a function that returns a value, so an empty
    // framebuffer tells the caller to stop.
    if (device == nullptr) return {};
    EXPECT_EQ(device->Info().width, c.width);
    EXPECT_EQ(device->Info().height, protocol == PixelProtocol::Sixel ? c.sixel_height : c.height);
    device->EnterGraphics();
    terminal.written.clear();
    Framebuffer picture = KnownPicture(device->Info().width, device->Info().height);
    device->Present(picture, TextLayer{});
    return picture;
  }
  // A member, so that it outlives the device made above and keeps the bytes for the test to
  // decode.
  test::FakeTerminal terminal;
};

TEST_P(PixelSizeNegotiation, ScreenIsWholeCellsAndTheImageSentIsTheScreen) {
  Framebuffer picture = PresentKnownPicture(PixelProtocol::Sixel);
  // Stops here if the device failed to open, as there would be no image to decode.
  ASSERT_GT(picture.width, 0) << "no device opened";
  Framebuffer sent = DecodeSixel(terminal.written, DefaultPalette());
  ASSERT_EQ(sent.width, picture.width);
  ASSERT_EQ(sent.height, picture.height);
  // Equal sizes are not enough: the pixels must match one for one, which shows that the screen was
  // sent without scaling.
  EXPECT_TRUE(sent.pixels == picture.pixels) << "the image was resampled";
}

// Kitty fits its images to whole cells itself: the screen has no bands to
// keep, and the image sent is the screen with no padding.
TEST_P(PixelSizeNegotiation, KittyImageIsTheScreen) {
  Framebuffer picture = PresentKnownPicture(PixelProtocol::Kitty);
  ASSERT_GT(picture.width, 0) << "no device opened";
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
  // Skips the deletion that precedes the image.
  const std::size_t image = terminal.written.find("\x1b_Ga=T");
  ASSERT_NE(image, std::string::npos);
  ASSERT_TRUE(DecodePng(KittyPayload(terminal.written.substr(image)), width, height, rgb));
  // The PNG has the screen's own size, so the screen already covers whole cells and no padding was
  // added.
  ASSERT_EQ(width, picture.width);
  ASSERT_EQ(height, picture.height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(rgb[static_cast<std::size_t>(y) * width + x],
                IndexRgb(DefaultPalette(), picture.At(x, y)))
          << x << "," << y;
}

// The first three cases have cells of 6 x 13: 604 / 100 and 524 / 40 round down to them, and 39
// rows give 507, 38 give 494. In the second the ioctl alone would say 12 x 26, so the answer must
// win. 960 x 480 over 80 x 24 makes cells of 12 x 20, hence 460 and 440. Refused sizes give 640 x
// 480 for both protocols.
INSTANTIATE_TEST_SUITE_P(
    Terminals, PixelSizeNegotiation,
    ::testing::Values(
        // xterm -ti vt340, 100 x 40 cells of 6 x 13: its ioctl counts a
        // border of 2 pixels in.
        SizeCase{"CellSizeAnswerOverTheIoctl", {40, 100, 604, 524},
                 {{"\x1b[16t", "\x1b[6;13;6t"}, {"\x1b[14t", "\x1b[4;520;600t"}}, 600, 507, 494},
        SizeCase{"TextAreaAnswerOverTheIoctl", {40, 100, 1208, 1048},
                 {{"\x1b[14t", "\x1b[4;520;600t"}}, 600, 507, 494},
        SizeCase{"IoctlInWholeCellsWithoutAnswers", {40, 100, 604, 524}, {}, 600, 507, 494},
        SizeCase{"TextAreaAnswerWithoutIoctlPixels", {24, 80, 0, 0},
                 {{"\x1b[14t", "\x1b[4;480;960t"}}, 960, 460, 440},
        // Answers no terminal gives fall back to the fixed screen.
        SizeCase{"AbsurdAnswerIsRefused", {24, 80, 0, 0},
                 {{"\x1b[14t", "\x1b[4;1048576;1048576t"}}, 640, 480, 480},
        SizeCase{"AbsurdIoctlIsRefused", {24, 80, 65535, 65535}, {}, 640, 480, 480}),
    [](const ::testing::TestParamInfo<SizeCase>& tested) { return std::string(tested.param.name); });

TEST(TerminalDevices, CharacterDeviceOnAHugeTerminalDrawsWithinTheBound) {
  test::FakeTerminal terminal;
  // Far more rows and columns than the device accepts, and no pixel size.
  terminal.size = {10000, 10000, 0, 0};
  std::unique_ptr<Device> device =
      OpenTerminalCharacterDevice(terminal, 0, SymbolKind::HalfBlocks);
  ASSERT_NE(device, nullptr);
  device->EnterGraphics();
  terminal.written.clear();
  Framebuffer picture = KnownPicture(device->Info().width, device->Info().height);
  device->Present(picture, TextLayer{});
  // Rows are numbered from 1 on the terminal, so the last one allowed carries the bound itself as
  // its number.
  const std::string last_row = "\x1b[" + std::to_string(MaxCharacterRows) + ";1H";
  const std::string beyond = "\x1b[" + std::to_string(MaxCharacterRows + 1) + ";1H";
  EXPECT_NE(terminal.written.find(last_row), std::string::npos);
  // The first row past the bound must not be addressed, though the terminal has it.
  EXPECT_EQ(terminal.written.find(beyond), std::string::npos);
}

// ------------------------------------------------------------------ PNG

// Reads an RGB or RGBA PNG as 0xRRGGBB values, row-major; false on failure.
bool LoadPng(const std::string& path, int& width, int& height, std::vector<std::uint32_t>& rgb) {
  // Works as DecodePng does, but has libpng read from the path, so a missing file fails at the
  // first call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // An alpha channel in the file is dropped by this conversion, which lets both kinds of PNG give
  // the same values.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
    // Releases what the started read still holds.
    png_image_free(&image);
    return false;
  }
  width = static_cast<int>(image.width);
  height = static_cast<int>(image.height);
  rgb.resize(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < rgb.size(); ++i) {
    // The first byte of a pixel is red and goes to the top: 255, 85, 0 becomes 0xFF5500.
    rgb[i] = (static_cast<std::uint32_t>(buffer[3 * i]) << 16) |
             (static_cast<std::uint32_t>(buffer[3 * i + 1]) << 8) | buffer[3 * i + 2];
  }
  return true;
}

TEST(MemoryDevicePng, WrittenFileReadsBackEqual) {
  // Odd sizes, so that a row does not fill its last byte where pixels are packed several to a
  // byte.
  Framebuffer picture = KnownPicture(37, 23);
  const test::TemporaryFile file("graphics-png", ".png");
  const std::string& path = file.Path();
  ASSERT_TRUE(SavePng(picture, DefaultPalette(), path));
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;
  ASSERT_TRUE(LoadPng(path, width, height, rgb));
  ASSERT_EQ(width, 37);
  ASSERT_EQ(height, 23);
  // The file holds colours, not indexes, so the picture's indexes are looked up in the same
  // palette before comparing.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      ASSERT_EQ(rgb[static_cast<std::size_t>(y) * width + x],
                IndexRgb(DefaultPalette(), picture.At(x, y)));
  // The directory does not exist, so the file cannot be created, and saving has to report this by
  // its result.
  EXPECT_FALSE(SavePng(picture, DefaultPalette(), "/nonexistent-directory/x.png"));
}

}  // namespace
}  // namespace cirvel::graph
