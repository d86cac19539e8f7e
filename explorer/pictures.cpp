/*
 * Draws the picture of one permutation: help text, circle, numbered ticks, chords with arrow
 * heads, fixed points and the cycle notation. Each entry point makes a short-lived Picture over
 * the explorer's state, which derives the geometry, fills the shared table of object points and
 * then runs the drawing steps. The graph's colour and line style carry over from one step to the
 * next, so the steps depend on their order. A waiting key cuts the loops short but is left unread
 * for the caller.
 */
#include "explorer/pictures.h"

#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/decimal_text.h"
#include "explorer/drawing_colour.h"
#include "explorer/explorer_state.h"
#include "explorer/explorer_texts.h"
#include "explorer/screen_mapping.h"
#include "graphics/core/graph.h"
#include "josephus/cycle_walk.h"
#include "josephus/problem.h"

namespace cirvel::explorer {

namespace {

namespace Colour {
// These numbers are folded into the open palette: with 4 entries, LightRed becomes 12 mod 4 = 0
// and so 1, while Yellow becomes 14 mod 4 = 2.
constexpr std::uint8_t Green = 2;
constexpr std::uint8_t LightRed = 12;
constexpr std::uint8_t Yellow = 14;
constexpr std::uint8_t White = 15;
}  // namespace Colour

// The tick and label distances from the circle (in line pitches) and the
// full turn are kept in extended precision; the arrow base of a chord sits
// 19/20 of the way along it.
constexpr long double ShortTickFactor = 0.55L;
constexpr long double LongTickFactor = 1.36L;
constexpr long double LabelFactor = 2.09L;
constexpr long double FullTurn = 6.283185307179586477L;
constexpr double ArrowWeight = 19.0;
constexpr double ArrowDivisor = 20.0;

// A point relative to the circle's centre, with the objects at distance 1 and y growing upwards; X
// and Y turn it into pixels.
struct WorldPoint {
  double x, y;
};

enum class Chords { Selections, Orbits };

// P(j) for the objects of the last n drawn: every drawing loop reads the
// points of its objects several times, and n changes far less often than
// m and f. Filled with the very sines and cosines P would compute.
struct ObjectPoints {
  // No picture has n = 0, so the first one fills the table.
  int n = 0;
  double angle_step = 0;
  // Indexed by object number from 1; the extra element makes room for the last object, and element
  // 0 stays unused.
  std::array<WorldPoint, josephus::GraphicsCapacity + 1> at;
};
ObjectPoints Points;

// Does nothing when the table already fits. With n = 4 the step is a quarter turn: object 1 lands
// at (1, 0) on the right and object 4 at (0, 1) on top. n may not exceed GraphicsCapacity.
void FillObjectPoints(int n, double angle_step) {
  if (Points.n == n && Points.angle_step == angle_step) return;
  for (int j = 1; j <= n; ++j) {
    const double angle = j * angle_step;
    Points.at[j] = {std::sin(angle), std::cos(angle)};
  }
  Points.n = n;
  Points.angle_step = angle_step;
}

class Picture {
 public:
  explicit Picture(Explorer& explorer)
      : explorer_(explorer),
        graph_(explorer.graph),
        console_(explorer.console()),
        screen_(explorer.state.screen),
        mapping_(explorer.state.mapping),
        problem_(explorer.state.problem),
        object_at_(explorer.arrays.object_at.data()),
        selected_at_(explorer.arrays.selected_at.data()) {}

  // A key that is already waiting skips the picture before the old one is cleared, and the empty
  // result tells ExploreOnce to read that key itself. Otherwise this waits for the key that ends
  // the picture.
  std::optional<console::KeyPress> Draw(Chords chords, std::string_view title) {
    if (console_.KeyWaiting()) return std::nullopt;
    DrawWhole(chords, title);
    return console_.NextKey();
  }

  // Everything but the key that ends the picture.
  void DrawWhole(Chords chords, std::string_view title) {
    const std::string_view suffix = explorer_.arrays.fixed_count == 1 ? "" : "s";
    graph_.ClearViewPort();
    graph_.SetLineStyle(graphics::core::NormWidth);
    // Comes before the points and the ticks, which take their angle step and radii from it.
    geometry_ = PictureGeometryFor(mapping_.scale_y, screen_.line_pitch, problem_.n);
    FillObjectPoints(problem_.n, geometry_.angle_step);
    WriteTextBlock(title, suffix);
    DrawCircle();
    DrawTicks();
    DrawNLabel();
    // Cirvel4 joins each selection to the next one; Cirvel5 each object to
    // its place in the new circle.
    if (chords == Chords::Selections) {
      // Starts at 2 because each chord needs the selection before it: n objects give n - 1 chords,
      // and n = 1 gives none.
      DrawChords([this](int k) { return ChordEnds{object_at_[k - 1], object_at_[k]}; }, 2);
    } else {
      DrawChords(
          [this](int j) {
            return ChordEnds{static_cast<std::int16_t>(j), selected_at_[j]};
          },
          1);
    }
    DrawFixedElements();
    // Has no key check, so the cycles are written even when a key cut the loops above short.
    DrawCycles(explorer_);
  }

 private:
  struct ChordEnds {
    std::int16_t from, to;
  };

  // Each loop draws its step first and only then looks for a key, so that a
  // key typed early still leaves one step of every later loop on screen.
  bool Stop(int step) { return step == problem_.n || console_.KeyWaiting(); }

  // Object n at the top, numbered clockwise: (sin(j angle_step), cos(j angle_step)).
  static WorldPoint P(int j) { return Points.at[j]; }
  int X(double x) const { return MapX(mapping_, x); }
  int Y(double y) const { return MapY(mapping_, y); }
  void MoveTo(WorldPoint p) { graph_.MoveTo(X(p.x), Y(p.y)); }
  void LineTo(WorldPoint p) { graph_.LineTo(X(p.x), Y(p.y)); }
  void SetDrawColour(std::uint8_t colour) {
    // The qualified name is needed: inside the class, the plain one would find this member instead
    // of the free function.
    explorer::SetDrawColour(graph_, screen_.palette, colour);
  }

  void WriteLine(int row, std::string_view text) {
    graph_.MoveTo(10, row);
    graph_.OutText(text);
  }

  void WriteTextBlock(std::string_view title, std::string_view suffix) {
    const int pitch = screen_.line_pitch;
    SetDrawColour(Colour::Yellow);
    WriteLine(1, title);
    WriteLine(pitch, "Type arrow keys to change m and f");
    WriteLine(2 * pitch, "PgUp/PgDn to change n");
    WriteLine(3 * pitch, "+/- for next");
    WriteLine(4 * pitch, "Home to restart");
    WriteLine(5 * pitch, "or Esc to quit");
    WriteLine(6 * pitch, "n = " + console::DecimalText(problem_.n) +
                             ", m = " + console::DecimalText(problem_.m) + ",");
    WriteLine(7 * pitch, "f = " + console::DecimalText(problem_.f));
    WriteLine(8 * pitch, console::DecimalText(explorer_.arrays.fixed_count) + " fixed point" +
                             std::string(suffix));
    WriteLine(9 * pitch, "# " + console::DecimalText(object_at_[problem_.n]) + " last");
  }

  void DrawCircle() {
    SetDrawColour(Colour::Green);
    const int cx = X(0), cy = Y(0);
    graph_.MoveTo(cx, cy);
    graph_.LineTo(cx, cy);
    graph_.Circle(cx, cy, 10);
    // scale_y is negative because rows grow downwards, hence the minus sign; the aspect ratio
    // turns the pixel heights into the pixel widths that Circle is given.
    const double radius = -mapping_.scale_y * mapping_.circle_radius * screen_.aspect_ratio;
    graph_.Circle(cx, cy, static_cast<int>(std::nearbyint(radius)));
  }

  void DrawTicks() {
    const std::int16_t n = problem_.n;
    const std::int16_t label_step = geometry_.label_step;
    for (int k = 1; k <= n; ++k) {
      const WorldPoint p = P(k);
      const bool labelled = k % label_step == 0;
      // Object n gets a long tick even without a number: with n = 101 the label step is 2, so 101
      // is not labelled, but its tick still stands out below the "n".
      const double r =
          labelled || k == n ? geometry_.long_tick_radius : geometry_.short_tick_radius;
      MoveTo(p);
      LineTo({r * p.x, r * p.y});
      if (labelled) {
        const std::string label = console::DecimalText(k);
        // Both halvings truncate, as the label box is placed by its corner.
        graph_.MoveTo(X(geometry_.label_radius * p.x) - graph_.TextWidth(label) / 2,
                      Y(geometry_.label_radius * p.y) - screen_.char_height / 2);
        // Switched on for the label alone, so that text written later is not affected.
        graph_.SetTextYields(true);
        graph_.OutText(label);
        graph_.SetTextYields(false);
      }
      if (Stop(k)) break;
    }
  }

  void DrawNLabel() {
    SetDrawColour(Colour::Yellow);
    graph_.MoveTo(X(0), Y(mapping_.circle_radius));
    // Relative to the top of the circle: 2 pixels right, and one text line and 3 pixels up.
    graph_.MoveRel(2, -screen_.line_pitch - 3);
    graph_.SetTextYields(true);
    graph_.OutText("n");
    graph_.SetTextYields(false);
  }

  // The arrow base: 19/20 of the way from P(A) to P(B).
  static WorldPoint ArrowBase(WorldPoint a, WorldPoint b) {
    // From (0, 1) to (1, 0) the base is (0.95, 0.05).
    return {(ArrowWeight * b.x + a.x) / ArrowDivisor, (ArrowWeight * b.y + a.y) / ArrowDivisor};
  }

  // Two passes over the same chords: thin shafts up to the arrow base in the yellow left by
  // DrawNLabel, then the last twentieth thick and light red. Drawing the heads second keeps later
  // shafts from crossing over them.
  template <class EndsOf>
  void DrawChords(EndsOf ends_of, int first) {
    const int n = problem_.n;
    for (int k = first; k <= n; ++k) {
      const ChordEnds ends = ends_of(k);
      const WorldPoint a = P(ends.from), b = P(ends.to);
      MoveTo(a);
      LineTo(ArrowBase(a, b));
      if (Stop(k)) break;
    }
    graph_.SetLineStyle(graphics::core::ThickWidth);
    SetDrawColour(Colour::LightRed);
    for (int k = first; k <= n; ++k) {
      const ChordEnds ends = ends_of(k);
      const WorldPoint a = P(ends.from), b = P(ends.to);
      MoveTo(ArrowBase(a, b));
      LineTo(b);
      if (Stop(k)) break;
    }
  }

  void DrawFixedElements() {
    SetDrawColour(Colour::White);
    for (int j = 1; j <= problem_.n; ++j) {
      // An object that is its own place is a fixed point. The line from p to itself makes a dot,
      // in the thick style DrawChords left set, and covers the red one the orbits put there.
      if (selected_at_[j] == j) {
        const WorldPoint p = P(j);
        MoveTo(p);
        LineTo(p);
      }
      if (Stop(j)) break;
    }
  }

  Explorer& explorer_;
  graphics::core::Graph& graph_;
  console::Console& console_;
  const GraphicsScreen& screen_;
  const ScreenMapping& mapping_;
  const josephus::Problem& problem_;
  const std::int16_t* object_at_;
  std::int16_t* selected_at_;

  // Not valid until DrawWhole has set it.
  PictureGeometry geometry_;
};

}  // namespace

// Picks the first step not below n / 50, rounded down, to keep the labels apart: n = 99 gives 1, n
// = 1000 gives 20, and n = 15000 wants 300 and gets 500. The last step also serves any larger n.
std::int16_t LabelStepFor(std::int16_t n) {
  constexpr std::int16_t LabelSteps[] = {1, 2, 5, 10, 20, 50, 100, 200, 500};
  const int wanted = n / 50;
  for (std::int16_t step : LabelSteps)
    if (step >= wanted) return step;
  return LabelSteps[std::size(LabelSteps) - 1];
}

// The radii are relative to the circle's 1. As scale_y is negative, subtracting a distance moves
// outwards: with scale_y = -200 and a pitch of 10, the short tick ends at 205.5 / 200 = 1.0275 and
// the label sits at 1.1045. Both scale_y and n are divisors and must not be 0.
PictureGeometry PictureGeometryFor(double scale_y, std::int16_t line_pitch, std::int16_t n) {
  const long double scale = scale_y;
  const long double pitch = line_pitch;
  PictureGeometry geometry;
  geometry.angle_step = static_cast<double>(FullTurn / n);
  geometry.short_tick_radius = static_cast<double>((scale - ShortTickFactor * pitch) / scale);
  geometry.long_tick_radius = static_cast<double>((scale - LongTickFactor * pitch) / scale);
  geometry.label_radius = static_cast<double>((scale - LabelFactor * pitch) / scale);
  geometry.label_step = LabelStepFor(n);
  return geometry;
}

std::optional<console::KeyPress> DrawSolution(Explorer& explorer) {
  return Picture(explorer).Draw(Chords::Selections, PictureTexts::SolutionTitle);
}

std::optional<console::KeyPress> DrawOrbits(Explorer& explorer) {
  return Picture(explorer).Draw(Chords::Orbits, PictureTexts::OrbitsTitle);
}

// Reads no key, as the caller is still waiting for the one that ends the picture.
void RedrawSolution(Explorer& explorer) {
  Picture(explorer).DrawWhole(Chords::Selections, PictureTexts::SolutionTitle);
}

void RedrawOrbits(Explorer& explorer) {
  Picture(explorer).DrawWhole(Chords::Orbits, PictureTexts::OrbitsTitle);
}

// Writes the cycles on the bottom text line under their title, as in "(1, 3)(2)", moving right
// with each OutText until the walk returns 0 or the edge is passed.
void DrawCycles(Explorer& explorer) {
  graphics::core::Graph& graph = explorer.graph;
  const GraphicsScreen& screen = explorer.state.screen;
  const int n = explorer.state.problem.n;
  const std::int16_t* selected_at = explorer.arrays.selected_at.data();
  // GetX is a signed column; a cycle that runs past the edge ends the line.
  const auto past_edge = [&] {
    return static_cast<int>(graph.GetX()) > static_cast<int>(screen.max_x);
  };

  explorer::SetDrawColour(graph, screen.palette, Colour::Yellow);
  graph.MoveTo(10, screen.max_y + 3 - 2 * screen.line_pitch);
  graph.OutText(PictureTexts::CyclesTitle);
  graph.MoveTo(10, screen.max_y + 3 - screen.line_pitch);

  josephus::CycleWalk walk(n, selected_at);
  for (int x = walk.Next(); x != 0; x = walk.Next()) {
    if (walk.StartsCycle()) graph.OutText("(");
    graph.OutText(console::DecimalText(x));
    if (!walk.EndsCycle()) {
      graph.OutText(", ");
      // Within a cycle the loop goes on to the next object; past the edge it falls through
      // instead, so the open bracket is closed before the return.
      if (!past_edge()) continue;
    }
    graph.OutText(")");
    if (past_edge()) return;
  }
}

}  // namespace cirvel::explorer
