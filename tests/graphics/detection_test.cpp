// Choosing a device: detection's decisions, the terminal's answers, devices by number.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <utility>

#include "console/graphics_hooks.h"
#include "console/terminal_conventions.h"
#include "graphics/core/device.h"
#include "graphics/core/device_kinds.h"
#include "graphics/core/graph.h"
#include "graphics/core/palette.h"
#include "graphics/detection.h"
#include "graphics/terminal/answers.h"
#include "graphics/terminal/modes.h"
#include "graphics/window/modes.h"
#include "tests/support/graph_inspection.h"
#include "tests/support/graphics_fake_terminal.h"
#include "tests/support/scripted_console.h"

namespace cirvel::graphics {
namespace {

// ------------------------------------------------------------ decisions

struct DetectCase {
  // Also becomes the test's name suffix, so it holds only letters and digits and differs in each
  // row; googletest refuses duplicates and other characters.
  const char* name;
  Situation situation;
  // The expected results. The mode is compared only when the device is above zero, so the mode of
  // the NotDetected row is filler.
  std::int16_t device, mode;
  // Compared only when the terminal's pixel device is expected; elsewhere the value just fills the
  // place.
  core::PixelProtocol protocol;
  // Compared only when the character device is expected, so Braille in the window and pixel rows
  // asserts nothing.
  core::SymbolKind symbols;
  // googletest finds this through argument-dependent lookup and prints the row's name instead of
  // dumping the struct's bytes.
  friend void PrintTo(const DetectCase& c, std::ostream* os) { *os << c.name; }
};

class Detection : public ::testing::TestWithParam<DetectCase> {};

// Detect takes the whole situation as a value, so these rows need neither an SDL display nor a
// fake terminal. The checks after the device depend on which device is expected, because each kind
// gives meaning to a different field of the decision.
TEST_P(Detection, ChoosesTheFirstDeviceThatTheSituationOffers) {
  const DetectCase& c = GetParam();
  Decision decision = Detect(c.situation);
  EXPECT_EQ(decision.device, c.device);
  if (c.device > 0) {
    EXPECT_EQ(decision.mode, c.mode);
  }
  if (c.device == core::TerminalPixelDevice) {
    EXPECT_EQ(decision.protocol, c.protocol);
  }
  if (c.device == core::TerminalCharacterDevice) {
    EXPECT_EQ(decision.symbols, c.symbols);
  }
}

// Several rows offer two things at once to pin down their order: a display beats a Kitty terminal,
// and a non-UTF-8 locale beats the Linux console's half blocks but does not take Sixel away. The
// fields a row leaves out keep their defaults, among them utf8, which has to be true for the plain
// terminal row to get Braille. The display of 1280 by 740 gets mode 2 because mode 3 needs a
// height of 768.
INSTANTIATE_TEST_SUITE_P(
    Devices, Detection,
    ::testing::Values(DetectCase{"DisplayWinsOverATerminal",
                                 {.display = true,
                                  .display_width = 1920,
                                  .display_height = 1050,
                                  .terminal = true,
                                  .known_protocol = core::PixelProtocol::Kitty},
                                 1,
                                 3,
                                 core::PixelProtocol::None,
                                 core::SymbolKind::Braille},
                      DetectCase{"SmallDisplayGetsTheSmallestWindow",
                                 {.display = true, .display_width = 700, .display_height = 500},
                                 1,
                                 1,
                                 core::PixelProtocol::None,
                                 core::SymbolKind::Braille},
                      DetectCase{"MediumDisplay",
                                 {.display = true, .display_width = 1280, .display_height = 740},
                                 1,
                                 2,
                                 core::PixelProtocol::None,
                                 core::SymbolKind::Braille},
                      DetectCase{"KnownImageTerminal",
                                 {.terminal = true, .known_protocol = core::PixelProtocol::Kitty},
                                 2,
                                 0,
                                 core::PixelProtocol::Kitty,
                                 core::SymbolKind::Braille},
                      DetectCase{"TerminalAnswersSixel",
                                 {.terminal = true, .answers_sixel = true},
                                 2,
                                 0,
                                 core::PixelProtocol::Sixel,
                                 core::SymbolKind::Braille},
                      DetectCase{"TerminalWithoutImages",
                                 {.terminal = true},
                                 3,
                                 0,
                                 core::PixelProtocol::None,
                                 core::SymbolKind::Braille},
                      DetectCase{"LinuxConsoleGetsHalfBlocks",
                                 {.terminal = true, .linux_console = true},
                                 3,
                                 0,
                                 core::PixelProtocol::None,
                                 core::SymbolKind::HalfBlocks},
                      DetectCase{"NonUtf8LocaleGetsAscii",
                                 {.terminal = true, .utf8 = false},
                                 3,
                                 0,
                                 core::PixelProtocol::None,
                                 core::SymbolKind::Ascii},
                      DetectCase{"LinuxConsoleInANonUtf8LocaleGetsAscii",
                                 {.terminal = true, .linux_console = true, .utf8 = false},
                                 3,
                                 0,
                                 core::PixelProtocol::None,
                                 core::SymbolKind::Ascii},
                      DetectCase{"NonUtf8LocaleKeepsTheTerminalsPixels",
                                 {.terminal = true, .answers_sixel = true, .utf8 = false},
                                 2,
                                 0,
                                 core::PixelProtocol::Sixel,
                                 core::SymbolKind::Braille},
                      DetectCase{"NoDisplayNoTerminal",
                                 {},
                                 core::NotDetected,
                                 0,
                                 core::PixelProtocol::None,
                                 core::SymbolKind::Braille}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(WindowSizing, LargestFittingModeAndWholeScale) {
  EXPECT_EQ(LargestFittingWindowMode(640, 480), 1);
  // A display smaller than the smallest window still gets mode 1, so the caller has a usable mode
  // number for it.
  EXPECT_EQ(LargestFittingWindowMode(300, 200), 1);
  EXPECT_EQ(LargestFittingWindowMode(1024, 768), 3);
  // Both sides must fit: one column short of 1024 drops to mode 2, however tall the display is.
  EXPECT_EQ(LargestFittingWindowMode(1023, 2000), 2);
  // The tighter side decides and the fraction is dropped: 1920 / 640 is 3, but 1080 / 480 is 2.25,
  // so the scale is 2.
  EXPECT_EQ(window::WindowScale(640, 480, 1920, 1080), 2);
  EXPECT_EQ(window::WindowScale(1024, 768, 3840, 2100), 2);
  // A window larger than the display keeps scale 1, where plain division would give 0.
  EXPECT_EQ(window::WindowScale(1024, 768, 1000, 700), 1);
}

TEST(TerminalAnswers, DeviceAttributesAndPixelSize) {
  // Sixel is a 4 in a place after the first parameter, which is the terminal's class.
  EXPECT_TRUE(terminal::AttributesListSixel("\x1b[?62;4;22c"));
  EXPECT_TRUE(terminal::AttributesListSixel("\x1b[?63;1;2;4c"));
  EXPECT_FALSE(terminal::AttributesListSixel("\x1b[?4;22c"));  // 4 as the terminal's class
  // Parameters are compared whole, so 44 does not count as a 4.
  EXPECT_FALSE(terminal::AttributesListSixel("\x1b[?62;22;44c"));
  EXPECT_FALSE(terminal::AttributesListSixel(""));
  int width = 0, height = 0;
  // The answer gives the height before the width, the reverse of the order of the output
  // arguments.
  EXPECT_TRUE(terminal::ParsePixelSizeAnswer("\x1b[4;480;800t", width, height));
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 480);
  // A zero side is refused, as no picture can be sized from it.
  EXPECT_FALSE(terminal::ParsePixelSizeAnswer("\x1b[4;0;800t", width, height));
  // A leading 8 marks a size in characters, which must not be taken for pixels.
  EXPECT_FALSE(terminal::ParsePixelSizeAnswer("\x1b[8;24;80t", width, height));
}

// A parameter garbled on its way hides neither the others nor their places.
TEST(TerminalAnswers, SixelIsFoundByItsPlaceWhateverTheOtherParametersHold) {
  struct Case {
    // A std::string, because the first answer holds a zero byte. Its explicit length of 12 keeps
    // the bytes behind that zero, where a plain literal would end after four.
    std::string answer;
    bool sixel;
  };
  // An empty or garbled parameter still takes up a place. In the answer with nothing before its
  // first semicolon, the class is empty and the 4 stands second, so it counts; with the 4 first
  // and the rest empty, it does not.
  const Case cases[] = {
      {std::string("\x1b[?\xff\x00;4;;;;c", 12), true},
      {"\x1b[?62;;4c", true},
      {"\x1b[?62;x;22;4c", true},
      {"\x1b[?62;4x;22c", false},  // a garbled 4 is no 4
      {"\x1b[?;4c", true},
      {"\x1b[?4;;c", false},  // 4 as the terminal's class
      {std::string("\x1b[?62;\x80\x80;1c", 11), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(terminal::AttributesListSixel(c.answer), c.sixel) << c.answer;
  int width = 0, height = 0;
  // The literal is split after the \xff because a hex escape takes in every hex digit that
  // follows, and the 0 would become part of it.
  EXPECT_FALSE(
      terminal::ParsePixelSizeAnswer("\x1b[4;4\xff"
                                     "0;800t",
                                     width, height));
  // The empty parameter leaves the height without a value; 480 must not slide into its place.
  EXPECT_FALSE(terminal::ParsePixelSizeAnswer("\x1b[4;;480;800t", width, height));
}

// The locale and NO_COLOR choose the character device's symbols and
// colours, by detection and by number alike; its screen is as large as its
// symbols make it.
TEST(DetectionOverATerminal, LocaleAndNoColourChooseTheCharacters) {
  struct Case {
    const char* name;
    console::TerminalConventions conventions;
    // What to expect of the frame: only ASCII bytes, and colour sequences present.
    bool ascii, colours;
  };
  const Case cases[] = {
      {"UTF-8 in colour", {}, false, true},
      {"ASCII locale", {.utf8 = false}, true, true},
      {"NO_COLOR", {.colours = false}, false, false},
      {"both", {.colours = false, .utf8 = false}, true, false},
  };
  // With the offscreen driver detection finds no display, so a real one on the machine running the
  // test cannot win over the fake terminal. The last argument replaces a value that is already
  // set.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  for (const Case& c : cases) {
    // 0 asks for detection and 3 names the character device; both must come to the same screen.
    for (int asked : {0, 3}) {
      SCOPED_TRACE(std::string(c.name) + (asked == 0 ? ", detected" : ", by number"));
      test::ConsoleWithTerminal console;
      console.terminal.size = {24, 80, 0, 0};
      console.terminal.conventions = c.conventions;
      core::Graph graph(console, RealDevices(console));
      std::int16_t device = static_cast<std::int16_t>(asked), mode = 0;
      graph.InitGraph(device, mode);
      ASSERT_EQ(device, core::TerminalCharacterDevice);
      // ASCII marks split a cell as the half blocks do.
      const terminal::CharacterGeometry geometry = terminal::CharacterDeviceGeometry(
          console.terminal.size,
          c.ascii ? core::SymbolKind::HalfBlocks : core::SymbolKind::Braille);
      EXPECT_EQ(graph.GetMaxX(), geometry.width - 1);
      EXPECT_EQ(graph.GetMaxY(), geometry.height - 1);
      // Text is one cell wide, measured in pixels: a Braille cell has two dot columns, the others
      // one.
      EXPECT_EQ(graph.TextWidth("M"), c.ascii ? 1 : 2);
      graph.SetBkColor(1);
      graph.ClearViewPort();
      // The circle puts marks in the frame, so that the symbols chosen show up in its bytes.
      graph.SetColor(14);
      graph.Circle(graph.GetMaxX() / 2, graph.GetMaxY() / 2, 20);
      // Drops what opening the device wrote, so the checks below see the presented frame alone.
      console.terminal.written.clear();
      graph.Present();
      const std::string& frame = console.terminal.written;
      // An empty frame would pass the checks for missing colours and missing non-ASCII bytes
      // without proving anything.
      ASSERT_FALSE(frame.empty());
      // UTF-8 writes characters outside ASCII with bytes from 0x80 up. The cast matters where char
      // is signed, since such bytes would compare as negative.
      const bool beyond_ascii = std::any_of(
          frame.begin(), frame.end(), [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
      EXPECT_EQ(beyond_ascii, !c.ascii);
      // 44 is the terminal sequence for a blue background, which background colour 1 calls for.
      EXPECT_EQ(frame.find(";44m") != std::string::npos, c.colours);
      graph.CloseGraph();
    }
  }
}

// Automatic detection over a terminal, with SDL finding no display.
struct SurveyCase {
  const char* name;
  std::map<std::string, std::string> environment;
  // Maps a query the device sends to the fake terminal's reply; an empty map is a terminal that
  // stays silent.
  std::map<std::string, std::string> answers;
  std::int16_t device;
  int char_width;  // of the character device: 2 braille, 1 half blocks
  friend void PrintTo(const SurveyCase& c, std::ostream* os) { *os << c.name; }
};

class DetectionOverATerminal : public ::testing::TestWithParam<SurveyCase> {
 protected:
  void SetUp() override { setenv("SDL_VIDEODRIVER", "offscreen", 1); }
};

TEST_P(DetectionOverATerminal, OpensTheDeviceTheTerminalSupports) {
  const SurveyCase& c = GetParam();
  test::ConsoleWithTerminal console;
  console.terminal.environment = c.environment;
  console.terminal.answers = c.answers;
  core::Graph graph(console, RealDevices(console));
  std::int16_t device = 0, mode = 0;
  graph.InitGraph(device, mode);
  EXPECT_EQ(device, c.device);
  EXPECT_EQ(mode, 0);
  // Stops here on failure, since measuring text below makes sense only with an open device.
  ASSERT_TRUE(test::IsOpen(graph));
  if (c.device == core::TerminalCharacterDevice) {
    EXPECT_EQ(graph.TextWidth("M"), c.char_width);
  }
  graph.CloseGraph();
}

// The query is the request for device attributes. A silent terminal still gets the character
// device, and the Kitty row reaches the pixel device with no reply at all, by its environment
// alone.
INSTANTIATE_TEST_SUITE_P(
    Devices, DetectionOverATerminal,
    ::testing::Values(SurveyCase{"SixelInTheAttributes",
                                 {{"TERM", "xterm-256color"}},
                                 {{"\x1b[c", "\x1b[?62;4;22c"}},
                                 2,
                                 0},
                      SurveyCase{"NoSixelInTheAttributes",
                                 {{"TERM", "xterm-256color"}},
                                 {{"\x1b[c", "\x1b[?62;22c"}},
                                 3,
                                 2},
                      SurveyCase{"NoAnswer", {{"TERM", "xterm-256color"}}, {}, 3, 2},
                      SurveyCase{"KittyFromTheEnvironment", {{"TERM", "xterm-kitty"}}, {}, 2, 0},
                      SurveyCase{"LinuxConsole", {{"TERM", "linux"}}, {}, 3, 1}),
    [](const auto& tested) { return std::string(tested.param.name); });

// With no display and no terminal, detection has nothing to offer. InitGraph reports that through
// the device argument, which goes in as 0 and comes back negative.
TEST(DetectionWithoutATerminal, FailsWithANegativeDevice) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  test::ScriptedConsole console;  // its Terminal() is null
  core::Graph graph(console, RealDevices(console));
  std::int16_t device = 0, mode = 0;
  graph.InitGraph(device, mode);
  EXPECT_LT(device, 0);
  EXPECT_FALSE(test::IsOpen(graph));
}

TEST(DevicesByNumber, UnknownDevicesAndModesFail) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  test::ConsoleWithTerminal console;
  core::Graph graph(console, RealDevices(console));
  // The first two pairs name unknown devices, the next three go past a device's modes, and the
  // last is a valid window mode.
  const std::pair<std::int16_t, std::int16_t> asked[] = {{4, 0}, {10, 0}, {1, 6},
                                                         {2, 3}, {3, 5},  {1, 1}};  // no display
  for (auto [number, mode_number] : asked) {
    // Fresh copies for each attempt, because InitGraph writes its result over both arguments.
    std::int16_t device = number, mode = mode_number;
    graph.InitGraph(device, mode);
    EXPECT_LT(device, 0) << number << "," << mode_number;
  }
  // The same graph opens after six failures, so a failed attempt leaves it usable. Mode 4 is
  // accepted where 5 was refused above.
  std::int16_t device = 3, mode = 4;
  graph.InitGraph(device, mode);
  EXPECT_EQ(device, 3);
  EXPECT_EQ(mode, 4);
  EXPECT_EQ(graph.TextWidth("M"), 1);  // half blocks forced
  device = 2;
  mode = 1;
  // Opens another device without closing the first, and the palette must then be that of the new
  // mode, with four colours.
  graph.InitGraph(device, mode);
  EXPECT_EQ(device, 2);
  core::PaletteType palette;
  graph.GetPalette(palette);
  EXPECT_EQ(palette.size, 4);
}

}  // namespace
}  // namespace cirvel::graphics
