/*
 * Measures a character cell by trying sources in a fixed order until one gives a sane size. The
 * two public searches differ only in that order, and both return the source with the size, so that
 * CellSizeAgain can later put the same question alone.
 */
#include "pixel_size_query.h"

#include <string>
#include <string_view>

#include "terminal_answers.h"

namespace cirvel::graph {

namespace {

using Parser = bool (*)(std::string_view, int&, int&);

// The parser serves twice: inside Query it only tells whether the bytes so far hold an answer, its
// numbers dropped; afterwards it reads the final text into width and height.
bool Ask(TerminalAccess& terminal, std::string_view request, Parser parse, int& width,
         int& height) {
  std::string answer = terminal.Query(
      request,
      [parse](std::string_view bytes) {
        int w = 0, h = 0;
        return parse(bytes, w, h);
      },
      150);
  return parse(answer, width, height);
}

// A cell of `width` x `height` pixels, or unknown when that is no cell's.
CellSize Sane(int width, int height) {
  if (width <= 0 || height <= 0 || width > MaxCellPixels || height > MaxCellPixels) return {};
  return {width, height};
}

CellSize FromSource(TerminalAccess& terminal, const TerminalAccess::Size& size,
                    CellSizeSource source) {
  // Both counts are divisors below.
  if (size.columns <= 0 || size.rows <= 0) return {};
  int width = 0, height = 0;
  switch (source) {
    case CellSizeSource::CellQuery:
      if (!Ask(terminal, "\x1b[16t", ParseCellSizeAnswer, width, height)) return {};
      return Sane(width, height);
    case CellSizeSource::AreaQuery:
      if (!Ask(terminal, "\x1b[14t", ParsePixelSizeAnswer, width, height)) return {};
      // Integer division drops the remainder: 805 pixels over 80 columns give 10.
      return Sane(width / size.columns, height / size.rows);
    case CellSizeSource::WindowPixels:
      // A terminal that reports 0 pixels gives 0 here, which Sane turns into unknown, so the
      // search moves on.
      return Sane(size.pixel_width / size.columns, size.pixel_height / size.rows);
    case CellSizeSource::Unknown:
      break;
  }
  return {};
}

template <std::size_t Count>
MeasuredCell FirstKnown(TerminalAccess& terminal, const TerminalAccess::Size& size,
                        const CellSizeSource (&order)[Count]) {
  for (CellSizeSource source : order) {
    CellSize cell = FromSource(terminal, size, source);
    if (cell.Known()) return {cell, source};
  }
  return {};
}

}  // namespace

MeasuredCell CellSizeOf(TerminalAccess& terminal, const TerminalAccess::Size& size) {
  static constexpr CellSizeSource Order[] = {CellSizeSource::CellQuery, CellSizeSource::AreaQuery,
                                             CellSizeSource::WindowPixels};
  return FirstKnown(terminal, size, Order);
}

// With the window's pixels first, no query is sent when they already give a sane cell.
MeasuredCell CellShapeOf(TerminalAccess& terminal, const TerminalAccess::Size& size) {
  static constexpr CellSizeSource Order[] = {CellSizeSource::WindowPixels,
                                             CellSizeSource::CellQuery, CellSizeSource::AreaQuery};
  return FirstKnown(terminal, size, Order);
}

// There is no fallback: when this source fails, the size is unknown.
CellSize CellSizeAgain(TerminalAccess& terminal, const TerminalAccess::Size& size,
                       CellSizeSource source) {
  return FromSource(terminal, size, source);
}

}  // namespace cirvel::graph
