/*
 * Exercises the explorer around its pictures: how a key cuts a picture short, how the key loop
 * acts on the key that ended one, and how the set-up dialogue opens the device and picks colours.
 * Keys given to Script are held until the program asks for input, while TypeAhead and
 * ArriveAfterPolls show a key to polling, so the choice between them decides whether drawing or
 * elimination notices it. Device settings have to be changed before set-up opens the device.
 * Quitting reaches a test as a thrown Halted carrying the exit code.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "explorer/explore.h"
#include "explorer/explorer_state.h"
#include "explorer/explorer_texts.h"
#include "explorer/pictures.h"
#include "explorer/screen_mapping.h"
#include "explorer/setup_graphics.h"
#include "graphics/core/device.h"
#include "graphics/core/graph.h"
#include "graphics/core/palette.h"
#include "graphics/core/raster.h"
#include "josephus/problem.h"
#include "suite/program_elimination.h"
#include "tests/explorer/explorers_fixture.h"
#include "tests/support/graph_inspection.h"
#include "tests/support/halted.h"
#include "tests/support/memory_devices.h"
#include "tests/support/scripted_console.h"

namespace cirvel::test {
namespace {

constexpr int Background = 1;
constexpr int Green = 2, LightRed = 12, Yellow = 14, White = 15;

// ---- keys during a picture -------------------------------------------------

class PictureInterruption : public ExplorerFixture {
 protected:
  // Set before SetUpTriple opens the device, so that text lands in character cells that TextAt can
  // read.
  PictureInterruption() { memory.Settings().info.text_as_characters = true; }

  // The text cell holding the label of object j, as the picture places it.
  char LabelAt(int j) const {
    // The label is centred on its radius, so taking off 4, half of the 8 x 8 cell, gives the
    // corner of its box, and dividing by 8 gives the cell. One character is read, enough for
    // labels up to 9; 0 means an empty cell.
    const explorer::PictureGeometry g = Geometry();
    const double u = std::sin(j * g.angle_step), v = std::cos(j * g.angle_step);
    const int x = explorer::MapX(state.mapping, g.label_radius * u) - 4;
    const int y = explorer::MapY(state.mapping, g.label_radius * v) - 4;
    return TextAt(graph, x / 8, y / 8);
  }
  ScreenPoint LongTickEnd(int j) const {
    const explorer::PictureGeometry g = Geometry();
    return At(g.long_tick_radius * std::sin(j * g.angle_step),
              g.long_tick_radius * std::cos(j * g.angle_step));
  }
};

TEST_F(PictureInterruption, AKeyWaitingOnEntryLeavesTheScreenAndTheKeyAlone) {
  SetUpTriple(5, 2, 1);
  Draw(explorer::DrawSolution, "a");
  const graphics::core::Framebuffer before = graph.Screen();
  const std::string bottom = BottomLine();
  // Eliminates again, as the key loop does before a picture. This has to come before the poll
  // count is taken and before b is typed, because elimination polls the keyboard and drops the
  // keys it finds.
  suite::RunElimination(state.problem, *arrays, suite::ExplorerElimination, dialogue);
  const long polls = console.KeyWaitingCalls();

  console.TypeAhead("b");
  EXPECT_EQ(explorer::DrawSolution(explorer), std::nullopt)
      << "it returned at once, with no key read";
  EXPECT_EQ(graph.Screen().pixels, before.pixels);
  EXPECT_EQ(BottomLine(), bottom);
  EXPECT_EQ(console.KeyWaitingCalls(), polls + 1);

  program = {explorer::Texts::Cirvel5Title, explorer::DrawOrbits};
  EXPECT_EQ(explorer::DrawOrbits(explorer), std::nullopt);
  EXPECT_EQ(graph.Screen().pixels, before.pixels);
  EXPECT_EQ(console.NextKey(), console::KeyPress::Char('b')) << "the key is left for the key loop";
}

TEST_F(PictureInterruption, AKeyDuringTheTicksCutsEveryLoopAfterItsFirstStep) {
  SetUpTriple(5, 2, 1);  // selections 1, 3, 5, 4, 2; fixed 1 and 4
  const int waits = console.Waits();
  // The entry test, then ticks 1 and 2 see nothing; the key arrives during
  // tick 3.
  console.ArriveAfterPolls(3, "k");
  const std::optional<console::KeyPress> ending = explorer::DrawSolution(explorer);

  // A tick is drawn first and the keyboard polled after it. The third poll, after tick 2, still
  // finds nothing; tick 3 is then drawn in full before k is seen, and ticks 4 and 5 are skipped.
  // Since k stays waiting, the loops that follow stop after one pass as well.
  for (int j : {1, 2, 3}) {
    EXPECT_EQ(Pixel(LongTickEnd(j)), Green) << "tick " << j;
    EXPECT_EQ(LabelAt(j), '0' + j);
  }
  for (int j : {4, 5}) {
    EXPECT_EQ(Pixel(LongTickEnd(j)), Background) << "tick " << j;
    EXPECT_EQ(LabelAt(j), 0);
  }
  // The fraction 0.475 samples the yellow line near the middle of a chord, 0.975 the light red
  // head close to its end. With selections 1, 3, 5 the first pass draws 1 -> 3, and a second would
  // have drawn 3 -> 5.
  EXPECT_TRUE(Near(Between(1, 3, 0.475), Yellow)) << "the first chord";
  EXPECT_TRUE(Near(Between(1, 3, 0.975), LightRed)) << "the first arrowhead";
  EXPECT_FALSE(Near(Between(3, 5, 0.475), Yellow)) << "the second chord";
  EXPECT_FALSE(Near(Between(3, 5, 0.975), LightRed)) << "the second arrowhead";
  EXPECT_EQ(Pixel(Object(1)), White);
  EXPECT_NE(Pixel(Object(4)), White) << "only object 1 is looked at";
  EXPECT_EQ(TextFrom(322, explorer::MapY(state.mapping, 1.0) - 14), "n");
  EXPECT_EQ(BottomLine(), "(1)(5, 3, 2)(4)");
  EXPECT_EQ(ending, console::KeyPress::Char('k'));
  EXPECT_EQ(console.Waits(), waits) << "the key was returned without waiting";
}

TEST_F(PictureInterruption, AKeyDuringTheOrbitChordsCutsTheLaterLoopsToObjectOne) {
  program = {explorer::Texts::Cirvel5Title, explorer::DrawOrbits};
  SetUpTriple(5, 2, 1);  // selected_at = 1, 5, 2, 4, 3
  // The entry test and ticks 1..4 (the last tick stops without asking),
  // then chord 1; the key arrives during chord 2.
  console.ArriveAfterPolls(6, "k");
  const std::optional<console::KeyPress> ending = explorer::DrawOrbits(explorer);

  for (int j = 1; j <= 5; ++j) EXPECT_EQ(Pixel(LongTickEnd(j)), Green) << "tick " << j;
  // Chord j runs from object j to selected_at[j], so object 2 goes to 5 and object 3 to 2. The key
  // is seen after chord 2, before chord 3 is drawn.
  EXPECT_TRUE(Near(Between(2, 5, 0.475), Yellow)) << "chord 2 -> 5";
  EXPECT_FALSE(Near(Between(3, 2, 0.475), Yellow)) << "chord 3 -> 2";
  // The arrowhead loop stops after object 1, which is fixed, so even the finished chord 2 -> 5 is
  // left without its head.
  EXPECT_FALSE(Near(Between(2, 5, 0.975), LightRed)) << "arrowhead 2 -> 5";
  EXPECT_EQ(Pixel(Object(1)), White);
  EXPECT_NE(Pixel(Object(4)), White);
  EXPECT_EQ(BottomLine(), "(1)(5, 3, 2)(4)");
  EXPECT_EQ(ending, console::KeyPress::Char('k'));
}

TEST_F(PictureInterruption, AnExtendedKeyEndingThePictureIsReturnedWhole) {
  SetUpTriple(5, 2, 1);
  console.Script(Extended(console::Key::Up));
  EXPECT_EQ(explorer::DrawSolution(explorer), console::Key::Up);
  EXPECT_FALSE(console.KeyWaiting()) << "nothing of the key is left behind";
}

// ---- the key loop ----------------------------------------------------------

class KeyLoop : public ExplorerFixture {
 protected:
  KeyLoop() { memory.Settings().info.text_as_characters = true; }
};

TEST_F(KeyLoop, AnArrowKeyChangesMInTheNextPicture) {
  SetUpTriple(5, 2, 1);
  console.Script(Extended(console::Key::Up));
  // This call still draws with m = 2 and applies Up after the picture has ended, so the new m
  // needs a second call to appear on the screen.
  EXPECT_EQ(explorer::ExploreOnce(explorer), console::Key::Up);
  EXPECT_EQ(state.problem.m, 3);
  console.Script("x");
  EXPECT_EQ(explorer::ExploreOnce(explorer), console::KeyPress::Char('x'));
  EXPECT_EQ(StatusLine(6), "n = 5, m = 3,");
  // With m = 3 the selections are 1, 4, 3, 5, 2. Objects 1 and 3 keep their places, while 5 is
  // selected fourth, 4 second and 2 fifth, which gives the cycle (5, 4, 2).
  EXPECT_EQ(BottomLine(), "(1)(5, 4, 2)(3)");
}

TEST_F(KeyLoop, KeysTypedBeforeTheEliminationAreDropped) {
  SetUpTriple(5, 2, 1);
  // Both + keys are visible to the polling inside the elimination, while the scripted space is
  // held back until the picture waits. A + that survived would be returned in place of the space.
  console.TypeAhead("++");
  console.Script(" ");
  EXPECT_EQ(explorer::ExploreOnce(explorer), console::KeyPress::Char(' '));
  EXPECT_EQ(state.problem.f, 1) << "the typed-ahead + was consumed by the polling";
}

TEST_F(KeyLoop, EscTypedDuringTheEliminationEndsTheProgram) {
  SetUpTriple(5, 2, 1);
  // The a in front shows that polling drops an ordinary key and reads on, so Esc is found although
  // it was not typed first.
  console.TypeAhead("a\x1b");
  try {
    explorer::ExploreOnce(explorer);
    FAIL() << "the program went on";
  } catch (const Halted& halted) {
    EXPECT_EQ(halted.code, 0);
  }
  EXPECT_EQ(memory.Current(), nullptr) << "the device was closed";
}

// A capital G has Home's code, and only the code counts.
class RestartKey : public KeyLoop, public ::testing::WithParamInterface<std::string> {};

TEST_P(RestartKey, RestartsTheDialogueWithTheFixedDefaultsAndEscQuits) {
  // In order: a space for the pause, n = 5, m = 3, f = 2, and the restart key at the first
  // picture; then a space for the second pause, three bare Enters that take the defaults, and Esc
  // at the second picture.
  console.Script(" 5\r3\r2\r" + GetParam() + " \r\r\r" + "\x1b");
  int code = -1;
  try {
    explorer::Explore(explorer);
  } catch (const Halted& halted) {
    code = halted.code;
  }
  EXPECT_EQ(code, 0);
  const std::string& t = console.Transcript();
  // The first form feed after the question for f begins the second run. Searching from there keeps
  // text of the first dialogue from satisfying the checks below.
  const std::size_t second = t.find('\f', t.find("Input f"));
  ASSERT_NE(second, std::string::npos) << "a fresh banner on a cleared screen";
  const std::string after = t.substr(second);
  EXPECT_NE(after.find("Cirvel4 - Graphical Solution of the Josephus Problem"), std::string::npos);
  EXPECT_NE(after.find("Device, Mode, MaxX, MaxY = 9 2 639 479"), std::string::npos);
  EXPECT_NE(after.find("  [1, 15000] (ENTER => 1000): "), std::string::npos);
  EXPECT_NE(after.find("  [1, 32767] (ENTER => 2): "), std::string::npos);
  EXPECT_NE(after.find("  [1, 1000] (ENTER => 1): "), std::string::npos);
  EXPECT_EQ(memory.Requests().size(), 2u) << "detection again";
  EXPECT_EQ(memory.Requests()[1], (std::pair<std::int16_t, std::int16_t>{0, 0}));
  EXPECT_EQ(state.problem.n, 1000);
  EXPECT_EQ(memory.Current(), nullptr) << "Esc closed the device";
}

INSTANTIATE_TEST_SUITE_P(HomeAndCapitalG, RestartKey,
                         ::testing::Values(Extended(console::Key::Home), std::string("G")),
                         [](const auto& param_info) {
                           return param_info.param == "G" ? "CapitalG" : "Home";
                         });

// ---- the set-up dialogue ---------------------------------------------------

class SetUpDialogue : public ExplorerFixture {
 protected:
  // Returns the exit code if the dialogue quits, or -1 if set-up runs to its end, which cannot be
  // confused with the 0 of a quit by Esc.
  int Run(std::string_view keys) {
    console.Script(keys);
    try {
      explorer::SetUpGraphics(explorer);
    } catch (const Halted& halted) {
      return halted.code;
    }
    return -1;
  }
  bool Shows(std::string_view text) const {
    return console.Transcript().find(text) != std::string::npos;
  }
};

TEST_F(SetUpDialogue, ReportsTheDetectedDeviceAndReadsTheTriple) {
  EXPECT_EQ(Run(" 12\r7\r12\r"), -1);
  EXPECT_FALSE(Shows("Cannot initialize"));
  EXPECT_FALSE(Shows("Input Device #"));
  EXPECT_TRUE(
      Shows("Device, Mode, MaxX, MaxY = 9 2 639 479\n"
            "Palette.Size: Colors = 16: 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n"
            "Screen pixel aspect ratio = 1.000000000\n\n"
            "Type any key to continue, or Esc to quit ... "));
  EXPECT_TRUE(Shows("Input f, object number to select first\n  [1, 12] (ENTER => 1): "));
  EXPECT_EQ(state.problem.n, 12);
  EXPECT_EQ(state.problem.m, 7);
  EXPECT_EQ(state.problem.f, 12);
  EXPECT_EQ(state.screen.line_pitch, 11);
  EXPECT_DOUBLE_EQ(state.screen.circle_margin, 44.0);
  EXPECT_TRUE(InGraphicsMode(graph));
  // The introduction is shown before detection and again before the report.
  EXPECT_EQ(std::count(console.Transcript().begin(), console.Transcript().end(), '\f'), 2);
}

TEST_F(SetUpDialogue, RetriesAFailedInitialisationWithTypedNumbers) {
  memory.Settings().failures = 2;
  // Automatic detection fails first, answered by a space and device 0. That attempt fails too,
  // answered by a space, device 3 and mode 1. The third attempt succeeds, and the last line
  // answers the report's pause and the three questions.
  EXPECT_EQ(Run(" 0\r"
                " 3\r1\r"
                " \r\r\r"),
            -1);
  const std::string& t = console.Transcript();
  EXPECT_TRUE(
      Shows("*** Cannot initialize graphics ***\n"
            "Type any key to continue, or Esc to quit ... \n\n"
            "Input Device #, 0 for Automatic Detection\n  [0, 10] (ENTER => 0): "));
  // Device 0 asks no mode; device 3 does.
  const std::size_t first = t.find("Input Device #");
  const std::size_t second = t.find("Input Device #", first + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(t.substr(first, second - first).find("Input Mode #"), std::string::npos);
  EXPECT_NE(t.find("Input Mode #\n  [0, 5] (ENTER => 0): ", second), std::string::npos);
  const std::vector<std::pair<std::int16_t, std::int16_t>> asked{{0, 0}, {0, 0}, {3, 1}};
  EXPECT_EQ(memory.Requests(), asked);
  EXPECT_EQ(state.screen.device_number, 9) << "the numbers the device opened with";
  EXPECT_EQ(state.screen.mode_number, 2);
  EXPECT_EQ(state.problem.n, 1000);
}

TEST_F(SetUpDialogue, EscAtThePauseAfterAFailureQuitsWithExitCodeZero) {
  memory.Settings().failures = 1;
  EXPECT_EQ(Run("\x1b"), 0);
  EXPECT_EQ(memory.Current(), nullptr);
  EXPECT_FALSE(InGraphicsMode(graph));
}

TEST_F(SetUpDialogue, ReportsTallPixelsWithNineDecimals) {
  memory.Settings().info.xasp = 7750;
  memory.Settings().info.height = 350;
  EXPECT_EQ(Run(" \r\r\r"), -1);
  // The expected figure is 10000 / 7750 = 1.2903225806..., rounded to nine decimals.
  EXPECT_TRUE(Shows("Screen pixel aspect ratio = 1.290322581\n"));
  EXPECT_TRUE(Shows("Device, Mode, MaxX, MaxY = 9 2 639 349\n"));
}

struct PaletteCase {
  std::string name;
  graphics::core::PaletteType palette;
  std::string report;
  int drawing, background;
  friend void PrintTo(const PaletteCase& c, std::ostream* os) { *os << c.name; }
};

// The size is passed apart from the colours so that the two can disagree, as in a palette of size
// 1 with two entries. The colours must fit in the palette's array.
graphics::core::PaletteType PaletteOf(std::uint8_t size, std::vector<std::int8_t> colours) {
  graphics::core::PaletteType palette;
  palette.size = size;
  for (std::size_t i = 0; i < colours.size(); ++i) palette.colors[i] = colours[i];
  return palette;
}

class SetUpColours : public SetUpDialogue, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(SetUpColours, ChoosesTheColoursByThePalettesSize) {
  const PaletteCase& c = GetParam();
  memory.Settings().info.palette = c.palette;
  EXPECT_EQ(Run(" \r\r\r"), -1);
  EXPECT_TRUE(Shows(c.report + "\n")) << console.Transcript();
  EXPECT_EQ(GetColor(graph), c.drawing);
  EXPECT_EQ(GetBkColor(graph), c.background);
  EXPECT_GE(state.screen.palette.size, 2);
}

// With 16, 8 and 4 entries the drawing colour is the size less 2: 14, 6 and 2. Two entries give 1,
// since 0 is the background, and sizes 1 and 0 are raised to 2. These are indices, not palette
// entries: 2 does not occur among 0 3 5 7.
INSTANTIATE_TEST_SUITE_P(
    Palettes, SetUpColours,
    ::testing::Values(
        PaletteCase{"Sixteen", graphics::core::DefaultPalette(),
                    "Palette.Size: Colors = 16: 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15", 14, 1},
        PaletteCase{"Eight", PaletteOf(8, {0, 1, 2, 3, 4, 5, 6, 7}),
                    "Palette.Size: Colors = 8: 0 1 2 3 4 5 6 7", 6, 0},
        PaletteCase{"Four", PaletteOf(4, {0, 3, 5, 7}), "Palette.Size: Colors = 4: 0 3 5 7", 2, 0},
        PaletteCase{"Two", PaletteOf(2, {0, 15}), "Palette.Size: Colors = 2: 0 15", 1, 0},
        PaletteCase{"OneReportedAsTwo", PaletteOf(1, {-3, 63}), "Palette.Size: Colors = 2: -3 63",
                    1, 0},
        PaletteCase{"NoneReportedAsTwo", PaletteOf(0, {}), "Palette.Size: Colors = 2: 0 0", 1, 0}),
    [](const auto& param_info) { return param_info.param.name; });

}  // namespace
}  // namespace cirvel::test
