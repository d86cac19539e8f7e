/*
 * Draws whole pictures on the memory device and compares them with worked-out results: pixel
 * positions and colours first, then the lines of text. Tests call SetUpTriple, which runs the
 * dialogue, fits the circle and eliminates, and then Draw, which needs the mapping and permutation
 * left by that step. Pixel tests use the default device, which plots text as pixels; text tests
 * switch it to character cells in their constructors, before it is opened. The final tests also
 * check that drawing leaves the permutation arrays consistent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "explorer/explorer_state.h"
#include "explorer/explorer_texts.h"
#include "explorer/pictures.h"
#include "explorer/screen_mapping.h"
#include "graphics/core/device.h"
#include "graphics/core/graph.h"
#include "graphics/core/raster.h"
#include "josephus/problem.h"
#include "tests/explorer/explorers_fixture.h"
#include "tests/support/graph_inspection.h"
#include "tests/support/memory_devices.h"

namespace cirvel::test {
namespace {

constexpr int Background = 1;  // blue, with 16 palette entries
constexpr int Green = 2, LightRed = 12, Yellow = 14, White = 15;

class PictureGeometryOnVga : public ExplorerFixture {
 protected:
  // Every pixel of the box of `text` drawn at (x, y): lit glyph pixels in
  // `colour`, the rest background.
  void ExpectText(int x, int y, std::string_view text, int colour) {
    // The text is plotted alone on a blank buffer to learn which pixels its glyphs light, and the
    // screen is then compared with that pattern. Unlit pixels must show the background, so a stray
    // line crossing the box fails too.
    graphics::core::Framebuffer reference;
    reference.Resize(640, 480);
    reference.Fill(0);
    graphics::core::PlotText(reference, x, y, text, 1);
    int lit = 0;
    for (int row = y; row < y + 8; ++row)
      for (int column = x; column < x + 8 * static_cast<int>(text.size()); ++column) {
        const bool on = reference.At(column, row) == 1;
        lit += on;
        ASSERT_EQ(PixelAt(graph, column, row), on ? colour : Background)
            << "\"" << text << "\" at (" << x << ", " << y << "), pixel (" << column << ", " << row
            << ")";
      }
    // Guards against a pattern with no lit pixels, which an empty patch of screen would match.
    EXPECT_GT(lit, 0);
  }
};

TEST_F(PictureGeometryOnVga, PlacesObjectsTicksLabelsAndTheNLabelForFourObjects) {
  SetUpTriple(4, 2, 1);
  Draw(explorer::DrawSolution);

  // Object j stands at angle j * angle_step, with sine across and cosine upwards, so four objects
  // run clockwise from the right and the last is at the top. The centre is (320, 240) and the
  // radius 196: 320 + 196 = 516.
  EXPECT_EQ(Object(1), (ScreenPoint{516, 240}));
  EXPECT_EQ(Object(2), (ScreenPoint{320, 436}));
  EXPECT_EQ(Object(3), (ScreenPoint{124, 240}));
  EXPECT_EQ(Object(4), (ScreenPoint{320, 44}));
  // Selections 1, 3, 2, 4: objects 1 and 4 are fixed and carry white dots,
  // 3 and 2 are where the light red arrowheads end; each tick starts there.
  const std::pair<ScreenPoint, int> object_pixel[] = {
      {{516, 240}, White}, {{320, 436}, LightRed}, {{124, 240}, LightRed}, {{320, 44}, White}};
  for (const auto& [point, colour] : object_pixel) EXPECT_EQ(Pixel(point), colour) << point;
  // Two pixels outside the circle, just clear of the 3 x 3 white dots that cover the objects 1 and
  // 4 themselves.
  const ScreenPoint tick_start[] = {{518, 240}, {320, 438}, {122, 240}, {320, 42}};
  for (const ScreenPoint& point : tick_start) EXPECT_EQ(Pixel(point), Green) << point;

  // Long ticks run out to these points, and not one pixel further.
  const ScreenPoint tick_end[] = {{531, 240}, {320, 451}, {109, 240}, {320, 29}};
  const ScreenPoint beyond[] = {{532, 240}, {320, 452}, {108, 240}, {320, 28}};
  for (int j = 0; j < 4; ++j) {
    EXPECT_EQ(Pixel(tick_end[j]), Green) << "tick of object " << j + 1;
    EXPECT_EQ(Pixel(beyond[j]), Background) << "tick of object " << j + 1;
  }

  // Labels are centred on these points, the boxes placed with truncating
  // halvings of the 8 x 8 cell.
  const ScreenPoint label_centre[] = {{539, 240}, {320, 459}, {101, 240}, {320, 21}};
  for (int j = 0; j < 4; ++j)
    ExpectText(label_centre[j].x - 4, label_centre[j].y - 4, std::to_string(j + 1), Green);
  // The letter's box starts at column 322, right of the top tick in column 320, and at row 30,
  // below the label of object 4.
  ExpectText(322, 30, "n", Yellow);

  const explorer::PictureGeometry g = Geometry();
  EXPECT_EQ(explorer::MapY(state.mapping, g.short_tick_radius), 38);
  EXPECT_EQ(explorer::MapY(state.mapping, g.long_tick_radius), 29);
  EXPECT_EQ(explorer::MapY(state.mapping, g.label_radius), 21);

  // The main circle has radius 196: on row 140 it stands at column
  // 320 + round(sqrt(196^2 - 100^2)) = 489, and nothing is further right.
  int rightmost = -1;
  for (int x = 639; x >= 0 && rightmost < 0; --x)
    if (PixelAt(graph, x, 140) != Background) rightmost = x;
  EXPECT_EQ(rightmost, 489);
  EXPECT_EQ(PixelAt(graph, 489, 140), Green);
}

TEST_F(PictureGeometryOnVga, ShortTicksEndAtTheirRadius) {
  SetUpTriple(100, 2, 1);
  Draw(explorer::DrawSolution);
  // Object 25 stands at the right; odd objects get short ticks, every
  // second one a long tick and a label.
  const explorer::PictureGeometry g = Geometry();
  // The rest depends on this step: 25 is not a multiple of 2 and gets a short tick, while 50 is
  // and gets a long one.
  ASSERT_EQ(g.label_step, 2);
  EXPECT_EQ(Object(25), (ScreenPoint{516, 240}));
  EXPECT_EQ(PixelAt(graph, explorer::MapX(state.mapping, g.short_tick_radius), 240), Green);
  EXPECT_EQ(PixelAt(graph, explorer::MapX(state.mapping, g.short_tick_radius) + 1, 240),
            Background);
  EXPECT_EQ(explorer::MapX(state.mapping, g.short_tick_radius), 522);
  // Object 50 at the bottom carries a long tick.
  EXPECT_EQ(PixelAt(graph, 320, 451), Green);
}

TEST(LabelStepTest, FollowsTheTableOfSteps) {
  // Pairs such as 99 and 100 or 549 and 550 sit on both sides of a change of step. The last case
  // is the largest n the dialogue accepts.
  const std::pair<int, int> cases[] = {{1, 1},     {99, 1},    {100, 2},    {149, 2},  {150, 5},
                                       {299, 5},   {300, 10},  {549, 10},   {550, 20}, {1000, 20},
                                       {1049, 20}, {1050, 50}, {15000, 500}};
  for (auto [n, step] : cases)
    EXPECT_EQ(explorer::LabelStepFor(static_cast<std::int16_t>(n)), step) << "n = " << n;
}

TEST_F(PictureGeometryOnVga, DrawsChordsArrowheadsDotsAndCircleInTheirColours) {
  SetUpTriple(5, 2, 1);  // selections 1, 3, 5, 4, 2; fixed 1 and 4
  Draw(explorer::DrawSolution);

  EXPECT_TRUE(Near(Between(1, 3, 0.475), Yellow)) << "chord 1 -> 3";
  EXPECT_TRUE(Near(Between(4, 2, 0.475), Yellow)) << "chord 4 -> 2";

  // The arrowhead 3 -> 5 runs almost vertically: thick, it is three pixels
  // wide on every row.
  const ScreenPoint head = Between(3, 5, 0.975);
  // Walks along one row, 5 pixels to either side of the head's centre line, and keeps the longest
  // unbroken run of light red. Any other colour resets the run, so separate pieces are not added
  // together.
  int run = 0, longest = 0;
  for (int x = head.x - 5; x <= head.x + 5; ++x) {
    run = PixelAt(graph, x, head.y) == LightRed ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  EXPECT_EQ(longest, 3) << "at " << head;

  for (int j : {1, 4}) {
    const ScreenPoint p = Object(j);
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        EXPECT_EQ(PixelAt(graph, p.x + dx, p.y + dy), White) << "fixed object " << j;
  }
  EXPECT_NE(Pixel(Object(2)), White);
  // Five objects leave the bottom of the circle free of a tick or dot, so the circle itself shows
  // here.
  EXPECT_EQ(PixelAt(graph, 320, 436), Green) << "the circle at the bottom";
  EXPECT_EQ(PixelAt(graph, 320, 240), Green) << "the centre dot";
  EXPECT_EQ(PixelAt(graph, 330, 240), Green) << "the small circle about the centre";
  EXPECT_EQ(PixelAt(graph, 325, 240), Background);
  EXPECT_EQ(GetThickness(graph), graphics::core::ThickWidth) << "the picture ends with thick lines";
}

TEST_F(PictureGeometryOnVga, OrbitsJoinEachObjectToItsNewPosition) {
  program = {explorer::Texts::Cirvel5Title, explorer::DrawOrbits};
  SetUpTriple(5, 2, 1);  // selected_at = 1, 5, 2, 4, 3
  Draw(explorer::DrawOrbits);
  EXPECT_TRUE(Near(Between(5, 3, 0.475), Yellow)) << "5 -> 3";
  EXPECT_TRUE(Near(Between(3, 2, 0.475), Yellow)) << "3 -> 2";
  EXPECT_TRUE(Near(Between(2, 5, 0.475), Yellow)) << "2 -> 5";
  // The chord 1 -> 3 belongs to the picture of selections; here object 1 is fixed and 3 is joined
  // to 5 and 2.
  EXPECT_FALSE(Near(Between(1, 3, 0.475), Yellow)) << "no chain of selections";
  EXPECT_TRUE(Near(Between(5, 3, 0.975), LightRed));
  for (int j : {1, 4}) EXPECT_EQ(Pixel(Object(j)), White) << "fixed object " << j;
}

// ---- the text lines, on a device that writes characters --------------------

struct TextCase {
  std::string name;
  int n, m, f;
  std::vector<std::string> status;  // lines 6 to 9
  std::string cycles;
  friend void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }
};

class PictureTexts : public ExplorerFixture, public ::testing::WithParamInterface<TextCase> {
 protected:
  PictureTexts() { memory.Settings().info.text_as_characters = true; }

  void ExpectTexts(std::string_view title) {
    const TextCase& c = GetParam();
    EXPECT_EQ(TextFrom(10, 1), title);
    EXPECT_EQ(StatusLine(1), "Type arrow keys to change m and f");
    EXPECT_EQ(StatusLine(2), "PgUp/PgDn to change n");
    EXPECT_EQ(StatusLine(3), "+/- for next");
    EXPECT_EQ(StatusLine(4), "Home to restart");
    EXPECT_EQ(StatusLine(5), "or Esc to quit");
    for (int line = 6; line <= 9; ++line) EXPECT_EQ(StatusLine(line), c.status[line - 6]);
    EXPECT_EQ(TextFrom(10, state.screen.max_y + 3 - 2 * state.screen.line_pitch),
              "Permutation in cyclic notation:");
    EXPECT_EQ(BottomLine(), c.cycles);
  }
};

TEST_P(PictureTexts, SolutionShowsStatusAndCycles) {
  const TextCase& c = GetParam();
  SetUpTriple(c.n, c.m, c.f);
  Draw(explorer::DrawSolution);
  ExpectTexts("Graphical Solution of the Josephus Problem");
}

TEST_P(PictureTexts, OrbitsShowTheSameStatusAndCycles) {
  const TextCase& c = GetParam();
  program = {explorer::Texts::Cirvel5Title, explorer::DrawOrbits};
  SetUpTriple(c.n, c.m, c.f);
  Draw(explorer::DrawOrbits);
  ExpectTexts("Graphical Orbits in Josephus permutations");
}

// A cycle follows selected_at: for n = 5, object 2 is selected fifth, 5 third and 3 second. In
// these cases the first cycle opens with object 1, and later ones close with their lowest object,
// hence (5, 3, 2) and not (2, 5, 3).
INSTANTIATE_TEST_SUITE_P(
    Triples, PictureTexts,
    ::testing::Values(
        TextCase{"Five",
                 5,
                 2,
                 1,
                 {"n = 5, m = 2,", "f = 1", "2 fixed points", "# 2 last"},
                 "(1)(5, 3, 2)(4)"},
        TextCase{"One", 1, 1, 1, {"n = 1, m = 1,", "f = 1", "1 fixed point", "# 1 last"}, "(1)"},
        TextCase{"Identity",
                 6,
                 1,
                 1,
                 {"n = 6, m = 1,", "f = 1", "6 fixed points", "# 6 last"},
                 "(1)(2)(3)(4)(5)(6)"},
        TextCase{"Ten",
                 10,
                 2,
                 1,
                 {"n = 10, m = 2,", "f = 1", "1 fixed point", "# 4 last"},
                 "(1)(6, 7, 4, 10, 8, 9, 5, 3, 2)"},
        TextCase{"NoFixedElement",
                 7,
                 3,
                 2,
                 {"n = 7, m = 3,", "f = 2", "0 fixed points", "# 3 last"},
                 "(1, 3, 7, 6, 4, 5, 2)"}),
    [](const auto& param_info) { return param_info.param.name; });

class CyclicNotationLine : public ExplorerFixture {
 protected:
  CyclicNotationLine() { memory.Settings().info.text_as_characters = true; }
};

TEST_F(CyclicNotationLine, IsCutAtTheRightEdgeForALongFirstCycle) {
  // m = 1 from object 2: one cycle 1, 15000, 14999, ... through every object.
  SetUpTriple(15000, 1, 2);
  Draw(explorer::DrawSolution);
  std::string notation = "(1";
  // A hundred further entries of seven characters each make the expected text far longer than the
  // 79 columns compared below.
  for (int i = 15000; i > 14900; --i) notation += ", " + std::to_string(i);
  // The line starts in text column 1 of 80.
  EXPECT_EQ(BottomLine(), notation.substr(0, 79));
  // The walk stopped at the edge and changed nothing.
  for (int k = 1; k <= 15000; ++k) ASSERT_EQ(arrays->selected_at[arrays->object_at[k]], k) << k;
}

// The picture reads the permutation and leaves both arrays as they were.
TEST_F(CyclicNotationLine, WalkLeavesThePermutationAsItWas) {
  SetUpTriple(10, 2, 1);
  Draw(explorer::DrawSolution);
  // The arrays must remain inverses: object_at[k] is the object selected k-th, and selected_at
  // leads back to k. A walk that marked visited entries without restoring them would break this.
  for (int k = 1; k <= 10; ++k) EXPECT_EQ(arrays->selected_at[arrays->object_at[k]], k) << k;
}

}  // namespace
}  // namespace cirvel::test
