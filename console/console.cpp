#include "console.h"

#include <cstdio>

#include "ansi.h"

namespace cirvel {

// ---- key queue -------------------------------------------------------------

void KeyQueue::Push(std::uint8_t c, bool scan) {
  if (count_ == Capacity) return;
  std::size_t tail = (head_ + count_) % Capacity;
  chars_[tail] = c;
  scan_[tail] = scan;
  ++count_;
}

void KeyQueue::PushChar(std::uint8_t c) { Push(c, false); }

void KeyQueue::PushExtended(std::uint8_t scan_code) {
  // Both halves or neither: a lone 0 would swallow the next real key.
  if (count_ + 2 > Capacity) return;
  Push(Key::Extended, false);
  Push(scan_code, true);
}

std::uint8_t KeyQueue::Pop() {
  std::uint8_t c = chars_[head_];
  head_ = (head_ + 1) % Capacity;
  --count_;
  return c;
}

bool KeyQueue::NextIsScanCode() const { return count_ > 0 && scan_[head_]; }

bool KeyQueue::NextIsExtended() const {
  return count_ >= 2 && chars_[head_] == Key::Extended && scan_[(head_ + 1) % Capacity];
}

// ---- formatted output ------------------------------------------------------

void Console::WriteNumber(long value) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* start = ansi::FormatDecimal(value, end);
  WriteText(std::string_view(start, static_cast<std::size_t>(end - start)));
}

void Console::WriteReal(double value, int width, int decimals) {
  char text[400];
  int length = std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
  if (length < 0) return;
  if (static_cast<std::size_t>(length) >= sizeof text) length = sizeof text - 1;
  WriteText(std::string_view(text, static_cast<std::size_t>(length)));
}

// ---- line editor -----------------------------------------------------------

std::string Console::ReadLine() {
  constexpr std::size_t MaxLength = 126;
  std::string line;
  Flush();
  // A pause that read only the 0 of an extended key leaves its scan code
  // behind; it is not a typed character.
  while (ScanCodePending()) NextKey();
  for (;;) {
    std::uint8_t c = NextKey();
    if (c == Key::Enter) {
      EndLine();
      return line;
    }
    if (c == Key::Extended) {
      NextKey();
    } else if (c == Key::Backspace) {
      if (!line.empty()) {
        line.pop_back();
        EraseLastChar();
      }
    } else if (c == Key::Esc) {
      while (!line.empty()) {
        line.pop_back();
        EraseLastChar();
      }
    } else if (c >= 32 && c <= 126 && line.size() < MaxLength) {
      line.push_back(static_cast<char>(c));
      WriteChar(static_cast<char>(c));
    }
    Flush();
  }
}

}  // namespace cirvel
