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

namespace cirvel {

struct Explorer;
class KeyPress;

// Cirvel4: the chain of selections, a chord from each selected object to
// the next one selected.
std::optional<KeyPress> DrawSolution(Explorer& explorer);

// Cirvel5: the orbits, a chord from every object j to SelectedAt[j].
std::optional<KeyPress> DrawOrbits(Explorer& explorer);

// The picture of Cirvel4 or Cirvel5 alone, drawn in full on the screen as
// it is now and without reading a key: the screen changed its size while
// the picture waited for one.
void RedrawSolution(Explorer& explorer);
void RedrawOrbits(Explorer& explorer);

// The cyclic notation of i -> SelectedAt[i] on the bottom line, cut where
// it passes the right edge. Reads SelectedAt only: the picture can be
// drawn again from the same arrays.
void DrawCycles(Explorer& explorer);

// The values one picture of n objects is drawn with. A radius
// (ScaleY - a * LinePitch) / ScaleY lies a * LinePitch rows beyond the
// circle, measured vertically.
struct PictureGeometry {
  double AngleStep = 0;  // 2 pi / n
  double ShortTickRadius = 0, LongTickRadius = 0, LabelRadius = 0;
  std::int16_t LabelStep = 1;  // every LabelStep-th object is labelled
};
PictureGeometry PictureGeometryFor(double ScaleY, std::int16_t LinePitch, std::int16_t n);

// The first of 1, 2, 5, 10, ..., 500 not smaller than n div 50, so that
// at most about 50 labels stand around the circle.
std::int16_t LabelStepFor(std::int16_t n);

}  // namespace cirvel
