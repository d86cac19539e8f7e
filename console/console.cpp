/*
 * Keeps waiting keys in a ring buffer and builds number output and line editing on the virtual
 * calls each console supplies, with ReadLine changing its string and the screen together.
 */
#include "console/console.h"

#include <cstdio>

#include "console/decimal_text.h"

namespace cirvel::console {

// ---- key queue -------------------------------------------------------------

void KeyQueue::Push(KeyPress key) {
  if (count_ == Capacity) return;
  // The ring wraps: with head_ 4095 and count_ 2 the key lands in slot (4095 + 2) % 4096 = 1.
  keys_[(head_ + count_) % Capacity] = key;
  ++count_;
}

KeyPress KeyQueue::Pop() {
  KeyPress key = keys_[head_];
  head_ = (head_ + 1) % Capacity;
  --count_;
  return key;
}

// ---- formatted output ------------------------------------------------------

void Console::WriteNumber(long value) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* start = FormatDecimal(value, end);
  WriteText(std::string_view(start, static_cast<std::size_t>(end - start)));
}

void Console::WriteReal(double value, int width, int decimals) {
  char text[400];
  int length = std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
  if (length < 0) return;
  // snprintf returns the length the whole text needs, so a cut text reports 400 or more, though
  // only 399 characters precede the closing zero.
  if (static_cast<std::size_t>(length) >= sizeof text) length = sizeof text - 1;
  WriteText(std::string_view(text, static_cast<std::size_t>(length)));
}

// ---- line editor -----------------------------------------------------------

std::string Console::ReadLine() {
  constexpr std::size_t MaxLength = 126;
  std::string line;
  Flush();
  for (;;) {
    KeyPress key = NextKey();
    if (key == Key::Enter) {
      EndLine();
      return line;
    }
    // An extended key's code can equal a character's: Up is 72, and so is 'H', hence the
    // extended() test below.
    const std::uint8_t c = key.code();
    if (key == Key::Backspace) {
      if (!line.empty()) {
        line.pop_back();
        EraseLastChar();
      }
    } else if (key == Key::Esc) {
      while (!line.empty()) {
        line.pop_back();
        EraseLastChar();
      }
    } else if (!key.extended() && c >= 32 && c <= 126 && line.size() < MaxLength) {
      line.push_back(static_cast<char>(c));
      WriteChar(static_cast<char>(c));
    }
    Flush();
  }
}

}  // namespace cirvel::console
