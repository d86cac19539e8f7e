// The world-to-screen mapping of the explorers' pictures: the unit circle
// about the world origin (y growing upwards) made as large as the screen
// allows, with a free margin of four text lines on the limiting axis.
#pragma once

#include <cstdint>

namespace cirvel::explorer {

// World coordinate w becomes screen coordinate (w - World0) * Scale + Screen0.
struct ScreenMapping {
  double circle_radius = 1.0;
  double scale_x = 0.0;  // columns per world unit, positive
  double scale_y = 0.0;  // rows per world unit, negative
  double world_x0 = 0.0, world_y0 = 0.0;
  double screen_x0 = 0.0, screen_y0 = 0.0;
};

// FitCircle: the mapping for a screen of columns 0..max_x and rows 0..max_y
// whose pixels are aspect_ratio pixel widths tall, keeping circle_margin
// (pixel widths) free on the limiting axis and scale_x = -scale_y *
// aspect_ratio, so the circle is round on the glass.
// The width-limited fit is tried first and kept when the rounded top row
// of the circle leaves at least the margin above it; otherwise the height
// limits. Cost: O(1).
ScreenMapping FitCircle(std::uint16_t max_x, std::uint16_t max_y, double aspect_ratio,
                        double circle_margin);

// The nearest screen column or row, exact halves to the even neighbour
// (the floating-point unit's default rounding).
std::int16_t MapX(const ScreenMapping& mapping, double x);
std::int16_t MapY(const ScreenMapping& mapping, double y);

}  // namespace cirvel::explorer
