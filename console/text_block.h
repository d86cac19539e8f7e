// Text gathered into blocks before it goes to the console, so that a list
// of thousands of numbers costs a handful of console writes, not one per
// number. Line ends still go through Console::EndLine, which knows how the
// device ends a line.
#pragma once

#include <cstring>
#include <string_view>

#include "console/console.h"
#include "console/decimal_text.h"

namespace cirvel::console {

class TextBlock {
 public:
  static constexpr std::size_t Capacity = 4096;

  explicit TextBlock(Console& console) : console_(console) {}
  // What is still gathered reaches the console too.
  ~TextBlock() { Flush(); }
  TextBlock(const TextBlock&) = delete;
  TextBlock& operator=(const TextBlock&) = delete;

  void Text(std::string_view text) {
    if (text.size() > Capacity - used_) {
      Flush();
      if (text.size() > Capacity) {
        console_.WriteText(text);
        return;
      }
    }
    std::memcpy(buffer_ + used_, text.data(), text.size());
    used_ += text.size();
  }
  void Char(char c) {
    if (used_ == Capacity) Flush();
    buffer_[used_++] = c;
  }
  void Number(long value) {
    char digits[24];
    char* end = digits + sizeof digits;
    char* start = FormatDecimal(value, end);
    Text(std::string_view(start, static_cast<std::size_t>(end - start)));
  }
  void EndLine() {
    Flush();
    console_.EndLine();
  }
  // Hands everything gathered so far to the console.
  void Flush() {
    if (used_ == 0) return;
    console_.WriteText(std::string_view(buffer_, used_));
    used_ = 0;
  }

 private:
  Console& console_;
  std::size_t used_ = 0;
  char buffer_[Capacity];
};

}  // namespace cirvel::console
