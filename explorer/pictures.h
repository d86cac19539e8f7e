// The explorers' pictures: the circle of n objects with ticks and labels,
// the help and status lines, chords with arrowheads, dots on the fixed
// elements, and the cyclic notation along the bottom.
//
// Both pictures return at once, leaving the screen as it was and the key
// unread, when a key is already waiting; otherwise they draw, stop each
// drawing loop after the step during which a key arrived, always write the
// cyclic notation, and end by reading one key, which they return.
#pragma once

#include <cstdint>
#include <optional>

namespace cirvel::console {
class KeyPress;
}  // namespace cirvel::console

namespace cirvel::explorer {

struct Explorer;

// Cirvel4: the chain of selections, a chord from each selected object to
// the next one selected.
std::optional<console::KeyPress> DrawSolution(Explorer& explorer);

// Cirvel5: the orbits, a chord from every object j to selected_at[j].
std::optional<console::KeyPress> DrawOrbits(Explorer& explorer);

// The picture of Cirvel4 or Cirvel5 alone, drawn in full on the screen as
// it is now and without reading a key: the screen changed its size while
// the picture waited for one.
void RedrawSolution(Explorer& explorer);
void RedrawOrbits(Explorer& explorer);

// The cyclic notation of i -> selected_at[i] on the bottom line, cut where
// it passes the right edge. Reads selected_at only: the picture can be
// drawn again from the same arrays.
void DrawCycles(Explorer& explorer);

// The values one picture of n objects is drawn with. A radius
// (scale_y - a * line_pitch) / scale_y lies a * line_pitch rows beyond the
// circle, measured vertically.
struct PictureGeometry {
  double angle_step = 0;  // 2 pi / n
  double short_tick_radius = 0, long_tick_radius = 0, label_radius = 0;
  std::int16_t label_step = 1;  // every label_step-th object is labelled
};
PictureGeometry PictureGeometryFor(double scale_y, std::int16_t line_pitch, std::int16_t n);

// The first of 1, 2, 5, 10, ..., 500 not smaller than n div 50, so that
// at most about 50 labels stand around the circle.
std::int16_t LabelStepFor(std::int16_t n);

}  // namespace cirvel::explorer
