#include "pixel_size_query.h"

#include <string>
#include <string_view>

#include "terminal_answers.h"

namespace cirvel::graph {

namespace {

using Parser = bool (*)(std::string_view, int&, int&);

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

}  // namespace

CellSize CellSizeOf(TerminalAccess& terminal, const TerminalAccess::Size& size) {
  if (size.columns <= 0 || size.rows <= 0) return {};
  int width = 0, height = 0;
  if (Ask(terminal, "\x1b[16t", ParseCellSizeAnswer, width, height)) {
    CellSize cell = Sane(width, height);
    if (cell.Known()) return cell;
  }
  if (Ask(terminal, "\x1b[14t", ParsePixelSizeAnswer, width, height)) {
    CellSize cell = Sane(width / size.columns, height / size.rows);
    if (cell.Known()) return cell;
  }
  return Sane(size.pixel_width / size.columns, size.pixel_height / size.rows);
}

}  // namespace cirvel::graph
