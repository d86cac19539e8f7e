/*
 * Checks the text of record and progress lines down to the character, and how the best count
 * decides whether a record is printed. The parameterized cases send a triple through either
 * engine's path with a new SearchState and expect one and the same line. The PrintRecord tests
 * pass hand-made selection orders instead, so that ties, lower counts and higher counts can be set
 * up directly.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <tuple>

#include "josephus/linked_circle.h"
#include "josephus/problem.h"
#include "josephus/rotation_table.h"
#include "search/search.h"
#include "tests/search/search_harness.h"
#include "tests/support/scripted_console.h"

namespace cirvel::search {
namespace {

using test::EngineKind;
using test::ScriptedConsole;

// The record line one engine prints for a triple at the start of a search.
std::string RecordLine(EngineKind kind, josephus::Problem problem) {
  // Both buffers are shared by all cases; each call refills the one it uses before reading it.
  static josephus::TextPermutation permutation;
  static josephus::RotationTable table;
  ScriptedConsole console;
  SearchState state;
  if (kind == EngineKind::EachTriple) {
    josephus::Eliminate(problem.n, problem.m, problem.f, permutation.object_at.data(),
                        permutation.selected_at.data());
    PrintRecord(console, problem, permutation.object_at.data(), state);
  } else {
    // The table depends on n and m only; f comes in afterwards, through RotatedFacts, without
    // another elimination.
    josephus::BuildRotationTable(table, problem.n, problem.m);
    OfferRecord(console, problem, josephus::RotatedFacts(table, problem.f), state);
  }
  // The first record of a search sets the best to its own count, even when that is 0.
  EXPECT_EQ(state.best_fixed_count, state.fixed_count);
  return console.Transcript();
}

// Gives the list as a record prints it, 3 becoming 1, 2, 3; the caller adds the full stop or the
// dots.
std::string NumbersUpTo(int last) {
  std::string list;
  for (int i = 1; i <= last; ++i) list += (i > 1 ? ", " : "") + std::to_string(i);
  return list;
}

struct RecordCase {
  josephus::Problem problem;
  std::string line;
  // GoogleTest finds this by argument-dependent lookup and shows a failing case as its triple.
  friend void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << "(" << c.problem.n << ", " << c.problem.m << ", " << c.problem.f << ")";
  }
};

class RecordLines : public ::testing::TestWithParam<std::tuple<EngineKind, RecordCase>> {};

TEST_P(RecordLines, MatchTheExpectedText) {
  auto [kind, c] = GetParam();
  EXPECT_EQ(RecordLine(kind, c.problem), c.line + "\n");
}

// Combine pairs both engines with each of the nine cases, 18 tests in all. The first two show the
// rotation: raising f from 1 to 14 moves the last object by 13, from 976 to 989. An f above n is
// shown with its place in the circle, as 12 => 2 for n = 10.
INSTANTIATE_TEST_SUITE_P(
    Examples, RecordLines,
    ::testing::Combine(
        ::testing::Values(EngineKind::EachTriple, EngineKind::Rotation),
        ::testing::Values(
            RecordCase{{1000, 2, 1}, "n = 1000,  m = 2,  f = 1:  976 last!  1 fixed:  1."},
            RecordCase{{1000, 2, 14}, "n = 1000,  m = 2,  f = 14:  989 last!  2 fixed:  663, 933."},
            RecordCase{{10, 3, 12}, "n = 10,  m = 3,  f = 12 => 2:  3 last!  2 fixed:  7, 9."},
            RecordCase{{7, 3, 9}, "n = 7,  m = 3,  f = 9 => 2:  3 last!  0 fixed."},
            RecordCase{{2, 2, 1}, "n = 2,  m = 2,  f = 1:  2 last!  2 fixed:  1, 2."},
            RecordCase{{1, 32767, 32767},
                       "n = 1,  m = 32767,  f = 32767 => 1:  1 last!  1 fixed:  1."},
            // m = 1 with f = 1 is the identity: 100 fixed are all listed,
            // more are cut at the hundredth with three dots.
            RecordCase{
                {100, 1, 1},
                "n = 100,  m = 1,  f = 1:  100 last!  100 fixed:  " + NumbersUpTo(100) + "."},
            RecordCase{
                {150, 1, 1},
                "n = 150,  m = 1,  f = 1:  150 last!  150 fixed:  " + NumbersUpTo(100) + ", ... ."},
            RecordCase{{101, 1, 102},
                       "n = 101,  m = 1,  f = 102 => 1:  101 last!  101 fixed:  " +
                           NumbersUpTo(100) + ", ... ."})),
    [](const auto& c) {
      // Test names must be unique and hold only letters, digits and underscores, as in
      // EachTriple_n10_m3_f12; listing a triple twice would clash.
      const josephus::Problem& p = std::get<1>(c.param).problem;
      return std::string(test::EngineName(std::get<0>(c.param))) + "_n" + std::to_string(p.n) +
             "_m" + std::to_string(p.m) + "_f" + std::to_string(p.f);
    });

TEST(PrintRecord, PrintsTiesAndRaisesTheBestButStaysSilentBelowIt) {
  // object_at of n = 6 with fixed elements 2 and 5, and of one with only 3.
  std::int16_t two_fixed[] = {0, 3, 2, 1, 6, 5, 4};
  // Entry i is the object selected i-th, so an object is fixed where entry and index agree, and
  // the final entry is the last one selected. Index 0 agrees too but must not be counted.
  std::int16_t one_fixed[] = {0, 2, 1, 3, 5, 6, 4};
  std::int16_t four_fixed[] = {0, 1, 2, 3, 4, 6, 5};
  josephus::Problem problem{6, 4, 2};
  ScriptedConsole console;
  SearchState state;
  state.best_fixed_count = 2;

  PrintRecord(console, problem, two_fixed, state);
  EXPECT_EQ(console.Transcript(), "n = 6,  m = 4,  f = 2:  4 last!  2 fixed:  2, 5.\n");
  EXPECT_EQ(state.best_fixed_count, 2);

  console.ClearTranscript();
  // One fixed is below the best of 2: nothing is written and the best stays, yet fixed_count still
  // takes the new count.
  PrintRecord(console, problem, one_fixed, state);
  EXPECT_EQ(console.Transcript(), "");
  EXPECT_EQ(state.fixed_count, 1);
  EXPECT_EQ(state.best_fixed_count, 2);

  PrintRecord(console, problem, four_fixed, state);
  EXPECT_EQ(console.Transcript(), "n = 6,  m = 4,  f = 2:  5 last!  4 fixed:  1, 2, 3, 4.\n");
  EXPECT_EQ(state.fixed_count, 4);
  EXPECT_EQ(state.best_fixed_count, 4);
}

TEST(PrintRecord, FirstTripleOfASearchIsPrintedEvenWithoutFixedElements) {
  std::int16_t none_fixed[] = {0, 2, 3, 1};
  ScriptedConsole console;
  SearchState state;
  PrintRecord(console, josephus::Problem{3, 2, 2}, none_fixed, state);
  EXPECT_EQ(console.Transcript(), "n = 3,  m = 2,  f = 2:  1 last!  0 fixed.\n");
  // With the best now at 0, another triple without fixed elements would be a tie and be printed as
  // well.
  EXPECT_EQ(state.best_fixed_count, 0);
}

TEST(ProgressLine, RepeatsTheTripleAndReturnsToColumnOne) {
  ScriptedConsole console;
  WriteProgressLine(console, josephus::Problem{1000, 2, 100});
  EXPECT_EQ(console.Transcript(), "n = 1000,  m = 2,  f = 100  \r");
  // The line ends in a carriage return without a line feed, so the cursor keeps its row and the
  // next text overwrites it.
  EXPECT_EQ(console.CursorRow(), 1);
}

// One (n, m)'s lead serves every f of it, whatever f's digits were before.
TEST(ProgressLine, OneLeadServesEveryF) {
  ScriptedConsole console;
  ProgressLine progress(josephus::Problem{16000, 16002, 1});
  // f grows from three digits to five and drops back to three, so digits left over from 15900
  // would show up after 200. The f = 1 given to the constructor appears in no line.
  for (int f : {100, 9900, 10000, 15900, 200}) progress.Write(console, f);
  EXPECT_EQ(console.Transcript(),
            "n = 16000,  m = 16002,  f = 100  \r"
            "n = 16000,  m = 16002,  f = 9900  \r"
            "n = 16000,  m = 16002,  f = 10000  \r"
            "n = 16000,  m = 16002,  f = 15900  \r"
            "n = 16000,  m = 16002,  f = 200  \r");
}

}  // namespace
}  // namespace cirvel::search
