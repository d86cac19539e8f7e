/*
 * Steps the sweep through its triples and writes its two kinds of line: progress lines, which
 * reuse one row, and record lines, which stay. A record may come from ready facts or from a whole
 * permutation, and both ways end in OfferRecord, which decides whether to print. The best count
 * lives in the caller's SearchState, so the same state has to go through the whole sweep.
 */
#include "search/search.h"

#include <cstring>
#include <string_view>

#include "console/decimal_text.h"
#include "josephus/rotation_table.h"
#include "josephus/triple_order.h"
#include "suite/fixed_list.h"
#include "suite/triple_lead.h"

namespace cirvel::search {

bool StepToNextTriple(josephus::Problem& problem) {
  // A start m of 1 belongs to the first n only.
  return josephus::StepForward(problem, 2, problem.n + 2, LargestSearchN);
}

void WriteProgressLine(console::Console& console, const josephus::Problem& problem) {
  ProgressLine(problem).Write(console, problem.f);
}

ProgressLine::ProgressLine(const josephus::Problem& problem) {
  const suite::TripleLead lead = suite::FormatTripleLead(problem, false);
  // The lead ends in f's digits: all of it but those is the same for every f.
  std::size_t end = lead.length;
  while (end > 0 && lead.text[end - 1] != ' ') --end;
  std::memcpy(text_, lead.text, end);
  lead_ = end;
}

// Overwrites the buffer from lead_ on, so the lead stays intact for the next f. The two blanks
// cover up to two characters left by a longer line, as when f = 1000 is followed by f = 100.
void ProgressLine::Write(console::Console& console, int f) {
  char* end = console::WriteDecimal(f, text_ + lead_);
  *end++ = ' ';
  *end++ = ' ';
  console.WriteAndReturn(std::string_view(text_, static_cast<std::size_t>(end - text_)));
}

// Keeps the record line's limit within what a FixedList can list.
static_assert(ListedFixedLimit <= suite::FixedList::MostListed);

void WriteRecordLine(console::Console& console, const josephus::Problem& problem,
                     const josephus::RecordFacts& facts) {
  console.WriteText(suite::FormatTripleLead(problem, true).View());
  console.WriteText(":  ");
  console.WriteNumber(facts.last_object);
  console.WriteText(" last!  ");
  console.WriteNumber(facts.fixed_count);
  console.WriteText(" fixed");
  console.WriteText(
      suite::FormatFixedList(facts.first_fixed, facts.fixed_count, ListedFixedLimit).View());
  console.WriteChar('.');
  console.EndLine();
}

void OfferRecord(console::Console& console, const josephus::Problem& problem,
                 const josephus::RecordFacts& facts, SearchState& state) {
  state.fixed_count = facts.fixed_count;
  // A tie is printed too: counts of 0, 2, 1, 2 from a fresh state print the first, second and
  // fourth triples.
  if (state.fixed_count < state.best_fixed_count) return;
  state.best_fixed_count = state.fixed_count;
  WriteRecordLine(console, problem, facts);
}

void PrintRecord(console::Console& console, const josephus::Problem& problem,
                 const std::int16_t* object_at, SearchState& state) {
  std::int16_t first_fixed[ListedFixedLimit];
  const int count = suite::CountFixed(object_at, problem.n, first_fixed, ListedFixedLimit);
  josephus::RecordFacts facts;
  facts.fixed_count = static_cast<std::int16_t>(count);
  facts.last_object = object_at[problem.n];
  // Points to the local array, which is enough because OfferRecord writes the line before
  // returning and the state keeps only counts.
  facts.first_fixed = first_fixed;
  OfferRecord(console, problem, facts, state);
}

}  // namespace cirvel::search
