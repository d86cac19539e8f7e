#include "graphics/terminal/pixel_size_query.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "graphics/terminal/answers.h"

namespace cirvel::graphics::terminal {

namespace {

using Parser = bool (*)(std::string_view, int&, int&);

// How long a terminal may take to answer: a slow link or a terminal
// multiplexer in between; a terminal that answers at all answers the
// device attributes, which end the wait at once.
constexpr int AnswerWaitMs = 1000;

enum class Told { Size, NotThat, Nothing };

// Each query is followed by the device-attributes query, which every
// terminal answers, and answers in order: its answer alone says at once
// that the first query got none.
Told Ask(console::TerminalAccess& terminal, std::string_view request, Parser parse, int& width,
         int& height) {
  std::string both(request);
  both += "\x1b[c";
  const std::string answer = terminal.Query(
      both, [](std::string_view bytes) { return EndsSequence(bytes, "\x1b[?", 'c'); },
      AnswerWaitMs);
  if (answer.empty()) return Told::Nothing;
  return parse(answer, width, height) ? Told::Size : Told::NotThat;
}

// A cell of `width` x `height` pixels, or unknown when that is no cell's.
CellSize Sane(int width, int height) {
  if (width <= 0 || height <= 0 || width > MaxCellPixels || height > MaxCellPixels) return {};
  return {width, height};
}

// The cell's size from `source`; `silent` is set when the terminal did
// not answer at all, so that it is not asked again.
CellSize FromSource(console::TerminalAccess& terminal, const console::TerminalAccess::Size& size,
                    CellSizeSource source, bool& silent) {
  if (size.columns <= 0 || size.rows <= 0) return {};
  int width = 0, height = 0;
  Told told = Told::NotThat;
  switch (source) {
    case CellSizeSource::CellQuery:
      told = Ask(terminal, "\x1b[16t", ParseCellSizeAnswer, width, height);
      break;
    case CellSizeSource::AreaQuery:
      told = Ask(terminal, "\x1b[14t", ParsePixelSizeAnswer, width, height);
      width = size.columns > 0 ? width / size.columns : 0;
      height = size.rows > 0 ? height / size.rows : 0;
      break;
    case CellSizeSource::WindowPixels:
      return Sane(size.pixel_width / size.columns, size.pixel_height / size.rows);
    case CellSizeSource::Unknown: return {};
  }
  silent = told == Told::Nothing;
  return told == Told::Size ? Sane(width, height) : CellSize{};
}

template <std::size_t Count>
MeasuredCell FirstKnown(console::TerminalAccess& terminal,
                        const console::TerminalAccess::Size& size,
                        const CellSizeSource (&order)[Count]) {
  bool silent = false;
  for (CellSizeSource source : order) {
    const bool query = source != CellSizeSource::WindowPixels;
    if (query && silent) continue;
    CellSize cell = FromSource(terminal, size, source, silent);
    if (cell.Known()) return {cell, source};
  }
  return {};
}

}  // namespace

MeasuredCell CellSizeOf(console::TerminalAccess& terminal,
                        const console::TerminalAccess::Size& size) {
  static constexpr CellSizeSource Order[] = {CellSizeSource::CellQuery, CellSizeSource::AreaQuery,
                                             CellSizeSource::WindowPixels};
  return FirstKnown(terminal, size, Order);
}

MeasuredCell CellShapeOf(console::TerminalAccess& terminal,
                         const console::TerminalAccess::Size& size) {
  static constexpr CellSizeSource Order[] = {CellSizeSource::WindowPixels,
                                             CellSizeSource::CellQuery, CellSizeSource::AreaQuery};
  return FirstKnown(terminal, size, Order);
}

ImageLimit SixelLimitOf(console::TerminalAccess& terminal) {
  int width = 0, height = 0;
  if (Ask(terminal, "\x1b[?2;4;0S", ParseSixelLimitAnswer, width, height) != Told::Size) return {};
  return {width, height};
}

CellSize CellSizeAgain(console::TerminalAccess& terminal, const console::TerminalAccess::Size& size,
                       CellSizeSource source) {
  bool silent = false;
  return FromSource(terminal, size, source, silent);
}

}  // namespace cirvel::graphics::terminal
