// The Graph interface on the memory device: defaults, the text and graphics
// modes, colours, text, and when the picture reaches the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "graphics/core/device.h"
#include "graphics/core/graph.h"
#include "graphics/core/memory_device.h"
#include "graphics/core/palette.h"
#include "graphics/core/presentation_pacing.h"
#include "graphics/core/raster.h"
#include "tests/support/graph_inspection.h"
#include "tests/support/memory_devices.h"
#include "tests/support/scripted_console.h"

namespace cirvel::graphics::core {
namespace {

struct Opened {
  test::ScriptedConsole console;
  test::MemoryDevices memory;
  Graph graph;
  std::int16_t device = 0, mode = 0;
  explicit Opened(test::MemorySettings settings = {})
      : memory(settings), graph(console, memory.Opener()) {
    graph.InitGraph(device, mode);
  }
};

void ExpectDefaultSettings(const Graph& graph, int highest_colour) {
  EXPECT_EQ(test::GetColor(graph), highest_colour);
  EXPECT_EQ(test::GetBkColor(graph), 0);
  EXPECT_EQ(test::GetThickness(graph), NormWidth);
  EXPECT_EQ(graph.GetX(), 0);
  EXPECT_EQ(graph.GetY(), 0);
}

TEST(GraphInterface, InitGraphOpensInGraphicsModeWithTheDefaultSettings) {
  Opened g;
  EXPECT_EQ(g.device, 9);
  EXPECT_EQ(g.mode, 2);
  EXPECT_EQ(g.graph.GetMaxX(), 639);
  EXPECT_EQ(g.graph.GetMaxY(), 479);
  std::uint16_t xasp = 0, yasp = 0;
  g.graph.GetAspectRatio(xasp, yasp);
  EXPECT_EQ(xasp, 10000);
  EXPECT_EQ(yasp, 10000);
  PaletteType palette;
  g.graph.GetPalette(palette);
  EXPECT_EQ(palette.size, 16);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(palette.colors[i], i);
  EXPECT_EQ(g.graph.TextHeight("M"), 8);
  ExpectDefaultSettings(g.graph, 15);
  EXPECT_TRUE(test::InGraphicsMode(g.graph));
  EXPECT_TRUE(g.memory.Current()->InGraphics());
  EXPECT_EQ(test::PixelAt(g.graph, 0, 0), 0);
}

TEST(GraphInterface, ReportsTheDevicesMeasurements) {
  Opened g({.info = {.device = 1,
                     .mode = 0,
                     .width = 640,
                     .height = 350,
                     .xasp = 7750,
                     .palette = FourColourPalette()}});
  EXPECT_EQ(g.device, 1);
  EXPECT_EQ(g.mode, 0);
  EXPECT_EQ(g.graph.GetMaxY(), 349);
  std::uint16_t xasp = 0, yasp = 0;
  g.graph.GetAspectRatio(xasp, yasp);
  EXPECT_EQ(xasp, 7750);
  PaletteType palette;
  g.graph.GetPalette(palette);
  ASSERT_EQ(palette.size, 4);
  EXPECT_EQ(palette.colors[1], 3);
  EXPECT_EQ(test::GetColor(g.graph), 3);  // the highest colour number
}

TEST(GraphInterface, FailedInitialisationsReportNegativeDevicesUntilOneOpens) {
  test::ScriptedConsole console;
  test::MemoryDevices memory({.failures = 2});
  Graph graph(console, memory.Opener());
  for (int attempt = 0; attempt < 2; ++attempt) {
    std::int16_t device = 0, mode = 0;
    graph.InitGraph(device, mode);
    EXPECT_LT(device, 0);
    EXPECT_FALSE(test::IsOpen(graph));
  }
  std::int16_t device = 3, mode = 1;
  graph.InitGraph(device, mode);
  EXPECT_EQ(device, 9);
  EXPECT_TRUE(test::IsOpen(graph));
  ASSERT_EQ(memory.Requests().size(), 3u);
  EXPECT_EQ(memory.Requests()[2], (std::pair<std::int16_t, std::int16_t>{3, 1}));
}

TEST(GraphInterface, ModeChangesHaveNoEffectWhenTheDeviceIsNotOpen) {
  test::ScriptedConsole console;
  test::MemoryDevices memory({.failures = 1});
  Graph graph(console, memory.Opener());
  graph.RestoreCrtMode();
  graph.SetGraphMode();
  graph.CloseGraph();
  std::int16_t device = 0, mode = 0;
  graph.InitGraph(device, mode);
  ASSERT_LT(device, 0);
  graph.RestoreCrtMode();
  graph.SetGraphMode();
  graph.CloseGraph();
  EXPECT_FALSE(test::IsOpen(graph));
  EXPECT_FALSE(test::InGraphicsMode(graph));
  EXPECT_EQ(memory.Current(), nullptr);
}

TEST(GraphInterface, RestoreCrtModeKeepsTheDeviceAndSetGraphModeResetsEverySetting) {
  Opened g;
  test::RecordingMemoryDevice* device = g.memory.Current();
  g.graph.SetColor(4);
  g.graph.SetBkColor(1);
  g.graph.SetLineStyle(ThickWidth);
  g.graph.MoveTo(30, 40);
  g.graph.RestoreCrtMode();
  EXPECT_FALSE(device->InGraphics());
  EXPECT_TRUE(test::IsOpen(g.graph));
  g.graph.RestoreCrtMode();  // outside graphics mode: nothing more happens
  EXPECT_EQ(device->TimesLeft(), 1);
  g.graph.SetGraphMode();
  EXPECT_TRUE(device->InGraphics());
  EXPECT_TRUE(test::InGraphicsMode(g.graph));
  ExpectDefaultSettings(g.graph, 15);
}

TEST(GraphInterface, CloseGraphLeavesGraphicsModeAndReleasesTheDevice) {
  Opened g;
  g.graph.CloseGraph();
  EXPECT_EQ(g.memory.Current(), nullptr);
  EXPECT_FALSE(test::IsOpen(g.graph));
  EXPECT_FALSE(test::InGraphicsMode(g.graph));
  // The console no longer presents anything before it waits.
  g.console.Script("x");
  EXPECT_EQ(g.console.NextKey(), console::KeyPress::Char('x'));
  // A closed device stays closed: the mode changes do nothing, and no
  // device is asked for again.
  g.graph.SetGraphMode();
  g.graph.RestoreCrtMode();
  g.graph.CloseGraph();
  EXPECT_FALSE(test::IsOpen(g.graph));
  EXPECT_FALSE(test::InGraphicsMode(g.graph));
  EXPECT_EQ(g.memory.Current(), nullptr);
  EXPECT_EQ(g.memory.Requests().size(), 1u);
}

TEST(GraphInterface, ClearViewPortFillsWithTheBackgroundAndGoesHome) {
  Opened g;
  g.graph.LineTo(20, 20);
  g.graph.SetBkColor(1);
  g.graph.ClearViewPort();
  for (int y = 0; y < 480; y += 7)
    for (int x = 0; x < 640; x += 7) ASSERT_EQ(test::PixelAt(g.graph, x, y), 1);
  EXPECT_EQ(test::PixelAt(g.graph, 639, 479), 1);
  EXPECT_EQ(g.graph.GetX(), 0);
  EXPECT_EQ(g.graph.GetY(), 0);
}

TEST(GraphInterface, LinesStartAtTheCurrentPositionWhichMovesWithThem) {
  Opened g;
  g.graph.SetColor(14);
  g.graph.MoveTo(10, 10);
  g.graph.MoveRel(5, -2);
  EXPECT_EQ(g.graph.GetX(), 15);
  EXPECT_EQ(g.graph.GetY(), 8);
  EXPECT_EQ(test::PixelAt(g.graph, 15, 8), 0);  // moving draws nothing
  g.graph.LineTo(20, 8);
  for (int x = 15; x <= 20; ++x) EXPECT_EQ(test::PixelAt(g.graph, x, 8), 14);
  EXPECT_EQ(test::PixelAt(g.graph, 21, 8), 0);
  EXPECT_EQ(g.graph.GetX(), 20);
  g.graph.SetLineStyle(ThickWidth);
  g.graph.LineTo(20, 8);  // a thick dot
  EXPECT_EQ(test::PixelAt(g.graph, 21, 9), 14);
  EXPECT_EQ(test::PixelAt(g.graph, 19, 7), 14);
}

TEST(GraphInterface, CircleUsesTheAspectRatioForItsVerticalRadius) {
  Opened g({.info = {.width = 640, .height = 350, .xasp = 7750}});
  g.graph.SetColor(2);
  g.graph.Circle(100, 100, 10);
  EXPECT_EQ(test::PixelAt(g.graph, 110, 100), 2);
  EXPECT_EQ(test::PixelAt(g.graph, 90, 100), 2);
  EXPECT_EQ(test::PixelAt(g.graph, 100, 92), 2);  // 10 x 0.775 rounds to 8 rows
  EXPECT_EQ(test::PixelAt(g.graph, 100, 108), 2);
  EXPECT_EQ(test::PixelAt(g.graph, 100, 91), 0);
}

TEST(GraphInterface, OutTextDrawsFromTheTopLeftAndMovesRightByItsWidth) {
  Opened g;
  g.graph.SetColor(14);
  g.graph.MoveTo(10, 1);
  EXPECT_EQ(g.graph.TextWidth("n = 5"), 40);
  EXPECT_EQ(g.graph.TextWidth(""), 0);
  g.graph.OutText("T");
  EXPECT_EQ(g.graph.GetX(), 18);
  EXPECT_EQ(g.graph.GetY(), 1);
  for (int c = 11; c <= 15; ++c) EXPECT_EQ(test::PixelAt(g.graph, c, 1), 14);  // the T's bar
  EXPECT_EQ(test::PixelAt(g.graph, 13, 7), 14);                                // its stem
  EXPECT_EQ(test::PixelAt(g.graph, 13, 8), 0);
  g.graph.MoveTo(630, 100);
  g.graph.OutText("(1, 2)");  // beyond the right edge: clipped, position still moves
  EXPECT_EQ(g.graph.GetX(), 630 + 48);
}

// A pixel device with its font at twice the size: the text's measures and
// its pixels follow, lines stay one pixel thin.
TEST(GraphInterface, AScaledFontDrawsBiggerLettersOnThinLines) {
  Opened g({.info = FontScaled(MemoryDeviceInfo(), 2)});
  EXPECT_EQ(g.graph.TextHeight("M"), 16);
  EXPECT_EQ(g.graph.TextWidth("abc"), 48);
  g.graph.SetColor(14);
  g.graph.MoveTo(10, 20);
  g.graph.OutText("T");
  EXPECT_EQ(g.graph.GetX(), 26);
  for (int c = 10 + 2; c < 10 + 12; ++c) {  // the T's bar: glyph columns 1..5, doubled
    EXPECT_EQ(test::PixelAt(g.graph, c, 20), 14) << c;
    EXPECT_EQ(test::PixelAt(g.graph, c, 21), 14) << c;
  }
  EXPECT_EQ(test::PixelAt(g.graph, 17, 33), 14);  // the stem, glyph column 3 down to row 6, doubled
  EXPECT_EQ(test::PixelAt(g.graph, 17, 34), 0);
  g.graph.MoveTo(0, 100);
  g.graph.LineTo(50, 100);
  EXPECT_EQ(test::PixelAt(g.graph, 25, 100), 14);
  EXPECT_EQ(test::PixelAt(g.graph, 25, 101), 0);
}

TEST(GraphInterface, CharacterDevicesKeepTextAsCharactersInTheCellUnderThePosition) {
  Opened g({.info = {.width = 160,
                     .height = 96,
                     .char_width = 2,
                     .char_height = 4,
                     .text_as_characters = true}});
  EXPECT_EQ(g.graph.TextHeight("M"), 4);
  EXPECT_EQ(g.graph.TextWidth("abc"), 6);
  g.graph.SetColor(14);
  g.graph.MoveTo(10, 9);
  g.graph.OutText("n = 5");
  EXPECT_EQ(g.graph.GetX(), 20);
  EXPECT_EQ(test::TextAt(g.graph, 5, 2), 'n');
  EXPECT_EQ(test::TextAt(g.graph, 9, 2), '5');
  EXPECT_EQ(test::TextCells(g.graph).At(5, 2).colour, 14);
  EXPECT_EQ(test::PixelAt(g.graph, 10, 9), 0);  // no pixels for text
  g.graph.MoveTo(156, 0);
  g.graph.OutText("xyz");  // the third character is beyond the right edge
  EXPECT_EQ(test::TextAt(g.graph, 79, 0), 'y');
  g.graph.ClearViewPort();
  EXPECT_EQ(test::TextAt(g.graph, 5, 2), 0);
}

// A page that shows the picture reads its status lines from these.
TEST(GraphInterface, APixelDeviceIsToldEveryTextDrawnAndACharacterDeviceNone) {
  Opened pixels;
  pixels.graph.OutText("n = 5, m = 2,");
  pixels.graph.MoveTo(630, 0);
  pixels.graph.OutText("f = 1");  // clipped at the right edge: told all the same
  EXPECT_EQ(pixels.memory.Current()->TextsDrawn(),
            (std::vector<std::string>{"n = 5, m = 2,", "f = 1"}));

  Opened characters({.info = {.char_width = 2, .char_height = 4, .text_as_characters = true}});
  characters.graph.OutText("n = 5, m = 2,");
  EXPECT_TRUE(characters.memory.Current()->TextsDrawn().empty());
}

// Labels give way to the other text: one that would cover it is left out
// whole, and text written over one removes it whole.
TEST(GraphInterface, CharacterDevicesLetLabelsGiveWayToOtherText) {
  Opened g({.info = {.width = 160,
                     .height = 96,
                     .char_width = 2,
                     .char_height = 4,
                     .text_as_characters = true}});
  const auto row = [&](int r) {
    std::string text;
    for (int c = 0; c < 80; ++c)
      text += test::TextAt(g.graph, c, r) ? test::TextAt(g.graph, c, r) : '.';
    return text.substr(0, 16);
  };
  g.graph.MoveTo(0, 0);
  g.graph.OutText("n = 1000");
  g.graph.SetTextYields(true);
  g.graph.MoveTo(12, 0);
  g.graph.OutText("800");  // would cover "1000"
  EXPECT_EQ(g.graph.GetX(), 18) << "a label left out still moves the position";
  g.graph.MoveTo(20, 0);
  g.graph.OutText("740");  // apart from it: kept
  g.graph.MoveTo(26, 0);
  g.graph.OutText("760");  // touching that label: left out
  g.graph.MoveTo(4, 4);
  g.graph.OutText("120");
  g.graph.SetTextYields(false);
  EXPECT_EQ(row(0), "n = 1000..740...");
  g.graph.MoveTo(0, 4);
  g.graph.OutText("(1, ");  // over the label's first two cells
  EXPECT_EQ(row(1), "(1, ............");
}

TEST(GraphInterface, ColoursFoldIntoTheDevicesPalette) {
  Opened g({.info = {.palette = TwoColourPalette()}});
  g.graph.SetColor(3);
  EXPECT_EQ(test::GetColor(g.graph), 1);
  g.graph.SetBkColor(2);
  EXPECT_EQ(test::GetBkColor(g.graph), 0);
}

// The clock advances one millisecond every time the graph reads it.
struct TickingClock {
  std::int64_t now = 1000;
  PresentationPacing::Clock Clock() {
    return [this] { return now++; };
  }
};

TEST(GraphPresentation, ThePictureReachesTheScreenBeforeEveryWaitForAKey) {
  Opened g;
  TickingClock clock;
  test::SetClock(g.graph, clock.Clock());
  test::RecordingMemoryDevice* device = g.memory.Current();
  int before = device->Presentations();
  g.graph.LineTo(5, 0);
  g.console.Script("ab");
  EXPECT_EQ(g.console.NextKey(), console::KeyPress::Char('a'));
  EXPECT_EQ(device->Presentations(), before + 1);
  EXPECT_EQ(device->Shown().At(5, 0), 15);
  // Nothing new drawn: the next wait shows nothing again.
  EXPECT_EQ(g.console.NextKey(), console::KeyPress::Char('b'));
  EXPECT_EQ(device->Presentations(), before + 1);
}

// Drawing time as the test decides it: a millisecond per line drawn.
struct DrawingClock {
  std::int64_t now = 1000;
  long reads = 0;
  PresentationPacing::Clock Clock() {
    return [this] {
      ++reads;
      return now;
    };
  }
};

TEST(GraphPresentation, ALongPictureAppearsProgressivelyButNotOncePerOperation) {
  Opened g;
  DrawingClock clock;
  test::SetClock(g.graph, clock.Clock());
  test::RecordingMemoryDevice* device = g.memory.Current();
  int before = device->Presentations();
  const int lines = 3300;  // 3.3 s of drawing
  for (int i = 0; i < lines; ++i) {
    g.graph.LineTo(i % 640, (i * 7) % 480);
    ++clock.now;
  }
  int during = device->Presentations() - before;
  EXPECT_GE(during, 20);
  EXPECT_LE(during, 110);  // about 30 a second
  EXPECT_LE(clock.reads, 3 * during + 10) << "the clock is read around presentations only";
}

TEST(GraphPresentation, AQuickPictureReadsTheClockOnlyNowAndThen) {
  Opened g;
  DrawingClock clock;
  test::SetClock(g.graph, clock.Clock());
  // A picture of 100000 operations drawn within one tick of the clock, and
  // again after a wait.
  for (int picture = 0; picture < 2; ++picture) {
    for (int i = 0; i < 100000; ++i) g.graph.LineTo(i % 640, 5);
    g.console.Script("k");
    g.console.NextKey();
    clock.now += 5000;
  }
  EXPECT_LE(clock.reads, 20);
}

TEST(GraphPresentation, AShortPictureIsShownOnceBeforeTheWait) {
  Opened g;
  std::int64_t frozen = 5000;
  test::SetClock(g.graph, [&] { return frozen; });
  test::RecordingMemoryDevice* device = g.memory.Current();
  int before = device->Presentations();
  for (int i = 0; i < 1000; ++i) g.graph.LineTo(i % 640, 3);
  EXPECT_EQ(device->Presentations(), before);
  g.console.Script("k");
  g.console.NextKey();
  EXPECT_EQ(device->Presentations(), before + 1);
}

TEST(GraphPresentation, NothingIsPresentedInTextMode) {
  Opened g;
  test::RecordingMemoryDevice* device = g.memory.Current();
  g.graph.RestoreCrtMode();
  int before = device->Presentations();
  g.graph.LineTo(3, 3);
  g.console.Script("k");
  g.console.NextKey();
  EXPECT_EQ(device->Presentations(), before);
  g.graph.SetGraphMode();
  // Shown again with the next picture's first wait, not before.
  EXPECT_EQ(device->Presentations(), before);
  g.console.Script("k");
  g.console.NextKey();
  EXPECT_EQ(device->Presentations(), before + 1);
  EXPECT_EQ(device->Shown().At(3, 3), 15);
}

TEST(GraphPresentation, ALostScreenIsShownAgainInFullOnlyInGraphicsMode) {
  Opened g;
  test::RecordingMemoryDevice* device = g.memory.Current();
  g.graph.LineTo(3, 3);
  g.graph.Present();
  const int shown = device->Presentations();
  // Nothing changed in the picture, yet the terminal no longer shows it.
  g.console.LoseScreen();
  EXPECT_EQ(device->Presentations(), shown + 1);
  EXPECT_EQ(device->Shown().At(3, 3), 15);
  g.graph.RestoreCrtMode();
  g.console.LoseScreen();
  EXPECT_EQ(device->Presentations(), shown + 1);
}

// Lines are drawn when their pixels are needed, in strips on several
// threads when they are many: every frame presented while the picture is
// drawn, and the screen at its end, are those of each operation drawn at
// once, the circles and text over the lines before them.
TEST(GraphPresentation, LinesDrawnLaterShowWhatEachOperationDrawnAtOnceShows) {
  Opened g({.info = {.device = 9, .mode = 2, .width = 1600, .height = 1000}});
  DrawingClock clock;
  test::SetClock(g.graph, clock.Clock());
  test::RecordingMemoryDevice* device = g.memory.Current();
  Framebuffer reference;
  reference.Resize(1600, 1000);
  std::mt19937 random(20270103);
  int presentations = device->Presentations(), compared = 0;
  int x = 0, y = 0;
  for (int i = 0; i < 6000; ++i) {
    const auto colour = static_cast<std::uint8_t>(1 + random() % 15);
    g.graph.SetColor(colour);
    const int thickness = i % 3 == 0 ? ThickWidth : NormWidth;
    g.graph.SetLineStyle(thickness);
    if (i % 500 == 499) {
      g.graph.Circle(800, 500, 300 + i / 50);
      PlotCircle(reference, 800, 500, 300 + i / 50, 300 + i / 50, colour);
    } else if (i % 700 == 699) {
      g.graph.MoveTo(x, y);
      g.graph.OutText("over");
      PlotText(reference, x, y, "over", colour);
    } else {
      const int x1 = static_cast<int>(random() % 1700) - 50;
      const int y1 = static_cast<int>(random() % 1100) - 50;
      g.graph.MoveTo(x, y);
      g.graph.LineTo(x1, y1);
      PlotLine(reference, x, y, x1, y1, colour, thickness);
      x = x1;
      y = y1;
    }
    ++clock.now;
    if (device->Presentations() != presentations) {
      presentations = device->Presentations();
      ++compared;
      ASSERT_EQ(device->Shown().pixels, reference.pixels) << "presented after operation " << i;
    }
  }
  EXPECT_GE(compared, 20) << "the picture was presented while it was drawn";
  ASSERT_EQ(g.graph.Screen().pixels, reference.pixels);
  g.console.Script("k");
  g.console.NextKey();
  EXPECT_EQ(device->Shown().pixels, reference.pixels);

  // Lines under a cleared screen are not drawn over it afterwards.
  g.graph.MoveTo(0, 0);
  for (int i = 0; i < 2000; ++i) g.graph.LineTo(static_cast<int>(random() % 1600), i % 1000);
  g.graph.SetBkColor(1);
  g.graph.ClearViewPort();
  const std::vector<std::uint8_t> cleared(1600 * 1000, 1);
  EXPECT_EQ(g.graph.Screen().pixels, cleared);
}

// Flat lines crowded into a few rows, all of them on one row, or long steep
// ones beside them leave most strips' work to one of them, the others with
// next to nothing to light, and the screen is still that of the lines drawn
// one after another.
TEST(GraphPresentation, LinesCrowdedIntoAFewRowsDrawAsOneAfterAnother) {
  struct Case {
    const char* name;
    int flat_lines, steep_lines;
    int flat_top, flat_rows;  // the band the flat lines lie in
  };
  const Case cases[] = {
      {"a band through the middle", 3000, 300, 480, 40},
      {"one row", 2000, 0, 700, 1},
      {"the top row, steep lines below", 2000, 2000, 0, 1},
      {"a band off the bottom", 2000, 500, 990, 30},
  };
  for (const Case& c : cases) {
    Opened g({.info = {.device = 9, .mode = 2, .width = 1600, .height = 1000}});
    Framebuffer reference;
    reference.Resize(1600, 1000);
    std::mt19937 random(20270103);
    const int lines = c.flat_lines + c.steep_lines;
    for (int i = 0; i < lines; ++i) {
      const auto colour = static_cast<std::uint8_t>(1 + random() % 15);
      const int thickness = i % 5 == 0 ? ThickWidth : NormWidth;
      g.graph.SetColor(colour);
      g.graph.SetLineStyle(thickness);
      int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      if (i < c.flat_lines) {
        x0 = static_cast<int>(random() % 200) - 20;
        x1 = 1400 + static_cast<int>(random() % 220);
        y0 = c.flat_top + static_cast<int>(random() % c.flat_rows);
        y1 = c.flat_top + static_cast<int>(random() % c.flat_rows);
      } else {
        x0 = static_cast<int>(random() % 1600);
        x1 = x0 + static_cast<int>(random() % 41) - 20;
        y0 = static_cast<int>(random() % 100) - 10;
        y1 = 900 + static_cast<int>(random() % 110);
      }
      if (i % 2 == 1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
      }
      g.graph.MoveTo(x0, y0);
      g.graph.LineTo(x1, y1);
      PlotLine(reference, x0, y0, x1, y1, colour, thickness);
    }
    ASSERT_EQ(g.graph.Screen().pixels, reference.pixels) << c.name;
  }
}

// A line with an end too far off the screen to wait with the others is
// drawn at once, over the lines before it and under those after it.
TEST(GraphPresentation, LinesReachingFarOffTheScreenKeepTheirOrder) {
  struct Far {
    int x, y;
  };
  for (const Far far :
       {Far{320, 40000}, Far{-40000, 100}, Far{40000, -40000}, Far{320, 32768}, Far{-32769, 240}}) {
    Opened g;
    Framebuffer reference;
    reference.Resize(640, 480);
    const auto line = [&](int colour, int x0, int y0, int x1, int y1) {
      g.graph.SetColor(colour);
      g.graph.MoveTo(x0, y0);
      g.graph.LineTo(x1, y1);
      PlotLine(reference, x0, y0, x1, y1, static_cast<std::uint8_t>(colour), NormWidth);
    };
    line(1, 0, 100, 639, 100);
    line(2, 0, 240, 639, 240);
    line(3, 320, 240, far.x, far.y);
    line(4, 300, 100, 340, 100);
    line(5, 200, 240, 440, 240);
    ASSERT_EQ(g.graph.Screen().pixels, reference.pixels) << far.x << ", " << far.y;
  }
}

}  // namespace
}  // namespace cirvel::graphics::core
