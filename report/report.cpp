/*
 * Turns a finished permutation into text: two lists, the cycles, and a summary of the fixed
 * elements. An elimination must have filled the arrays, which are read from index 1. The summary
 * does not depend on the tables or cycles having been printed, so a caller may leave those out for
 * a large n. It also stores the fixed count in the permutation, and its Esc poll may end the
 * program halfway through the list.
 */
#include "report/report.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/dialogue.h"
#include "console/text_block.h"
#include "josephus/cycle_walk.h"
#include "suite/fixed_list.h"
#include "suite/triple_lead.h"

namespace cirvel::report {

void PrintOrderTables(console::Console& console, const josephus::Problem& problem,
                      const josephus::TextPermutation& permutation) {
  const int n = problem.n;
  console::TextBlock out(console);
  // A list has no line ends inside: the console wraps it over as many rows
  // as it needs.
  out.Text("Execution order, when object i was selected:");
  out.EndLine();
  for (int i = 1; i <= n; ++i) {
    out.Number(permutation.selected_at[i]);
    out.Char(' ');
  }
  out.EndLine();
  out.EndLine();
  out.Text("Order of execution, object # selected on k'th selection:");
  out.EndLine();
  for (int k = 1; k <= n; ++k) {
    out.Number(permutation.object_at[k]);
    out.Char(' ');
  }
  out.EndLine();
  out.EndLine();
}

void PrintCycles(console::Console& console, const josephus::Problem& problem,
                 const josephus::TextPermutation& permutation) {
  console::TextBlock out(console);
  out.Text("The resulting permutation expressed in cyclic notation:");
  out.EndLine();
  josephus::CycleWalk walk(problem.n, permutation.selected_at.data());
  // Elements are numbered from 1, so 0 is free to mark the end of the walk. StartsCycle and
  // EndsCycle are asked about the element just returned, before Next moves on; a cycle of one
  // element gets both brackets, as in (3).
  for (int x = walk.Next(); x != 0; x = walk.Next()) {
    if (walk.StartsCycle()) out.Char('(');
    out.Number(x);
    out.Text(walk.EndsCycle() ? ")" : ", ");
  }
  out.EndLine();
  out.EndLine();
}

void PrintFixedSummary(console::Dialogue& dialogue, const josephus::Problem& problem,
                       josephus::TextPermutation& permutation) {
  const int n = problem.n;
  const std::int16_t* const object_at = permutation.object_at.data();
  console::Console& console = dialogue.console();

  constexpr int ListedInCountLine = 5;
  std::int16_t first_fixed[ListedInCountLine] = {};
  // Counted before anything is printed, because the heading already needs the singular or plural
  // form. The count covers all n elements, while first_fixed receives at most five of them for the
  // last line.
  const int fixed = suite::CountFixed(object_at, n, first_fixed, ListedInCountLine);
  permutation.fixed_count = static_cast<std::int16_t>(fixed);
  // Zero takes the plural: the count line then begins "There are 0 fixed elements".
  const std::string_view suffix = fixed == 1 ? "" : "s";
  const std::string_view verb = fixed == 1 ? "is" : "are";

  console::TextBlock out(console);
  out.Text("The fixed element");
  out.Text(suffix);
  out.Text(" in this Josephus permutation ");
  out.Text(verb);
  out.Text(":");
  out.EndLine();
  // Goes through object_at again, since first_fixed may hold only part of the fixed elements.
  for (int i = 1; i <= n; ++i) {
    if (object_at[i] != i) continue;
    out.Number(i);
    out.Char(' ');
    if (console.KeyWaiting()) {
      // Esc ends the program here, and the element just listed must be on
      // the screen when it does.
      out.Flush();
      dialogue.PollEscape();
    }
  }
  if (fixed == 0) out.Text("None!");
  out.EndLine();
  out.EndLine();

  out.Text(suite::FormatTripleLead(problem, true).View());
  out.Text(":  Object ");
  out.Number(object_at[n]);
  out.Text(" was selected last!");
  out.EndLine();

  out.Text("There ");
  out.Text(verb);
  out.Char(' ');
  out.Number(fixed);
  out.Text(" fixed element");
  out.Text(suffix);
  out.Text(suite::FormatFixedList(first_fixed, fixed, ListedInCountLine).View());
  out.Char('.');
  out.EndLine();
  out.EndLine();
}

}  // namespace cirvel::report
