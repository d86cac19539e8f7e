#include "explorer/screen_mapping.h"

#include <cmath>

namespace cirvel::explorer {

namespace {

std::int16_t RoundToScreen(double value) {
  // nearbyint follows the current rounding mode, which is to nearest with
  // halves to even; std::round would send halves away from zero.
  return static_cast<std::int16_t>(std::nearbyint(value));
}

}  // namespace

std::int16_t MapX(const ScreenMapping& mapping, double x) {
  return RoundToScreen((x - mapping.world_x0) * mapping.scale_x + mapping.screen_x0);
}

std::int16_t MapY(const ScreenMapping& mapping, double y) {
  return RoundToScreen((y - mapping.world_y0) * mapping.scale_y + mapping.screen_y0);
}

ScreenMapping FitCircle(std::uint16_t max_x, std::uint16_t max_y, double aspect_ratio,
                        double circle_margin) {
  // Widths and heights count pixels, one more than the largest coordinate;
  // halving them keeps the half of an odd count.
  const double width = static_cast<double>(max_x) + 1.0;
  const double height = static_cast<double>(max_y) + 1.0;

  ScreenMapping mapping;
  mapping.circle_radius = 1.0;
  mapping.scale_x = (width - 2.0 * circle_margin) / (2.0 * mapping.circle_radius);
  mapping.world_x0 = -mapping.circle_radius;
  mapping.screen_x0 = circle_margin;
  mapping.scale_y = -mapping.scale_x / aspect_ratio;
  mapping.world_y0 = 0.0;
  mapping.screen_y0 = height / 2.0;

  // The free space above the circle is judged on the row it is drawn at.
  const std::int16_t top = MapY(mapping, mapping.circle_radius);
  if (top * aspect_ratio >= circle_margin) return mapping;

  mapping.scale_y = -(height - 2.0 * circle_margin / aspect_ratio) / (2.0 * mapping.circle_radius);
  mapping.world_y0 = mapping.circle_radius;
  mapping.screen_y0 = circle_margin / aspect_ratio;
  mapping.scale_x = -mapping.scale_y * aspect_ratio;
  mapping.world_x0 = 0.0;
  mapping.screen_x0 = width / 2.0;
  return mapping;
}

}  // namespace cirvel::explorer
