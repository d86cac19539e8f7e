// The fixed elements the report's count line and the search's record line
// list after their count: ":  1, 2, 3", cut after the first few with
// ", ... ". Formatted into the caller's memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cirvel::suite {

// Counts the fixed elements of object_at[1..n] and keeps the first `kept` of
// them, in increasing order, in first_fixed[0..kept - 1]. Returns the count.
int CountFixed(const std::int16_t* object_at, int n, std::int16_t* first_fixed, int kept);

struct FixedList {
  // The longest list a line shows: the search's hundred.
  static constexpr int MostListed = 100;
  // ":  ", each number of up to six characters behind its ", ", ", ... ".
  char text[3 + MostListed * 8 + 6];
  std::size_t length = 0;
  std::string_view View() const { return {text, length}; }
};

// ":  " and the first min(count, listed) of `first_fixed` separated by
// ", ", then ", ... " when count passes `listed`; empty when count is 0.
// `listed` is at most FixedList::MostListed.
FixedList FormatFixedList(const std::int16_t* first_fixed, int count, int listed);

}  // namespace cirvel::suite
