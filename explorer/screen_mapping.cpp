#include "explorer/screen_mapping.h"

#include <cmath>

namespace cirvel {

namespace {

std::int16_t RoundToScreen(double value) {
  // nearbyint follows the current rounding mode, which is to nearest with
  // halves to even; std::round would send halves away from zero.
  return static_cast<std::int16_t>(std::nearbyint(value));
}

}  // namespace

std::int16_t MapX(const ScreenMapping& mapping, double x) {
  return RoundToScreen((x - mapping.WorldX0) * mapping.ScaleX + mapping.ScreenX0);
}

std::int16_t MapY(const ScreenMapping& mapping, double y) {
  return RoundToScreen((y - mapping.WorldY0) * mapping.ScaleY + mapping.ScreenY0);
}

ScreenMapping FitCircle(std::uint16_t MaxX, std::uint16_t MaxY, double AspectRatio,
                        double CircleMargin) {
  // Widths and heights count pixels, one more than the largest coordinate;
  // halving them keeps the half of an odd count.
  const double width = static_cast<double>(MaxX) + 1.0;
  const double height = static_cast<double>(MaxY) + 1.0;

  ScreenMapping mapping;
  mapping.CircleRadius = 1.0;
  mapping.ScaleX = (width - 2.0 * CircleMargin) / (2.0 * mapping.CircleRadius);
  mapping.WorldX0 = -mapping.CircleRadius;
  mapping.ScreenX0 = CircleMargin;
  mapping.ScaleY = -mapping.ScaleX / AspectRatio;
  mapping.WorldY0 = 0.0;
  mapping.ScreenY0 = height / 2.0;

  // The free space above the circle is judged on the row it is drawn at.
  const std::int16_t top = MapY(mapping, mapping.CircleRadius);
  if (top * AspectRatio >= CircleMargin) return mapping;

  mapping.ScaleY = -(height - 2.0 * CircleMargin / AspectRatio) / (2.0 * mapping.CircleRadius);
  mapping.WorldY0 = mapping.CircleRadius;
  mapping.ScreenY0 = CircleMargin / AspectRatio;
  mapping.ScaleX = -mapping.ScaleY * AspectRatio;
  mapping.WorldX0 = 0.0;
  mapping.ScreenX0 = width / 2.0;
  return mapping;
}

}  // namespace cirvel
