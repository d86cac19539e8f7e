// The world-to-screen mapping of the explorers' pictures: the unit circle
// about the world origin (y growing upwards) made as large as the screen
// allows, with a free margin of four text lines on the limiting axis.
#pragma once

#include <cstdint>

namespace cirvel {

// World coordinate w becomes screen coordinate (w - World0) * Scale + Screen0.
struct ScreenMapping {
  double CircleRadius = 1.0;
  double ScaleX = 0.0;  // columns per world unit, positive
  double ScaleY = 0.0;  // rows per world unit, negative
  double WorldX0 = 0.0, WorldY0 = 0.0;
  double ScreenX0 = 0.0, ScreenY0 = 0.0;
};

// FitCircle: the mapping for a screen of columns 0..MaxX and rows 0..MaxY
// whose pixels are AspectRatio pixel widths tall, keeping CircleMargin
// (pixel widths) free on the limiting axis and ScaleX = -ScaleY *
// AspectRatio, so the circle is round on the glass.
// The width-limited fit is tried first and kept when the rounded top row
// of the circle leaves at least the margin above it; otherwise the height
// limits. Cost: O(1).
ScreenMapping FitCircle(std::uint16_t MaxX, std::uint16_t MaxY, double AspectRatio,
                        double CircleMargin);

// The nearest screen column or row, exact halves to the even neighbour
// (the floating-point unit's default rounding).
std::int16_t MapX(const ScreenMapping& mapping, double x);
std::int16_t MapY(const ScreenMapping& mapping, double y);

}  // namespace cirvel
