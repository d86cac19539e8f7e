/*
 * Checks two calculations that need no screen: fitting a circle into a screen, and stepping a
 * triple of n, m and f by a key. FitCircle yields scales and one pair of matching world and screen
 * points, from which MapX and MapY compute rounded pixel positions. HandleKey takes a triple and
 * returns the next one, so a test can chain its results or start from any triple it likes.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "explorer/explorer_keys.h"
#include "explorer/screen_mapping.h"
#include "josephus/problem.h"

namespace cirvel::explorer {
namespace {

// ---- screen mapping --------------------------------------------------------

struct Point {
  int column, row;
  // Lets EXPECT_EQ compare both coordinates in one check.
  bool operator==(const Point&) const = default;
};

struct FitCase {
  std::string name;
  std::uint16_t max_x, max_y, xasp;
  // The members stand in the order radius, scales, world point, screen point.
  ScreenMapping expected;
  Point centre, right, left, top, bottom;
  friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

// An 8-row font, so line_pitch is 11 and the margin is 44 pixel heights.
std::vector<FitCase> FitCases() {
  // On the first screen the height limits: 480 / 2 - 44 = 196 rows of radius, with the circle's
  // top (0, 1) fixed at (320, 44). The second has 350 / 2 - 44 = 131 rows, and its tall pixels
  // stretch that to 131 * 10000 / 7750 = 169.03 columns. On the third the width limits: 400 / 2 -
  // 44 = 156, with the leftmost point (-1, 0) fixed at (44, 300).
  return {
      {"Vga640x480SquarePixels",
       639,
       479,
       10000,
       {1.0, 196.0, -196.0, 0.0, 1.0, 320.0, 44.0},
       {320, 240},
       {516, 240},
       {124, 240},
       {320, 44},
       {320, 436}},
      {"Ega640x350TallPixels",
       639,
       349,
       7750,
       {1.0, 169.032258065, -131.0, 0.0, 1.0, 320.0, 44.0},
       {320, 175},
       {489, 175},
       {151, 175},
       {320, 44},
       {320, 306}},
      {"Portrait400x600WidthLimited",
       399,
       599,
       10000,
       {1.0, 156.0, -156.0, -1.0, 0.0, 44.0, 300.0},
       {200, 300},
       {356, 300},
       {44, 300},
       {200, 144},
       {200, 456}},
  };
}

class FitCircleOnWorkedScreens : public ::testing::TestWithParam<FitCase> {};

TEST_P(FitCircleOnWorkedScreens, GivesTheMappingAndTheCirclesExtremePoints) {
  const FitCase& c = GetParam();
  const double aspect_ratio = 10000.0 / c.xasp;
  // The margin is passed in pixel widths, so the 44 pixel heights are multiplied by the aspect
  // ratio; on the 640x350 screen that makes about 56.8 columns.
  const double circle_margin = 4 * 11 * aspect_ratio;
  const ScreenMapping m = FitCircle(c.max_x, c.max_y, aspect_ratio, circle_margin);
  EXPECT_EQ(m.circle_radius, 1.0);
  // The tolerance has to cover the table's values, which are written with nine decimals.
  EXPECT_NEAR(m.scale_x, c.expected.scale_x, 1e-9);
  EXPECT_NEAR(m.scale_y, c.expected.scale_y, 1e-9);
  EXPECT_NEAR(m.world_x0, c.expected.world_x0, 1e-9);
  EXPECT_NEAR(m.world_y0, c.expected.world_y0, 1e-9);
  EXPECT_NEAR(m.screen_x0, c.expected.screen_x0, 1e-9);
  EXPECT_NEAR(m.screen_y0, c.expected.screen_y0, 1e-9);
  // The sign differs because world y grows upwards while screen rows grow downwards.
  EXPECT_NEAR(m.scale_x, -m.scale_y * aspect_ratio, 1e-9) << "the circle must be round";

  const auto at = [&](double x, double y) { return Point{MapX(m, x), MapY(m, y)}; };
  EXPECT_EQ(at(0, 0), c.centre);
  EXPECT_EQ(at(1, 0), c.right);
  EXPECT_EQ(at(-1, 0), c.left);
  EXPECT_EQ(at(0, 1), c.top);
  EXPECT_EQ(at(0, -1), c.bottom);
}

INSTANTIATE_TEST_SUITE_P(Screens, FitCircleOnWorkedScreens, ::testing::ValuesIn(FitCases()),
                         [](const auto& param_info) { return param_info.param.name; });

TEST(MapXAndMapY, RoundExactHalvesToTheEvenNeighbour) {
  // With scales of 1 and -1 and the other members at their defaults, the results show the rounding
  // alone. Rounding halves away from zero would give 321 for 320.5 and -1 for -0.5.
  ScreenMapping m;
  m.scale_x = 1.0;
  m.scale_y = -1.0;
  EXPECT_EQ(MapX(m, 320.5), 320);
  EXPECT_EQ(MapX(m, 321.5), 322);
  EXPECT_EQ(MapX(m, 320.49), 320);
  EXPECT_EQ(MapX(m, 320.51), 321);
  EXPECT_EQ(MapY(m, -320.5), 320);
  EXPECT_EQ(MapY(m, -321.5), 322);
  EXPECT_EQ(MapX(m, -0.5), 0);
  EXPECT_EQ(MapX(m, -1.5), -2);
}

TEST(FitCircleTest, KeepsTheWidthLimitedFitWhenTheTopMarginEqualsTheMargin) {
  // A square screen: the circle's top lands exactly 44 rows down.
  const ScreenMapping square = FitCircle(399, 399, 1.0, 44.0);
  // The fixed world point tells which side limited the fit: x = -1 means the width, while (0, 1)
  // means the height.
  EXPECT_EQ(square.world_x0, -1.0);
  EXPECT_EQ(square.screen_x0, 44.0);
  EXPECT_EQ(MapY(square, 1.0), 44);

  // Two rows less and the top would stand at row 43: the height limits.
  const ScreenMapping shorter = FitCircle(399, 397, 1.0, 44.0);
  // With 398 rows the centre is at 199, and 199 - 156 = 43 is one row short of the margin.
  EXPECT_EQ(shorter.world_x0, 0.0);
  EXPECT_EQ(shorter.world_y0, 1.0);
  EXPECT_EQ(MapY(shorter, 1.0), 44);
  EXPECT_EQ(MapY(shorter, -1.0), 398 - 44);
}

TEST(FitCircleTest, JudgesTheMarginOnTheRoundedTopRow) {
  // The unrounded top is row 43.5, short of the margin, but it is drawn at
  // row 44 (half to even), which is enough.
  const ScreenMapping m = FitCircle(399, 398, 1.0, 44.0);
  // A comparison with the unrounded 43.5 would choose the height-limited fit, and this would be 0.
  EXPECT_EQ(m.world_x0, -1.0);
  EXPECT_EQ(m.screen_y0, 199.5) << "(MaxY + 1) / 2 keeps its half";
  EXPECT_EQ(MapY(m, 1.0), 44);
}

TEST(FitCircleTest, KeepsTheHalfColumnOfAnOddWidthInTheHeightLimitedFit) {
  const ScreenMapping m = FitCircle(640, 479, 1.0, 44.0);
  EXPECT_EQ(m.world_x0, 0.0);
  // The 641 columns have their middle at 320.5. The half stays in the mapping and is rounded only
  // when a point is drawn.
  EXPECT_EQ(m.screen_x0, 320.5);
  EXPECT_EQ(MapX(m, 0.0), 320);
}

// ---- key walk ----------------------------------------------------------------

struct KeyCase {
  std::string name;
  // Triples are written in the order n, m, f.
  josephus::Problem before;
  console::KeyPress key;
  josephus::Problem after;
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

constexpr console::KeyPress Typed(char c) {
  // The cast keeps the code in 0 to 255 where plain char is signed.
  return console::KeyPress::Char(static_cast<std::uint8_t>(c));
}

std::vector<KeyCase> KeyCases() {
  using namespace console::Key;
  // Plus counts f up first, then m, then n. The skip limit at which m gives way to n is (n - 1)!,
  // so 2 for n = 3 and 5040 for n = 8; from n = 9 on it is 32767, as 8! = 40320 is larger. Thus
  // (3, 2, 3) steps to (4, 1, 1). Minus goes the other way but stops at (1, 1, 1), whereas plus
  // wraps from the last triple to the first. The arrow keys change m or f alone and ignore the
  // skip limit.
  constexpr console::KeyPress Next = Typed('+'), Previous = Typed('-');
  return {
      {"PlusStepsF", {5, 3, 2}, Next, {5, 3, 3}},
      {"PlusWrapsFIntoM", {10, 5, 10}, Next, {10, 6, 1}},
      {"PlusPastTheSkipLimitStepsN", {3, 2, 3}, Next, {4, 1, 1}},
      {"PlusResetsAnMAboveTheSkipLimit", {4, 100, 4}, Next, {5, 1, 1}},
      {"PlusReachesTheSkipLimitOfEight", {8, 5039, 8}, Next, {8, 5040, 1}},
      {"PlusPastTheSkipLimitOfEight", {8, 5040, 8}, Next, {9, 1, 1}},
      {"PlusFromTheLargestM", {9, 32767, 9}, Next, {10, 1, 1}},
      {"PlusFromTheLastTripleWrapsToTheFirst", {15000, 32767, 15000}, Next, {1, 1, 1}},
      {"PlusAtOneObject", {1, 1, 1}, Next, {2, 1, 1}},
      {"MinusStepsF", {5, 3, 2}, Previous, {5, 3, 1}},
      {"MinusWrapsFIntoM", {5, 3, 1}, Previous, {5, 2, 5}},
      {"MinusFromTheFirstMStepsNDown", {4, 1, 1}, Previous, {3, 2, 3}},
      {"MinusToNineTakesTheLargestM", {10, 1, 1}, Previous, {9, 32767, 9}},
      {"MinusToEightTakesItsSkipLimit", {9, 1, 1}, Previous, {8, 5040, 8}},
      {"MinusStaysAtTheFirstTriple", {1, 1, 1}, Previous, {1, 1, 1}},
      {"MinusNeverComparesMWithTheLimit", {4, 100, 1}, Previous, {4, 99, 4}},
      {"UpStepsM", {5, 3, 2}, Up, {5, 4, 2}},
      {"UpIgnoresTheSkipLimit", {3, 2, 1}, Up, {3, 3, 1}},
      {"UpFromTheLargestMWrapsToOne", {5, 32767, 2}, Up, {5, 1, 2}},
      {"DownStepsM", {5, 3, 2}, Down, {5, 2, 2}},
      {"DownFromOneWrapsToTheLargestM", {5, 1, 2}, Down, {5, 32767, 2}},
      {"LeftStepsF", {5, 3, 2}, Left, {5, 3, 1}},
      {"LeftFromOneWrapsToN", {5, 3, 1}, Left, {5, 3, 5}},
      {"RightStepsF", {5, 3, 2}, Right, {5, 3, 3}},
      {"RightFromNWrapsToOne", {5, 3, 5}, Right, {5, 3, 1}},
      {"PgUpStepsN", {10, 2, 10}, PgUp, {11, 2, 10}},
      {"PgUpStopsAtTheLargestN", {15000, 2, 7}, PgUp, {15000, 2, 7}},
      {"PgDnStepsN", {10, 2, 3}, PgDn, {9, 2, 3}},
      {"PgDnResetsAnFAboveTheNewN", {10, 2, 10}, PgDn, {9, 2, 1}},
      {"PgDnStopsAtOne", {1, 2, 1}, PgDn, {1, 2, 1}},
      {"HomeKeepsTheTriple", {5, 3, 2}, Home, {5, 3, 2}},
      {"EscKeepsTheTriple", {5, 3, 2}, Esc, {5, 3, 2}},
      {"AnyOtherKeyRedraws", {5, 3, 2}, Typed(' '), {5, 3, 2}},
      {"AnotherExtendedKeyRedraws", {5, 3, 2}, F1, {5, 3, 2}},
      // Only the code counts: a capital letter acts like the extended key
      // whose scan code it shares, and an extended key like the character.
      {"CapitalHActsLikeUp", {5, 3, 2}, Typed('H'), {5, 4, 2}},
      {"CapitalIActsLikePgUp", {5, 3, 2}, Typed('I'), {6, 3, 2}},
      {"CapitalQActsLikePgDn", {5, 3, 2}, Typed('Q'), {4, 3, 2}},
      {"CapitalPActsLikeDown", {5, 3, 2}, Typed('P'), {5, 2, 2}},
      {"CapitalKActsLikeLeft", {5, 3, 2}, Typed('K'), {5, 3, 1}},
      {"CapitalMActsLikeRight", {5, 3, 2}, Typed('M'), {5, 3, 3}},
      {"CapitalGKeepsTheTripleLikeHome", {5, 3, 2}, Typed('G'), {5, 3, 2}},
      {"ExtendedKeyOfPlusCodeStepsLikePlus",
       {5, 3, 2},
       console::KeyPress::Extended('+'),
       {5, 3, 3}},
      {"ExtendedKeyOfMinusCodeStepsLikeMinus",
       {5, 3, 2},
       console::KeyPress::Extended('-'),
       {5, 3, 1}},
      {"LowerCaseHRedraws", {5, 3, 2}, Typed('h'), {5, 3, 2}},
      {"LowerCaseIRedraws", {5, 3, 2}, Typed('i'), {5, 3, 2}},
      {"LowerCaseQRedraws", {5, 3, 2}, Typed('q'), {5, 3, 2}},
      {"LowerCasePRedraws", {5, 3, 2}, Typed('p'), {5, 3, 2}},
      {"LowerCaseKRedraws", {5, 3, 2}, Typed('k'), {5, 3, 2}},
      {"LowerCaseMRedraws", {5, 3, 2}, Typed('m'), {5, 3, 2}},
      {"LowerCaseGRedraws", {5, 3, 2}, Typed('g'), {5, 3, 2}},
  };
}

class HandleKeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(HandleKeyTable, GivesTheNextTriple) {
  const KeyCase& c = GetParam();
  const josephus::Problem after = HandleKey(c.before, c.key);
  EXPECT_EQ(after.n, c.after.n);
  EXPECT_EQ(after.m, c.after.m);
  EXPECT_EQ(after.f, c.after.f);
}

INSTANTIATE_TEST_SUITE_P(Keys, HandleKeyTable, ::testing::ValuesIn(KeyCases()),
                         [](const auto& param_info) { return param_info.param.name; });

TEST(HandleKeyTest, MinusUndoesPlusAcrossAWholeSmallRange) {
  // Every triple of n = 1..6 in the "+" order, walked back by "-".
  josephus::Problem problem{1, 1, 1};
  std::vector<josephus::Problem> walked{problem};
  // The walk ends with (7, 1, 1) as its last entry, so one less than the size is the number of
  // triples for n = 1 to 6.
  while (problem.n < 7) {
    problem = HandleKey(problem, Typed('+'));
    walked.push_back(problem);
  }
  for (std::size_t i = walked.size() - 1; i > 0; --i) {
    // Each step back starts from the recorded triple and not from the previous result, so a
    // failure belongs to exactly one step.
    const josephus::Problem back = HandleKey(walked[i], Typed('-'));
    ASSERT_EQ(back.n, walked[i - 1].n);
    ASSERT_EQ(back.m, walked[i - 1].m);
    ASSERT_EQ(back.f, walked[i - 1].f);
  }
  // n = 1..6 has 1 + 2 + 2*3 + 6*4 + 24*5 + 120*6 triples.
  EXPECT_EQ(walked.size() - 1, 1u + 2 + 6 + 24 + 120 + 720);
}

TEST(HandleKeyTest, EveryKeyKeepsTheTripleInRangeAtTheEdges) {
  // The values lie around the places where the rules change: n = 8 and 9, where the skip limit
  // reaches its ceiling, m = 5040, the limit for n = 8, and both ends of each range. Some triples
  // have an m above their skip limit on purpose, since the arrow keys can produce them.
  const std::int16_t ns[] = {1, 2, 3, 8, 9, 14999, 15000};
  const std::int16_t ms[] = {1, 2, 5039, 5040, 5041, 32766, 32767};
  // Crossing 7 values of n, 7 of m and 3 of f with 256 codes of both kinds makes 75264 calls. For
  // n = 1 the three values of f are all 1.
  for (std::int16_t n : ns)
    for (std::int16_t m : ms)
      for (std::int16_t f : {std::int16_t{1}, static_cast<std::int16_t>((n + 1) / 2), n})
        for (int code = 0; code < 256; ++code)
          for (bool extended : {false, true}) {
            const auto c = static_cast<std::uint8_t>(code);
            const josephus::Problem after = HandleKey(
                {n, m, f}, extended ? console::KeyPress::Extended(c) : console::KeyPress::Char(c));
            // No upper bound is tested for m; a 16-bit step past 32767 would turn negative and
            // fail the test for at least 1. The assertion ends the test at the first bad triple,
            // which keeps one broken rule from printing thousands of messages.
            ASSERT_TRUE(after.n >= 1 && after.n <= 15000 && after.m >= 1 && after.f >= 1 &&
                        after.f <= after.n)
                << "(" << n << ", " << m << ", " << f << ") key " << code
                << (extended ? " (extended)" : "") << " gave (" << after.n << ", " << after.m
                << ", " << after.f << ")";
          }
}

}  // namespace
}  // namespace cirvel::explorer
