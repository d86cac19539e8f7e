// What the cursor's line holds, as written since it began, for a screen
// that lost it to show it again: the shell writes over the text while a job
// is away and leaves the cursor on a fresh line, where a prompt and what
// was typed at it belong. Kept: the line's bytes, where the cursor stands in
// them, and whether they are known (a cursor move elsewhere makes them not).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cirvel::vt {

class CursorLine {
 public:
  // A line begins: a line end, a cleared screen.
  void Start() {
    text_.clear();
    at_ = 0;
    known_ = true;
  }
  // Text written at the cursor; `plain`: printable ASCII, that a line
  // return or end cannot be inside of.
  void Record(std::string_view text, bool plain);
  // The cursor back at the line's start.
  void Return() { at_ = 0; }
  // The cursor went where the line's bytes no longer tell the screen.
  void Forget() { known_ = false; }
  // The character before the cursor erased.
  void EraseLast() {
    if (at_ > 0) text_.resize(--at_);
  }
  // The bytes that write the line again from the start of the cursor's row
  // and put the cursor back where it stood, on rows `columns` wide; empty
  // when nothing known is to be shown.
  std::string ShowAgain(int columns) const;

 private:
  std::string text_;
  std::size_t at_ = 0;
  bool known_ = true;
};

}  // namespace cirvel::vt
