/*
 * Checks the order in which the sweep walks the triples (n, m, f) and what Search does around each
 * of them. StepToNextTriple is tried alone, on chosen starts and by counting whole values of n.
 * Search then runs with VisitLog in place of an engine, so that visits, polls and progress lines
 * show without an engine's records; the last tests run both engine kinds. Esc ends a sweep by an
 * exception, and the expected lists rest on one poll per triple.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/dialogue.h"
#include "josephus/problem.h"
#include "search/search.h"
#include "tests/search/search_harness.h"
#include "tests/support/scripted_console.h"

namespace cirvel::test {
struct Halted;
}  // namespace cirvel::test

namespace cirvel::search {
namespace {

using test::EngineKind;
using test::ScriptedConsole;

struct Triple {
  int n, m, f;
  bool operator==(const Triple&) const = default;
  friend void PrintTo(const Triple& t, std::ostream* os) {
    *os << "(" << t.n << ", " << t.m << ", " << t.f << ")";
  }
};

Triple Of(const josephus::Problem& p) { return {p.n, p.m, p.f}; }

// An engine that only notes the triples the sweep hands it.
struct VisitLog {
  std::vector<Triple> visited;
  // The sweep calls this before it polls, so the triple during which Esc is seen is still in the
  // log.
  void Prepare(const josephus::Problem& problem) { visited.push_back(Of(problem)); }
  void Record(const josephus::Problem&, SearchState&, console::Console&) {}
};

struct SweepCase {
  const char* name;
  Triple start;
  std::vector<Triple> next;  // the triples that follow `start`, in order
  friend void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }
};

class StepToNextTripleOrder : public ::testing::TestWithParam<SweepCase> {};

TEST_P(StepToNextTripleOrder, VisitsTheTriplesInOrder) {
  const SweepCase& c = GetParam();
  josephus::Problem problem{static_cast<std::int16_t>(c.start.n),
                            static_cast<std::int16_t>(c.start.m),
                            static_cast<std::int16_t>(c.start.f)};
  for (const Triple& expected : c.next) {
    ASSERT_TRUE(StepToNextTriple(problem));
    EXPECT_EQ(Of(problem), expected);
  }
}

// Within one n, f runs from 1 to n for each m, and m from 2 to n + 2; only n = 1 also has m = 1. A
// start outside these ranges is used as it stands and then left: f = 12 with n = 10 goes straight
// to the next m, while m = 50 first finishes its f up to 10 and then moves to n = 11. 32767 is the
// top of a 16-bit integer, so a step can't store a larger value.
INSTANTIATE_TEST_SUITE_P(
    StartValues, StepToNextTripleOrder,
    ::testing::Values(
        SweepCase{"OneOneOne", {1, 1, 1}, {{1, 2, 1}, {1, 3, 1}, {2, 2, 1}, {2, 2, 2}, {2, 3, 1}}},
        SweepCase{"FAboveNIsUsedOnce", {10, 3, 12}, {{10, 4, 1}, {10, 4, 2}}},
        SweepCase{"MAboveNPlusTwoFinishesItsF", {10, 50, 9}, {{10, 50, 10}, {11, 2, 1}}},
        SweepCase{"FOfLargestValue", {10, 3, 32767}, {{10, 4, 1}}},
        SweepCase{"MOfLargestValue", {10, 32767, 9}, {{10, 32767, 10}, {11, 2, 1}}},
        SweepCase{"BothOfLargestValue", {10, 32767, 32767}, {{11, 2, 1}}},
        SweepCase{"MOfOneOnlyForTheFirstN", {3, 1, 3}, {{3, 2, 1}}},
        SweepCase{"LastMOfAnN", {5, 7, 5}, {{6, 2, 1}, {6, 2, 2}}},
        SweepCase{"EndOfAnMWithFOfLargestValue", {9, 11, 32767}, {{10, 2, 1}}}),
    [](const auto& c) { return std::string(c.param.name); });

// 16000 is the last n: the step past its last triple returns false and leaves n at 16001. Starts
// with f or m beyond their ranges must end in the same way, and the step just before the last
// triple must still succeed.
TEST(StepToNextTriple, EndsAfterTheLastTripleOfTheLargestN) {
  for (josephus::Problem problem :
       {josephus::Problem{16000, 16002, 16000}, josephus::Problem{16000, 16002, 32767},
        josephus::Problem{16000, 32767, 32767}}) {
    EXPECT_FALSE(StepToNextTriple(problem));
    EXPECT_EQ(problem.n, 16001);
  }
  josephus::Problem before_last{16000, 16002, 15999};
  EXPECT_TRUE(StepToNextTriple(before_last));
  EXPECT_EQ(Of(before_last), (Triple{16000, 16002, 16000}));
}

// The start (n, 2, 1) counts as the first triple, and the loop ends when a step lands on the next
// n. For n = 2 that gives m = 2, 3, 4 with f = 1, 2 each: 6 = 2 * 3.
TEST(StepToNextTriple, CoversEveryNWithNTimesNPlusOneTriples) {
  for (int n = 1; n <= 60; ++n) {
    josephus::Problem problem{static_cast<std::int16_t>(n), 2, 1};
    long count = 1;
    while (StepToNextTriple(problem) && problem.n == n) ++count;
    EXPECT_EQ(count, long{n} * (n + 1)) << n;
    EXPECT_EQ(Of(problem), (Triple{n + 1, 2, 1}));
  }
}

// The sweep itself, with a log for an engine: it hands over each triple
// once, polls once per triple and ends at the end of the last n.
TEST(Search, PollsOncePerTripleAndStopsAtEsc) {
  ScriptedConsole console;
  // Typed after four polls, seen by the fifth.
  console.ArriveAfterPolls(4, "\x1b");
  // Esc leads to this callback, where HaltProgram throws Halted; that is how the long sweep gets
  // back to the test.
  console::Dialogue dialogue(console, [&console] { console.HaltProgram(0); });
  VisitLog log;
  SearchState state;
  josephus::Problem problem{1, 1, 1};
  EXPECT_THROW(Search(log, problem, state, dialogue), test::Halted);
  EXPECT_EQ(log.visited,
            (std::vector<Triple>{{1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {2, 2, 1}, {2, 2, 2}}));
}

TEST(Search, OtherKeysAreConsumedAndTheSweepGoesOn) {
  ScriptedConsole console;
  console.ArriveAfterPolls(2, "ab");
  console::Dialogue dialogue(console, [&console] { console.HaltProgram(0); });
  VisitLog log;
  SearchState state;
  josephus::Problem problem{16000, 16002, 15996};
  Search(log, problem, state, dialogue);
  EXPECT_EQ(log.visited.size(), 5u);
  EXPECT_EQ(log.visited.back(), (Triple{16000, 16002, 16000}));
  EXPECT_EQ(problem.n, 16001);
  // Both keys must be gone: one left behind would be taken by the next read in place of a fresh
  // key.
  EXPECT_FALSE(console.KeyWaiting());
  console.Script("z");
  EXPECT_EQ(console.NextKey(), console::KeyPress::Char('z'))
      << "the next read waits for a fresh key";
}

TEST(Search, ProgressLineOnlyOnEveryHundredthF) {
  ScriptedConsole console;
  // Six triples finish m = 101 (f = 95 to 100), 100 more make up m = 102, and 101 more n = 101
  // with m = 2. Esc is thus seen by poll 208, at (101, 3, 1), after f = 100 has come by three
  // times.
  console.ArriveAfterPolls(6 + 100 + 101, "\x1b");
  console::Dialogue dialogue(console, [&console] { console.HaltProgram(0); });
  VisitLog log;
  SearchState state;
  josephus::Problem problem{100, 101, 95};
  EXPECT_THROW(Search(log, problem, state, dialogue), test::Halted);
  EXPECT_EQ(console.Transcript(),
            "n = 100,  m = 101,  f = 100  \r"
            "n = 100,  m = 102,  f = 100  \r"
            "n = 101,  m = 2,  f = 100  \r");
  EXPECT_EQ(log.visited.back(), (Triple{101, 3, 1}));

  // Below n = 100 only a start f that is a multiple of 100 shows it.
  ScriptedConsole small;
  small.ArriveAfterPolls(30, "\x1b");
  console::Dialogue small_dialogue(small, [&small] { small.HaltProgram(0); });
  // f = 300 lies above n and is used once, which gives the one progress line; in the 30 triples
  // after it f stays at 5 or below.
  josephus::Problem start{5, 2, 300};
  EXPECT_THROW(Search(log, start, state, small_dialogue), test::Halted);
  EXPECT_EQ(small.Transcript(), "n = 5,  m = 2,  f = 300  \r");
}

class DefaultSearch : public ::testing::TestWithParam<EngineKind> {};

TEST_P(DefaultSearch, FirstRecordsAndTheFirstProgressLine) {
  // Esc during the triple f = 105, before its record.
  test::SearchRun run = test::RunSearch(GetParam(), josephus::Problem{1000, 2, 1}, 105);
  EXPECT_TRUE(run.quit);
  std::vector<int> fs;
  std::vector<int> counts;
  std::size_t at = 0;
  const std::string& t = run.transcript;
  // The progress line ends in a carriage return, not a newline, so in the transcript it is joined
  // to the front of the next record.
  std::size_t progress = t.find("n = 1000,  m = 2,  f = 100  \r");
  ASSERT_NE(progress, std::string::npos);
  std::size_t progress_after_record = 0;
  while (at < t.size()) {
    std::size_t end = t.find('\n', at);
    if (end == std::string::npos) break;
    std::string line = t.substr(at, end - at);
    if (at == progress) line = line.substr(std::string("n = 1000,  m = 2,  f = 100  \r").size());
    ASSERT_EQ(line.rfind("n = 1000,  m = 2,  f = ", 0), 0u) << line;
    // The common prefix is 23 characters long, so f starts at offset 23; stoi stops at the colon
    // behind it.
    fs.push_back(std::stoi(line.substr(23)));
    counts.push_back(std::stoi(line.substr(line.find("last!  ") + 7)));
    if (at == progress) progress_after_record = fs.size();
    at = end + 1;
  }
  EXPECT_EQ(at, t.size()) << "nothing after the last record";
  // A triple is reported when its count equals or exceeds the best so far: the records from f = 1
  // to 13 tie at 1, f = 14 raises the best to 2, f = 41 to 3 and f = 104 to 4.
  EXPECT_EQ(fs, (std::vector<int>{1, 2, 5, 6, 8, 9, 11, 13, 14, 20, 29, 41, 104}));
  EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 4}));
  EXPECT_EQ(progress_after_record, 13u) << "the progress line stands just before f = 104";
  EXPECT_EQ(t.substr(0, t.find('\n') + 1), "n = 1000,  m = 2,  f = 1:  976 last!  1 fixed:  1.\n");
  EXPECT_NE(t.find("n = 1000,  m = 2,  f = 14:  989 last!  2 fixed:  663, 933.\n"),
            std::string::npos);
}

TEST_P(DefaultSearch, SearchFromOneOneOneGoesOnToNTwoAtMTwo) {
  test::SearchRun run = test::RunSearch(GetParam(), josephus::Problem{1, 1, 1}, 5);
  EXPECT_EQ(run.transcript,
            "n = 1,  m = 1,  f = 1:  1 last!  1 fixed:  1.\n"
            "n = 1,  m = 2,  f = 1:  1 last!  1 fixed:  1.\n"
            "n = 1,  m = 3,  f = 1:  1 last!  1 fixed:  1.\n"
            "n = 2,  m = 2,  f = 1:  2 last!  2 fixed:  1, 2.\n");
}

TEST_P(DefaultSearch, LastTriplesEndTheSearch) {
  test::SearchRun run = test::RunSearch(GetParam(), josephus::Problem{16000, 16002, 15999}, 0);
  EXPECT_FALSE(run.quit);
  EXPECT_EQ(run.end.n, 16001);
  EXPECT_EQ(run.transcript.rfind("n = 16000,  m = 16002,  f = 15999:  ", 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, DefaultSearch,
                         ::testing::Values(EngineKind::EachTriple, EngineKind::Rotation),
                         [](const auto& c) { return std::string(test::EngineName(c.param)); });

}  // namespace
}  // namespace cirvel::search
