#include "graphics/terminal/answers.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace cirvel::graphics::terminal {

namespace {

constexpr int NotANumber = -1;

// The parameters of a control sequence, "ESC [ ? p1 ; p2 ... final", by
// their position: a parameter that is not a plain number, empty or garbled
// on its way, is NotANumber and leaves the others where they stand.
std::vector<int> Parameters(std::string_view answer, std::string_view introducer, char final) {
  std::vector<int> numbers;
  std::size_t start = answer.find(introducer);
  if (start == std::string_view::npos) return numbers;
  std::size_t end = answer.find(final, start + introducer.size());
  if (end == std::string_view::npos) return numbers;
  int value = 0;
  bool digits = false, garbled = false;
  for (std::size_t i = start + introducer.size(); i <= end; ++i) {
    char c = answer[i];
    if (c == ';' || i == end) {
      numbers.push_back(digits && !garbled ? value : NotANumber);
      value = 0;
      digits = garbled = false;
    } else if (c >= '0' && c <= '9') {
      value = std::min(value * 10 + (c - '0'), 1 << 20);
      digits = true;
    } else {
      garbled = true;
    }
  }
  return numbers;
}

}  // namespace

bool EndsSequence(std::string_view bytes, std::string_view introducer, char final) {
  std::size_t start = bytes.find(introducer);
  return start != std::string_view::npos &&
         bytes.find(final, start + introducer.size()) != std::string_view::npos;
}

bool AttributesListSixel(std::string_view answer) {
  std::vector<int> numbers = Parameters(answer, "\x1b[?", 'c');
  // The first number is the terminal's class, the others its features.
  return numbers.size() > 1 && std::find(numbers.begin() + 1, numbers.end(), 4) != numbers.end();
}

namespace {

bool ParseSizeAnswer(std::string_view answer, std::string_view introducer, int& width,
                     int& height) {
  std::vector<int> numbers = Parameters(answer, introducer, 't');
  if (numbers.size() != 2 || numbers[0] <= 0 || numbers[1] <= 0) return false;
  height = numbers[0];
  width = numbers[1];
  return true;
}

}  // namespace

bool ParsePixelSizeAnswer(std::string_view answer, int& width, int& height) {
  return ParseSizeAnswer(answer, "\x1b[4;", width, height);
}

bool ParseCellSizeAnswer(std::string_view answer, int& width, int& height) {
  return ParseSizeAnswer(answer, "\x1b[6;", width, height);
}

bool ParseSixelLimitAnswer(std::string_view answer, int& width, int& height) {
  std::vector<int> numbers = Parameters(answer, "\x1b[?2;", 'S');
  if (numbers.size() != 3 || numbers[0] != 0 || numbers[1] <= 0 || numbers[2] <= 0) return false;
  width = numbers[1];
  height = numbers[2];
  return true;
}

}  // namespace cirvel::graphics::terminal
