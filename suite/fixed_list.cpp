/*
 * Collects the fixed elements of a permutation and writes them as a line's tail; the full count
 * travels beside the kept few and tells the formatter whether to mark a cut.
 */
#include "suite/fixed_list.h"

#include <algorithm>
#include <cstring>

#include "console/decimal_text.h"

namespace cirvel::suite {

int CountFixed(const std::int16_t* object_at, int n, std::int16_t* first_fixed, int kept) {
  int count = 0;
  for (int i = 1; i <= n; ++i) {
    if (object_at[i] != i) continue;
    if (count < kept) first_fixed[count] = static_cast<std::int16_t>(i);
    ++count;
  }
  return count;
}

FixedList FormatFixedList(const std::int16_t* first_fixed, int count, int listed) {
  FixedList list;
  char* p = list.text;
  const auto text = [&p](std::string_view part) {
    std::memcpy(p, part.data(), part.size());
    p += part.size();
  };
  if (count > 0) {
    text(":  ");
    // The caller must have kept this many entries: with count 5 and listed 3, three are read and
    // ", ... " follows.
    const int shown = std::min({count, listed, FixedList::MostListed});
    for (int i = 0; i < shown; ++i) {
      if (i > 0) text(", ");
      p = console::WriteDecimal(first_fixed[i], p);
    }
  }
  if (count > listed) text(", ... ");
  list.length = static_cast<std::size_t>(p - list.text);
  return list;
}

}  // namespace cirvel::suite
