/*
 * Runs the shared Knuth elimination with a callback that reports each selection on the console and
 * gives Esc a chance to stop the run.
 */
#include "report/knuth_elimination.h"

#include <array>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "console/console.h"
#include "console/decimal_text.h"
#include "console/dialogue.h"
#include "josephus/knuth_equation.h"

namespace cirvel::report {

void WriteTraceLine(console::Console& console, int k, int i) {
  constexpr std::string_view Lead = "k, i = ";
  // Large enough for any two ints: 7 characters of lead, twice 11 for a sign and ten digits, and 2
  // blanks make 31.
  char line[40];
  std::memcpy(line, Lead.data(), Lead.size());
  char* p = line + Lead.size();
  for (int value : {k, i}) {
    p = console::WriteDecimal(value, p);
    *p++ = ' ';
  }
  // The blank after i was only a separator.
  --p;
  console.WriteText(std::string_view(line, static_cast<std::size_t>(p - line)));
  console.EndLine();
}

void KnuthEliminate(const josephus::Problem& problem, josephus::TextPermutation& permutation,
                    console::Dialogue& dialogue) {
  console::Console& console = dialogue.console();
  josephus::KnuthEliminate(problem.n, problem.m, problem.f, permutation.object_at.data(),
                           permutation.selected_at.data(), [&](int k, int i) {
                             // The trace line goes out before the poll, so the selection at which
                             // Esc stops the run has already been reported.
                             WriteTraceLine(console, k, i);
                             if (console.KeyWaiting()) dialogue.PollEscape();
                           });
}

}  // namespace cirvel::report
