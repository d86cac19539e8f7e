// Which pixels the drawing operations light, at exact pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "graphics/core/font8x8.h"
#include "graphics/core/raster.h"

namespace cirvel::graphics::core {
namespace {

// The screen as rows of '.' (colour 0) and '#' (any other colour).
std::vector<std::string> Rows(const Framebuffer& screen) {
  std::vector<std::string> rows;
  for (int y = 0; y < screen.height; ++y) {
    std::string row;
    for (int x = 0; x < screen.width; ++x) row.push_back(screen.At(x, y) ? '#' : '.');
    rows.push_back(row);
  }
  return rows;
}

Framebuffer Blank(int width, int height) {
  Framebuffer screen;
  screen.Resize(width, height);
  return screen;
}

struct LineCase {
  const char* name;
  int x0, y0, x1, y1, thickness;
  std::vector<std::string> expected;
  friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }
};

class LinePixels : public ::testing::TestWithParam<LineCase> {};

TEST_P(LinePixels, LightTheSamePixelsInBothDirections) {
  const LineCase& c = GetParam();
  Framebuffer forward = Blank(7, 7), backward = Blank(7, 7);
  PlotLine(forward, c.x0, c.y0, c.x1, c.y1, 14, c.thickness);
  PlotLine(backward, c.x1, c.y1, c.x0, c.y0, 14, c.thickness);
  EXPECT_EQ(Rows(forward), c.expected);
  EXPECT_EQ(Rows(backward), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Raster, LinePixels,
    ::testing::Values(
        LineCase{"Horizontal",
                 1,
                 2,
                 5,
                 2,
                 1,
                 {".......", ".......", ".#####.", ".......", ".......", ".......", "......."}},
        LineCase{"Vertical",
                 3,
                 1,
                 3,
                 4,
                 1,
                 {".......", "...#...", "...#...", "...#...", "...#...", ".......", "......."}},
        // An exact half step rounds to the larger row, whichever end starts.
        LineCase{"HalfStepGoesDown",
                 0,
                 0,
                 2,
                 1,
                 1,
                 {"#......", ".##....", ".......", ".......", ".......", ".......", "......."}},
        LineCase{"HalfStepRising",
                 0,
                 1,
                 2,
                 0,
                 1,
                 {"..#....", "##.....", ".......", ".......", ".......", ".......", "......."}},
        LineCase{"Shallow",
                 0,
                 0,
                 6,
                 2,
                 1,
                 {"##.....", "..###..", ".....##", ".......", ".......", ".......", "......."}},
        LineCase{"ShallowRising",
                 0,
                 3,
                 6,
                 1,
                 1,
                 {".......", ".....##", "..###..", "##.....", ".......", ".......", "......."}},
        LineCase{"Steep",
                 1,
                 0,
                 3,
                 6,
                 1,
                 {".#.....", ".#.....", "..#....", "..#....", "..#....", "...#...", "...#..."}},
        LineCase{"Diagonal",
                 0,
                 6,
                 6,
                 0,
                 1,
                 {"......#", ".....#.", "....#..", "...#...", "..#....", ".#.....", "#......"}},
        LineCase{"ThickHorizontalWidensUpAndDown",
                 1,
                 3,
                 5,
                 3,
                 3,
                 {".......", ".......", ".#####.", ".#####.", ".#####.", ".......", "......."}},
        LineCase{"ThickVerticalWidensLeftAndRight",
                 3,
                 1,
                 3,
                 5,
                 3,
                 {".......", "..###..", "..###..", "..###..", "..###..", "..###..", "......."}},
        LineCase{"ThickShallow",
                 0,
                 2,
                 6,
                 4,
                 3,
                 {".......", "##.....", "#####..", "#######", "..#####", ".....##", "......."}},
        LineCase{"ThickSteep",
                 2,
                 0,
                 4,
                 6,
                 3,
                 {".###...", ".###...", "..###..", "..###..", "..###..", "...###.", "...###."}},
        LineCase{"Dot",
                 3,
                 3,
                 3,
                 3,
                 1,
                 {".......", ".......", ".......", "...#...", ".......", ".......", "......."}},
        LineCase{"ThickDotIsASquare",
                 3,
                 3,
                 3,
                 3,
                 3,
                 {".......", ".......", "..###..", "..###..", "..###..", ".......", "......."}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A shape crossing an edge lights exactly the on-screen pixels of the whole
// shape: compare with the same shape drawn well inside a larger screen.
TEST(RasterClipping, KeepsExactlyTheVisiblePixelsAtEachEdge) {
  struct Crossing {
    int x0, y0, x1, y1, thickness;
  };
  const Crossing crossings[] = {{-5, 3, 4, 3, 1},    {-7, -2, 5, 6, 1}, {3, -9, 5, 4, 3},
                                {2, 3, 30, 5, 1},    {4, 1, 9, 30, 3},  {-20, 7, 40, 7, 3},
                                {-3, -3, -1, -1, 3}, {11, 9, 11, 9, 3}, {-30000, 4, 30000, 5, 1}};
  const int w = 12, h = 10, margin = 40;
  for (const Crossing& c : crossings) {
    Framebuffer clipped = Blank(w, h);
    Framebuffer inside = Blank(w + 2 * margin + 60000, h + 2 * margin);
    PlotLine(clipped, c.x0, c.y0, c.x1, c.y1, 2, c.thickness);
    int shift = c.x0 < -1000 ? 30000 : 0;
    PlotLine(inside, c.x0 + margin + shift, c.y0 + margin, c.x1 + margin + shift, c.y1 + margin, 2,
             c.thickness);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_EQ(clipped.At(x, y), inside.At(x + margin + shift, y + margin))
            << "line (" << c.x0 << "," << c.y0 << ")-(" << c.x1 << "," << c.y1 << ") at " << x
            << "," << y;
  }
}

// The line rule evaluated for every step with its own division and every
// pixel clipped on its own: slow, and plainly the rule.
void ReferenceLine(Framebuffer& screen, int x0, int y0, int x1, int y1, std::uint8_t colour,
                   int thickness) {
  const bool thick = thickness >= 3;
  const auto widened = [&](int x, int y, bool mostly_horizontal) {
    screen.Set(x, y, colour);
    if (!thick) return;
    if (mostly_horizontal) {
      screen.Set(x, y - 1, colour);
      screen.Set(x, y + 1, colour);
    } else {
      screen.Set(x - 1, y, colour);
      screen.Set(x + 1, y, colour);
    }
  };
  if (x0 == x1 && y0 == y1) {
    for (int dy = thick ? -1 : 0; dy <= (thick ? 1 : 0); ++dy)
      for (int dx = thick ? -1 : 0; dx <= (thick ? 1 : 0); ++dx)
        screen.Set(x0 + dx, y0 + dy, colour);
    return;
  }
  const bool mostly_horizontal = std::abs(x1 - x0) >= std::abs(y1 - y0);
  int a0 = mostly_horizontal ? x0 : y0, b0 = mostly_horizontal ? y0 : x0;
  int a1 = mostly_horizontal ? x1 : y1, b1 = mostly_horizontal ? y1 : x1;
  if (a1 < a0) {
    std::swap(a0, a1);
    std::swap(b0, b1);
  }
  // Widening runs across the major axis, so only the major range is clipped here.
  const int first = std::max(a0, 0);
  const int last = std::min(a1, (mostly_horizontal ? screen.width : screen.height) - 1);
  const std::int64_t da = a1 - a0, db = b1 - b0;
  for (int a = first; a <= last; ++a) {
    const std::int64_t twice = 2 * (a - a0) * db + da;
    std::int64_t q = twice / (2 * da);
    if (twice % (2 * da) < 0) --q;
    const int b = b0 + static_cast<int>(q);
    if (mostly_horizontal) {
      widened(a, b, true);
    } else {
      widened(b, a, false);
    }
  }
}

// Random lines of both widths on screens from one pixel to a full picture,
// with end points near the edges, exactly on them, just past them and
// anywhere in the 16-bit range, each compared pixel for pixel with the rule.
TEST(RasterLines, MatchTheRuleEvaluatedPixelByPixel) {
  struct Size {
    int width, height, lines;
  };
#ifdef CIRVEL_SANITIZED
  const Size sizes[] = {{1, 1, 300},   {1, 9, 300},    {9, 1, 300},
                        {13, 9, 3000}, {40, 31, 3000}, {640, 480, 100}};
#else
  const Size sizes[] = {{1, 1, 2000},    {1, 9, 2000},     {9, 1, 2000},
                        {13, 9, 100000}, {40, 31, 100000}, {640, 480, 3000}};
#endif
  std::mt19937 random(20261222);
  for (const Size& size : sizes) {
    const auto coordinate = [&](int extent) {
      switch (random() % 4) {
        case 0: {
          const int edges[] = {-2, -1, 0, 1, extent - 2, extent - 1, extent, extent + 1};
          return edges[random() % 8];
        }
        case 1: return static_cast<int>(random() % 32768) - 16384 + extent / 2;
        case 2: return static_cast<int>(static_cast<std::int16_t>(random()));
        default: return static_cast<int>(random() % static_cast<unsigned>(extent + 20)) - 10;
      }
    };
    Framebuffer fast = Blank(size.width, size.height), reference = Blank(size.width, size.height);
    for (int i = 0; i < size.lines; ++i) {
      const int x0 = coordinate(size.width), y0 = coordinate(size.height);
      int x1 = coordinate(size.width), y1 = coordinate(size.height);
      // Short lines and dots too, which the random end points seldom give.
      if (i % 5 == 0) {
        x1 = x0 + static_cast<int>(random() % 9) - 4;
        y1 = y0 + static_cast<int>(random() % 9) - 4;
      }
      const int thickness = i % 2 == 0 ? 1 : 3;
      fast.Fill(0);
      reference.Fill(0);
      PlotLine(fast, x0, y0, x1, y1, 7, thickness);
      ReferenceLine(reference, x0, y0, x1, y1, 7, thickness);
      ASSERT_EQ(fast.pixels, reference.pixels)
          << size.width << "x" << size.height << " screen, line (" << x0 << "," << y0 << ")-(" << x1
          << "," << y1 << ") width " << thickness;
    }
  }
}

// Lines wholly on screen take a walk of their own once they are long; drawn
// over one another in random colours, as the pictures' chords are, the
// screen must stay the rule's pixel for pixel. The longest lines the walk
// takes, and the first it leaves to the remainder walk, are drawn too.
TEST(RasterLines, WholeLinesOverEachOtherMatchTheRule) {
  struct Size {
    int width, height, lines;
  };
#ifdef CIRVEL_SANITIZED
  const Size sizes[] = {{17, 17, 2000}, {200, 50, 2000}, {640, 480, 300}};
#else
  const Size sizes[] = {{17, 17, 20000}, {200, 50, 20000}, {640, 480, 20000}, {1600, 1000, 3000}};
#endif
  std::mt19937 random(20261224);
  for (const Size& size : sizes) {
    Framebuffer fast = Blank(size.width, size.height), reference = Blank(size.width, size.height);
    for (int i = 0; i < size.lines; ++i) {
      const int x0 = static_cast<int>(random() % static_cast<unsigned>(size.width));
      const int y0 = static_cast<int>(random() % static_cast<unsigned>(size.height));
      const int x1 = static_cast<int>(random() % static_cast<unsigned>(size.width));
      const int y1 = static_cast<int>(random() % static_cast<unsigned>(size.height));
      const auto colour = static_cast<std::uint8_t>(random() % 16);
      const int thickness = random() % 4 == 0 ? 3 : 1;
      PlotLine(fast, x0, y0, x1, y1, colour, thickness);
      ReferenceLine(reference, x0, y0, x1, y1, colour, thickness);
      if (i % 64 == 63 || i + 1 == size.lines) {
        ASSERT_EQ(fast.pixels, reference.pixels)
            << size.width << "x" << size.height << " screen, after line " << i << " (" << x0 << ","
            << y0 << ")-(" << x1 << "," << y1 << ") width " << thickness;
      }
    }
  }
  // 46340 steps is the longest line the fixed-point walk is exact for.
  for (const bool wide : {true, false}) {
    const int length = 46342, across = 64;
    Framebuffer fast = Blank(wide ? length : across, wide ? across : length);
    Framebuffer reference = Blank(fast.width, fast.height);
    for (const int steps : {46339, 46340, 46341}) {
      for (const int rise : {-63, -62, -31, -1, 0, 1, 2, 31, 62, 63}) {
        const int a0 = length - 1 - steps, b0 = rise < 0 ? across - 1 : 0;
        const auto colour = static_cast<std::uint8_t>(1 + (steps + rise + across) % 15);
        const int x0 = wide ? a0 : b0, y0 = wide ? b0 : a0;
        const int x1 = wide ? a0 + steps : b0 + rise, y1 = wide ? b0 + rise : a0 + steps;
        PlotLine(fast, x0, y0, x1, y1, colour, 1);
        ReferenceLine(reference, x0, y0, x1, y1, colour, 1);
        ASSERT_EQ(fast.pixels, reference.pixels)
            << "line (" << x0 << "," << y0 << ")-(" << x1 << "," << y1 << ")";
      }
    }
  }
}

// A screen drawn in strips, every line into every strip, is the screen drawn
// line after line: the strips' edges cut no line short and light nothing
// twice in another colour. Strips of one row, of uneven heights and past
// the screen's edges are among them, as are lines that leave the screen.
TEST(RasterLines, StripsDrawnApartMakeTheWholeLines) {
  std::mt19937 random(20270102);
  struct Size {
    int width, height, lines;
    std::vector<int> edges;  // the strips' first rows, then the end
  };
  const Size sizes[] = {{40, 31, 4000, {0, 1, 2, 7, 15, 16, 30, 31}},
                        {640, 480, 2000, {-5, 100, 101, 239, 240, 241, 479, 500}},
                        {3840, 2160, 300, {0, 135, 270, 1080, 1081, 2025, 2160}}};
  for (const Size& size : sizes) {
    Framebuffer whole = Blank(size.width, size.height), strips = Blank(size.width, size.height);
    struct Line {
      int x0, y0, x1, y1, thickness;
      std::uint8_t colour;
    };
    std::vector<Line> lines;
    for (int i = 0; i < size.lines; ++i) {
      const auto coordinate = [&](int extent) {
        return static_cast<int>(random() % static_cast<unsigned>(extent + 40)) - 20;
      };
      Line line{coordinate(size.width),
                coordinate(size.height),
                0,
                0,
                random() % 3 == 0 ? 3 : 1,
                static_cast<std::uint8_t>(1 + random() % 15)};
      line.x1 = i % 7 == 0 ? line.x0 + static_cast<int>(random() % 5) - 2 : coordinate(size.width);
      line.y1 = i % 7 == 0 ? line.y0 + static_cast<int>(random() % 5) - 2 : coordinate(size.height);
      lines.push_back(line);
      PlotLine(whole, line.x0, line.y0, line.x1, line.y1, line.colour, line.thickness);
    }
    // The strips in reverse order: each owns its rows, whatever the order.
    for (std::size_t k = size.edges.size() - 1; k-- > 0;)
      for (const Line& l : lines)
        PlotLineWithin(strips, size.edges[k], size.edges[k + 1], l.x0, l.y0, l.x1, l.y1, l.colour,
                       l.thickness);
    ASSERT_EQ(strips.pixels, whole.pixels) << size.width << "x" << size.height;
  }
}

TEST(RasterClipping, CircleAcrossTheCornerKeepsItsVisibleArc) {
  Framebuffer clipped = Blank(6, 6), whole = Blank(20, 20);
  PlotCircle(clipped, 0, 0, 4, 4, 15);
  PlotCircle(whole, 10, 10, 4, 4, 15);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(clipped.At(x, y), whole.At(x + 10, y + 10));
}

TEST(RasterCircle, SquarePixelsGiveAGaplessRoundOutline) {
  Framebuffer screen = Blank(7, 7);
  PlotCircle(screen, 3, 3, 3, VerticalRadius(3, 10000, 10000), 2);
  EXPECT_EQ(Rows(screen), (std::vector<std::string>{"..###..", ".#...#.", "#.....#", "#.....#",
                                                    "#.....#", ".#...#.", "..###.."}));
}

TEST(RasterCircle, TallPixelsShortenTheVerticalRadius) {
  // Pixels half as wide as tall: 3 columns across, 1.5 rows (rounded up to 2) down.
  EXPECT_EQ(VerticalRadius(3, 5000, 10000), 2);
  Framebuffer screen = Blank(7, 5);
  PlotCircle(screen, 3, 2, 3, VerticalRadius(3, 5000, 10000), 2);
  EXPECT_EQ(Rows(screen),
            (std::vector<std::string>{"..###..", "##...##", "#.....#", "##...##", "..###.."}));
  EXPECT_EQ(VerticalRadius(10, 7750, 10000), 8);
  EXPECT_EQ(VerticalRadius(196, 10000, 10000), 196);
}

TEST(RasterCircle, RadiusZeroIsTheCentreAndNegativeIsNothing) {
  Framebuffer screen = Blank(3, 3);
  PlotCircle(screen, 1, 1, 0, 0, 5);
  EXPECT_EQ(Rows(screen), (std::vector<std::string>{"...", ".#.", "..."}));
  Framebuffer empty = Blank(3, 3);
  PlotCircle(empty, 1, 1, -2, -2, 5);
  EXPECT_EQ(Rows(empty), (std::vector<std::string>{"...", "...", "..."}));
}

TEST(RasterText, GlyphTopLeftCornerIsThePosition) {
  Framebuffer screen = Blank(20, 12);
  PlotText(screen, 3, 2, "A", 14);
  for (int r = 0; r < GlyphHeight; ++r)
    for (int c = 0; c < GlyphWidth; ++c)
      EXPECT_EQ(screen.At(3 + c, 2 + r), (GlyphRow('A', r) & (0x80 >> c)) ? 14 : 0);
  EXPECT_EQ(screen.At(5, 2), 14);  // the apex of the A
  EXPECT_EQ(screen.At(2, 2), 0);
}

TEST(RasterText, TextIsClippedAtTheRightAndLeftEdges) {
  Framebuffer screen = Blank(12, 8);
  PlotText(screen, -4, 0, "HH", 1);
  // The second H starts at column 4; its left stroke is its column 1.
  EXPECT_EQ(screen.At(5, 0), 1);
  PlotText(screen, 10, 0, "MMMM", 3);  // far beyond the edge: no writes outside
  EXPECT_EQ(screen.At(11, 1), 3);      // the M's left stroke at column 11
}

// Each pixel of the plain glyph becomes a scale × scale block, and the next
// character starts a scaled width further on.
TEST(RasterText, ScaledTextIsThePlainGlyphBlownUp) {
  for (int scale : {2, 3}) {
    Framebuffer plain = Blank(16, 8);
    PlotText(plain, 0, 0, "M@", 5);
    Framebuffer scaled = Blank(16 * scale + 4, 8 * scale + 4);
    PlotText(scaled, 1, 2, "M@", 5, scale);
    for (int y = 0; y < scaled.height; ++y)
      for (int x = 0; x < scaled.width; ++x) {
        const int px = x - 1, py = y - 2;
        const bool inside = px >= 0 && py >= 0 && px < 16 * scale && py < 8 * scale;
        EXPECT_EQ(scaled.At(x, y), inside ? plain.At(px / scale, py / scale) : 0)
            << "scale " << scale << " at " << x << ", " << y;
      }
  }
}

TEST(Font, EveryPrintableCharacterHasItsOwnGlyph) {
  std::vector<std::string> seen;
  for (int c = FirstGlyph; c <= LastGlyph; ++c) {
    std::string bits;
    bool lit = false;
    for (int r = 0; r < GlyphHeight; ++r) {
      bits.push_back(static_cast<char>(GlyphRow(static_cast<unsigned char>(c), r)));
      lit = lit || GlyphRow(static_cast<unsigned char>(c), r) != 0;
    }
    EXPECT_EQ(lit, c != ' ') << "character " << c;
    for (std::size_t i = 0; i < seen.size(); ++i)
      EXPECT_NE(seen[i], bits) << "characters " << c << " and " << FirstGlyph + i << " look alike";
    seen.push_back(bits);
  }
  EXPECT_EQ(GlyphRow(127, 0), 0);
  EXPECT_EQ(GlyphRow(10, 3), 0);
}

}  // namespace
}  // namespace cirvel::graphics::core
