#include "knuth_elimination.h"

#include <cstring>
#include <string_view>

#include "text_block.h"

namespace cirvel {

void WriteTraceLine(Console& console, int k, int i) {
  constexpr std::string_view Lead = "k, i = ";
  char line[40];
  std::memcpy(line, Lead.data(), Lead.size());
  char* p = line + Lead.size();
  char digits[12];
  char* const digits_end = digits + sizeof digits;
  for (int value : {k, i}) {
    const char* start = FormatDecimal(value, digits_end);
    const auto length = static_cast<std::size_t>(digits_end - start);
    std::memcpy(p, start, length);
    p += length;
    *p++ = ' ';
  }
  // The blank after i was only a separator.
  --p;
  console.WriteText(std::string_view(line, static_cast<std::size_t>(p - line)));
  console.EndLine();
}

void KnuthEliminate(const Problem& problem, TextPermutation& permutation, Dialogue& dialogue) {
  Console& console = dialogue.console();
  KnuthEliminate(problem.n, problem.m, problem.f, permutation.ObjectAt.data(),
                 permutation.SelectedAt.data(), [&](int k, int i) {
                   WriteTraceLine(console, k, i);
                   if (console.KeyWaiting()) dialogue.PollEscape();
                 });
}

}  // namespace cirvel
