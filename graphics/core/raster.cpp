#include "graphics/core/raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "graphics/core/font8x8.h"

namespace cirvel::graphics::core {

void Framebuffer::Resize(int new_width, int new_height) {
  width = std::max(new_width, 0);
  height = std::max(new_height, 0);
  pixels.assign(static_cast<std::size_t>(width) * height, 0);
}

void Framebuffer::Fill(std::uint8_t colour) { std::fill(pixels.begin(), pixels.end(), colour); }

namespace {

// floor((2 * num + den) / (2 * den)) for den > 0: num / den rounded to the
// nearest integer, halves up.
std::int64_t RoundedQuotient(std::int64_t num, std::int64_t den) {
  std::int64_t twice = 2 * num + den;
  std::int64_t q = twice / (2 * den);
  if (twice % (2 * den) < 0) --q;
  return q;
}

// floor(num / den) and ceil(num / den) for den > 0.
std::int64_t FloorQuotient(std::int64_t num, std::int64_t den) {
  std::int64_t q = num / den;
  if (num % den < 0) --q;
  return q;
}
std::int64_t CeilQuotient(std::int64_t num, std::int64_t den) { return -FloorQuotient(-num, den); }

// A line in its own frame: steps t = 0..da along the major axis from the end
// point (a0, b0); the minor coordinate at step t is b0 + q(t) with
// q(t) = floor((2 t db + da) / (2 da)), the nearest integer, halves up.
// Exact for coordinates within +-2^28, far beyond the 16-bit ones drawn.
struct LineFrame {
  std::int64_t a0, b0, da, db;
  int major_extent, minor_extent;       // the screen's size along each axis
  std::ptrdiff_t major_stride, across;  // index steps for +1 along each axis
};

// Steps 0..last of a line (all on screen) without the carried remainder's
// branch, which on a long line of most slopes the processor cannot predict:
// |q(t)| is the integer part of a 32.32 fixed-point sum c + t S. It is exact
// because |q(t)| = floor(x(t)) for an x(t) that is a multiple of 1 / (2 da),
// so any error e with 0 <= e < 1 / (2 da), that is below 2^31 / da in units
// of 2^-32, leaves the floor alone:
//  - S = ceil(|db| 2^32 / da) overshoots |db| 2^32 / da by less than one
//    unit per step, so by less than da units at step t <= da;
//  - rising, x(t) = t db / da + 1/2 and c = 2^31 is exact: the error is below
//    da, and da < 2^31 / da while da <= 46340;
//  - falling, the halves go towards the larger coordinate, so |q(t)| =
//    floor(t |db| / da + 1/2 - 1 / (2 da)), whose offset is 2^31 - 2^31 / da;
//    c = 2^31 - da - 1 lies 2^31 / da - da - 1 above it, not below while
//    da (da + 1) <= 2^31, and with the steps' error the total stays below
//    2^31 / da - 1.
// Lines of fewer steps keep the remainder walk: the division costs more than
// their few branches.
constexpr std::int64_t FixedPointMinSteps = 4;
constexpr std::int64_t FixedPointMaxSteps = 46340;

// The walk lights steps first..last from `p`, the pixel of step `first`, so
// a clipped line starts where it comes on screen; a whole line (`FromStart`)
// has first = 0 known to the compiler.
template <bool Thick, bool FromStart>
void WalkFixedPoint(std::uint8_t* p, std::int64_t da, std::int64_t db, std::int64_t first,
                    std::int64_t last, std::ptrdiff_t major_step, std::ptrdiff_t minor_step,
                    std::ptrdiff_t across, std::uint8_t colour) {
  const std::uint64_t steps = static_cast<std::uint64_t>(da);
  const std::uint64_t rise = static_cast<std::uint64_t>(db >= 0 ? db : -db);
  const std::uint64_t slope = ((rise << 32) + steps - 1) / steps;
  constexpr std::uint64_t Half = std::uint64_t{1} << 31;
  std::uint64_t sum = db >= 0 ? Half : Half - steps - 1;
  std::int64_t left = last + 1;
  if constexpr (!FromStart) {
    // Counted from the pixel of step `first`: only the fraction is carried.
    sum = (sum + static_cast<std::uint64_t>(first) * slope) & 0xFFFFFFFFu;
    left = last - first + 1;
  }
  const auto at = [&](std::uint64_t s) {
    return static_cast<std::ptrdiff_t>(s >> 32) * minor_step;
  };
  if constexpr (!Thick) {
    // Four steps at a time: the sums are independent of the stores.
    for (; left >= 4; left -= 4) {
      p[at(sum)] = colour;
      p[major_step + at(sum + slope)] = colour;
      p[2 * major_step + at(sum + 2 * slope)] = colour;
      p[3 * major_step + at(sum + 3 * slope)] = colour;
      sum += 4 * slope;
      p += 4 * major_step;
    }
  }
  for (; left > 0; --left) {
    std::uint8_t* pixel = p + at(sum);
    *pixel = colour;
    if constexpr (Thick) {
      pixel[-across] = colour;
      pixel[across] = colour;
    }
    sum += slope;
    p += major_step;
  }
}

// Lights steps first..last (all on screen, `thick` ones with both neighbours
// across the major axis on screen too) without a bounds test per pixel: q(t)
// is carried as a quotient and a remainder, each step adding 2 db to the
// numerator, which moves the quotient by at most one since |db| <= da.
// Cost: O(last - first) plus one division.
template <bool Thick>
void Walk(std::uint8_t* pixels, const LineFrame& line, std::int64_t first, std::int64_t last,
          std::uint8_t colour) {
  const std::int64_t den = 2 * line.da;
  std::int64_t q = 0, r = line.da;
  if (first != 0) {
    const std::int64_t num = 2 * first * line.db + line.da;
    q = FloorQuotient(num, den);
    r = num - q * den;
  }
  // A falling line counts its remainder down; mirrored as den - 1 - r it
  // counts up and wraps exactly when the quotient drops.
  std::int64_t s = line.db >= 0 ? r : den - 1 - r;
  const std::int64_t increment = 2 * (line.db >= 0 ? line.db : -line.db);
  // Locals, since a byte store could alias the line's fields and force a
  // reload on every step.
  const std::ptrdiff_t major_step = line.major_stride, across = line.across;
  const std::ptrdiff_t minor_step = line.db >= 0 ? across : -across;
  std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(line.a0 + first) * major_step +
                    static_cast<std::ptrdiff_t>(line.b0 + q) * across;
  if (line.db == 0 && major_step == 1 && !Thick) {
    std::fill(p, p + (last - first + 1), colour);
    return;
  }
  for (std::int64_t count = last - first;; --count) {
    *p = colour;
    if constexpr (Thick) {
      p[-across] = colour;
      p[across] = colour;
    }
    if (count == 0) return;
    s += increment;
    if (s >= den) {
      s -= den;
      p += minor_step;
    }
    p += major_step;
  }
}

// The steps whose pixel lies on screen, found by solving lo <= q(t) <= hi
// (q is monotonic in t) and 0 <= a0 + t < major extent; then walked.
// Out of line: partly visible lines are rare, and the common path stays small.
[[gnu::noinline]] void WalkClipped(std::uint8_t* pixels, const LineFrame& line,
                                   std::uint8_t colour) {
  std::int64_t first = std::max<std::int64_t>(0, -line.a0);
  std::int64_t last = std::min<std::int64_t>(line.da, line.major_extent - 1 - line.a0);
  const std::int64_t lo = -line.b0, hi = line.minor_extent - 1 - line.b0;
  const std::int64_t da = line.da, db = line.db;
  if (db > 0) {
    // q(t) >= lo  <=>  2 t db + da >= 2 da lo;  q(t) <= hi  <=>  2 t db + da < 2 da (hi + 1).
    first = std::max(first, CeilQuotient(2 * da * lo - da, 2 * db));
    last = std::min(last, CeilQuotient(2 * da * (hi + 1) - da, 2 * db) - 1);
  } else if (db < 0) {
    first = std::max(first, FloorQuotient(da - 2 * da * (hi + 1), -2 * db) + 1);
    last = std::min(last, FloorQuotient(da - 2 * da * lo, -2 * db));
  } else if (lo > 0 || hi < 0) {
    return;
  }
  if (first > last) return;
  if (line.da >= FixedPointMinSteps && line.da <= FixedPointMaxSteps) {
    const std::int64_t q = FloorQuotient(2 * first * db + da, 2 * da);
    std::uint8_t* p = pixels + static_cast<std::ptrdiff_t>(line.a0 + first) * line.major_stride +
                      static_cast<std::ptrdiff_t>(line.b0 + q) * line.across;
    WalkFixedPoint<false, false>(p, da, db, first, last, line.major_stride,
                                 db >= 0 ? line.across : -line.across, line.across, colour);
  } else {
    Walk<false>(pixels, line, first, last, colour);
  }
}

// Rows of a framebuffer as lines see them: `height` rows of `width` pixels
// from `pixels`.
struct Rows {
  std::uint8_t* pixels;
  int width, height;
  void Set(int x, int y, std::uint8_t colour) const {
    if (x >= 0 && y >= 0 && x < width && y < height)
      pixels[static_cast<std::size_t>(y) * width + x] = colour;
  }
};

void PlotLineOn(const Rows& screen, int x0, int y0, int x1, int y1, std::uint8_t colour,
                bool thick);

}  // namespace

// Nearest-pixel line stepped along the major axis; exact integer rounding,
// so it agrees with Bresenham's choices except that ties go to the larger
// minor coordinate in both directions.
void PlotLine(Framebuffer& screen, int x0, int y0, int x1, int y1, std::uint8_t colour,
              int thickness) {
  PlotLineOn({screen.pixels.data(), screen.width, screen.height}, x0, y0, x1, y1, colour,
             thickness >= 3);
}

void PlotLineWithin(Framebuffer& screen, int top, int bottom, int x0, int y0, int x1, int y1,
                    std::uint8_t colour, int thickness) {
  top = std::max(top, 0);
  bottom = std::min(bottom, screen.height);
  const bool thick = thickness >= 3;
  const int margin = thick ? 1 : 0;
  if (top >= bottom || std::max(y0, y1) + margin < top || std::min(y0, y1) - margin >= bottom)
    return;
  // A line moved up by whole rows lights the same pixels moved up, so the
  // strip is a screen of its own with the line moved to it.
  PlotLineOn({screen.pixels.data() + static_cast<std::size_t>(top) * screen.width, screen.width,
              bottom - top},
             x0, y0 - top, x1, y1 - top, colour, thick);
}

namespace {

void PlotLineOn(const Rows& screen, int x0, int y0, int x1, int y1, std::uint8_t colour,
                bool thick) {
  if (x0 == x1 && y0 == y1) {
    if (!thick) {
      screen.Set(x0, y0, colour);
      return;
    }
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) screen.Set(x0 + dx, y0 + dy, colour);
    return;
  }
  if (screen.width <= 0 || screen.height <= 0) return;
  const bool mostly_horizontal = std::abs(x1 - x0) >= std::abs(y1 - y0);
  // Swap roles so that the walk always runs along "a" from the smaller end.
  std::int64_t a0 = mostly_horizontal ? x0 : y0, b0 = mostly_horizontal ? y0 : x0;
  std::int64_t a1 = mostly_horizontal ? x1 : y1, b1 = mostly_horizontal ? y1 : x1;
  if (a1 < a0) {
    std::swap(a0, a1);
    std::swap(b0, b1);
  }
  LineFrame line{a0,
                 b0,
                 a1 - a0,
                 b1 - b0,
                 mostly_horizontal ? screen.width : screen.height,
                 mostly_horizontal ? screen.height : screen.width,
                 mostly_horizontal ? 1 : screen.width,
                 mostly_horizontal ? screen.width : 1};
  // The minor coordinate stays between the end points' (q(0) = 0, q(da) = db).
  const int margin = thick ? 1 : 0;
  if (a0 >= 0 && a1 < line.major_extent && std::min(b0, b1) - margin >= 0 &&
      std::max(b0, b1) + margin < line.minor_extent) {
    if (line.da >= FixedPointMinSteps && line.da <= FixedPointMaxSteps) {
      std::uint8_t* start = screen.pixels + static_cast<std::ptrdiff_t>(a0) * line.major_stride +
                            static_cast<std::ptrdiff_t>(b0) * line.across;
      const std::ptrdiff_t minor_step = line.db >= 0 ? line.across : -line.across;
      if (thick) {
        WalkFixedPoint<true, true>(start, line.da, line.db, 0, line.da, line.major_stride,
                                   minor_step, line.across, colour);
      } else {
        WalkFixedPoint<false, true>(start, line.da, line.db, 0, line.da, line.major_stride,
                                    minor_step, line.across, colour);
      }
    } else if (thick) {
      Walk<true>(screen.pixels, line, 0, line.da, colour);
    } else {
      Walk<false>(screen.pixels, line, 0, line.da, colour);
    }
    return;
  }
  // Partly off screen: the widened line is the thin line and its copies one
  // pixel either side across the major axis, each clipped on its own.
  for (int offset = -margin; offset <= margin; ++offset) {
    line.b0 = b0 + offset;
    WalkClipped(screen.pixels, line, colour);
  }
}

}  // namespace

int VerticalRadius(int radius, std::uint16_t xasp, std::uint16_t yasp) {
  if (yasp == 0) return radius;
  return static_cast<int>(RoundedQuotient(static_cast<std::int64_t>(radius) * xasp, yasp));
}

namespace {

// round(scale * sqrt(1 - (offset / extent)^2)), halves away from the centre.
int OutlineOffset(int scale, int offset, int extent) {
  if (extent == 0) return scale;
  double exact = scale *
                 std::sqrt(static_cast<double>(static_cast<std::int64_t>(extent) * extent -
                                               static_cast<std::int64_t>(offset) * offset)) /
                 extent;
  return static_cast<int>(std::lround(exact));
}

void SetMirrored(Framebuffer& screen, int cx, int cy, int dx, int dy, std::uint8_t colour) {
  screen.Set(cx + dx, cy + dy, colour);
  screen.Set(cx - dx, cy + dy, colour);
  screen.Set(cx + dx, cy - dy, colour);
  screen.Set(cx - dx, cy - dy, colour);
}

}  // namespace

void PlotCircle(Framebuffer& screen, int cx, int cy, int radius, int vertical_radius,
                std::uint8_t colour) {
  if (radius < 0 || vertical_radius < 0) return;
  for (int dx = 0; dx <= radius; ++dx)
    SetMirrored(screen, cx, cy, dx, OutlineOffset(vertical_radius, dx, radius), colour);
  for (int dy = 0; dy <= vertical_radius; ++dy)
    SetMirrored(screen, cx, cy, OutlineOffset(radius, dy, vertical_radius), dy, colour);
}

void PlotText(Framebuffer& screen, int x, int y, std::string_view text, std::uint8_t colour,
              int scale) {
  const int width = GlyphWidth * scale;
  for (char ch : text) {
    if (x >= screen.width) return;
    if (x + width > 0) {
      for (int r = 0; r < GlyphHeight; ++r) {
        std::uint8_t bits = GlyphRow(static_cast<unsigned char>(ch), r);
        for (int c = 0; bits != 0; ++c, bits = static_cast<std::uint8_t>(bits << 1)) {
          if ((bits & 0x80) == 0) continue;
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx)
              screen.Set(x + c * scale + dx, y + r * scale + dy, colour);
        }
      }
    }
    x += width;
  }
}

}  // namespace cirvel::graphics::core
