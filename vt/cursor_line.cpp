#include "vt/cursor_line.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "console/decimal_text.h"

namespace cirvel::vt {

void CursorLine::Record(std::string_view text, bool plain) {
  // A line longer than any row is not worth the keeping.
  constexpr std::size_t MostKept = 4096;
  if (!known_) return;
  if (plain) {
    text_.replace(at_, text.size(), text);
    at_ += text.size();
  } else {
    for (char c : text) {
      if (c == '\n') {
        text_.clear();
        at_ = 0;
      } else if (c == '\r') {
        at_ = 0;
      } else if (at_ < text_.size()) {
        text_[at_++] = c;
      } else {
        text_.push_back(c);
        ++at_;
      }
    }
  }
  if (text_.size() > MostKept) known_ = false;
}

std::string CursorLine::ShowAgain(int columns) const {
  if (!known_ || text_.empty()) return {};
  std::string again = "\r";
  again += text_;
  // Erasing in a full row's last column would take its last character.
  if (text_.size() % static_cast<std::size_t>(columns) != 0) again += "\x1b[K";
  if (at_ < text_.size()) {
    again += '\r';
    if (at_ > 0) {
      again += "\x1b[";
      console::AppendDecimal(again, static_cast<long>(at_));
      again += 'C';
    }
  }
  return again;
}

}  // namespace cirvel::vt
