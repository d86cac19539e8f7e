// Cirvel3's sweep over parameter triples: the order of the triples, the
// record and progress lines, and the loop that runs one engine over them.
//
// An engine prepares each triple (Prepare) and hands its fixed elements
// to the record printer (Record). The program's engine (search_rotation.h)
// eliminates once per (n, m) and finds every f's fixed elements by turning
// that order round the circle, without computing f's own permutation; the
// tests check it against a reference that eliminates every triple.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/console.h"
#include "console/dialogue.h"
#include "josephus/problem.h"

namespace cirvel::josephus {
struct RecordFacts;
}  // namespace cirvel::josephus

namespace cirvel::search {

// The sweep stops before n would pass the text programs' capacity.
constexpr std::int16_t LargestSearchN = josephus::TextPermutation::N;
// A record line lists at most this many fixed elements.
constexpr int ListedFixedLimit = 100;
// Every f that is a multiple of this shows the progress line.
constexpr int ProgressInterval = 100;

struct SearchState {
  std::int16_t fixed_count = 0;       // of the current triple
  std::int16_t best_fixed_count = 0;  // the largest fixed_count since the search started
};

// Moves to the triple after `triple`: f fastest over 1..n, then m over
// 2..n + 2, then n up to 16000. Returns false when `triple` was the last one
// (n is then 16001). The stepped values are compared before they are
// stored, so a start value of 32767 never wraps.
bool StepToNextTriple(josephus::Problem& problem);

// "n = 1000,  m = 2,  f = 100  ", then back to column 1 of the same row.
void WriteProgressLine(console::Console& console, const josephus::Problem& problem);

// The progress lines of one (n, m): its lead up to "f = " formatted once,
// then only f, and each line written as one text.
class ProgressLine {
 public:
  explicit ProgressLine(const josephus::Problem& problem);
  // The line of (n, m, f), as WriteProgressLine writes it.
  void Write(console::Console& console, int f);

 private:
  char text_[64];
  std::size_t lead_ = 0;  // "n = 1000,  m = 2,  f = "
};

// "n = 10,  m = 3,  f = 12 => 2:  3 last!  2 fixed:  7, 9." and a line end.
void WriteRecordLine(console::Console& console, const josephus::Problem& problem,
                     const josephus::RecordFacts& facts);

// Stores the triple's fixed_count; when it reaches the best so far, raises
// the best and writes the record line.
void OfferRecord(console::Console& console, const josephus::Problem& problem,
                 const josephus::RecordFacts& facts, SearchState& state);

// The record printer over a whole permutation: counts and lists the fixed
// elements of object_at[1..n] and offers the record.
void PrintRecord(console::Console& console, const josephus::Problem& problem,
                 const std::int16_t* object_at, SearchState& state);

// One triple of the sweep: its permutation, the progress line on every
// hundredth f, the Esc poll, the record.
template <class Engine>
void SearchTriple(Engine& engine, const josephus::Problem& problem, SearchState& state,
                  console::Dialogue& dialogue) {
  console::Console& console = dialogue.console();
  engine.Prepare(problem);
  if (problem.f % ProgressInterval == 0) WriteProgressLine(console, problem);
  if (console.KeyWaiting()) dialogue.PollEscape();
  engine.Record(problem, state, console);
}

// The sweep from `triple` to the end, or until Esc ends the program.
// `triple` is left where the sweep ended.
template <class Engine>
void Search(Engine& engine, josephus::Problem& problem, SearchState& state,
            console::Dialogue& dialogue) {
  do {
    SearchTriple(engine, problem, state, dialogue);
  } while (StepToNextTriple(problem));
}

}  // namespace cirvel::search
