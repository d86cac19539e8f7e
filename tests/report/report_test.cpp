/*
 * Checks the text that the order tables, the cyclic notation and the closing summary write for
 * Josephus permutations, mostly against exact transcripts. A fixture runs the elimination for n, m
 * and f into one shared permutation, and the printers then read it and write to a scripted console
 * that records the text and feeds in keys. The tables and cycles write straight to the console,
 * while the summary goes through a dialogue, which is where Esc can end the listing. Each test has
 * to eliminate before it prints. Other tests check that the cycles leave the permutation as it
 * was, how keys are taken during the listing, and how many writes a very long report needs.
 */
#include "report/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/dialogue.h"
#include "josephus/linked_circle.h"
#include "tests/report/ten_two_one_report.h"
#include "tests/support/scripted_console.h"

namespace cirvel::report {
namespace {

using test::ScriptedConsole;

// Thrown by the dialogue's quit callback in place of ending the program, so that a test can expect
// the quit and still look at the transcript afterwards.
struct Quitted {};

class ReportTest : public ::testing::Test {
 protected:
  // Fills both arrays for one triple and keeps the same triple in problem, so the printers
  // describe the permutation they are given. It leaves fixed_count alone; PrintFixedSummary sets
  // that.
  void EliminateFor(int n, int m, int f) {
    // The casts are needed because braces refuse an int variable narrowed to 16 bits. Arguments
    // must therefore stay within 32767. f is stored unreduced, since the summary prints both
    // forms, as in "f = 9 => 2".
    problem = josephus::Problem{static_cast<std::int16_t>(n), static_cast<std::int16_t>(m),
                                static_cast<std::int16_t>(f)};
    josephus::Eliminate(n, m, f, permutation.object_at.data(), permutation.selected_at.data());
  }
  // The expected texts of the detailed cases depend on this order: tables, cycles, then summary.
  void PrintDetailedReport() {
    PrintOrderTables(console, problem, permutation);
    PrintCycles(console, problem, permutation);
    PrintFixedSummary(dialogue, problem, permutation);
  }

  ScriptedConsole console;
  // Declared after console because members are initialised in declaration order and the dialogue
  // is built on that console. Text from the dialogue and text written directly thus end up in one
  // transcript.
  console::Dialogue dialogue{console, [] { throw Quitted{}; }};
  josephus::Problem problem;
  josephus::TextPermutation permutation;
};

struct ReportCase {
  // Becomes part of the test's name through CaseName, so it must be unique within its suite and a
  // plain identifier, without spaces or punctuation.
  const char* name;
  int n, m, f;
  // The whole expected transcript, compared character for character, including the space after the
  // last number of a list and the closing empty line.
  std::string text;
};

// GoogleTest finds this overload by argument lookup and shows the short name for a failing
// parameter instead of a dump of the struct.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }
std::string CaseName(const ::testing::TestParamInfo<ReportCase>& c) { return c.param.name; }

class DetailedReport : public ReportTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(DetailedReport, WritesTablesCyclesAndSummary) {
  const ReportCase& c = GetParam();
  EliminateFor(c.n, c.m, c.f);
  PrintDetailedReport();
  EXPECT_EQ(console.Transcript(), c.text);
}

// Worked example for n = 5, m = 2, f = 1: the objects go in the order 1 3 5 4 2, which is the
// second table. The first table is its inverse: object 2 goes fifth, object 3 second, object 5
// third. Following it from 2 gives 2 -> 5 -> 3 -> 2, printed as (5, 3, 2), while 1 and 4 map to
// themselves and are the fixed elements.
INSTANTIATE_TEST_SUITE_P(
    Triples, DetailedReport,
    ::testing::Values(ReportCase{"TenTwoOne", 10, 2, 1, test::TenTwoOneReport},
                      ReportCase{"OneObjectWithFBeyondN", 1, 5, 3,
                                 "Execution order, when object i was selected:\n"
                                 "1 \n"
                                 "\n"
                                 "Order of execution, object # selected on k'th selection:\n"
                                 "1 \n"
                                 "\n"
                                 "The resulting permutation expressed in cyclic notation:\n"
                                 "(1)\n"
                                 "\n"
                                 "The fixed element in this Josephus permutation is:\n"
                                 "1 \n"
                                 "\n"
                                 "n = 1,  m = 5,  f = 3 => 1:  Object 1 was selected last!\n"
                                 "There is 1 fixed element:  1.\n"
                                 "\n"},
                      ReportCase{"TwoFixedElements", 5, 2, 1,
                                 "Execution order, when object i was selected:\n"
                                 "1 5 2 4 3 \n"
                                 "\n"
                                 "Order of execution, object # selected on k'th selection:\n"
                                 "1 3 5 4 2 \n"
                                 "\n"
                                 "The resulting permutation expressed in cyclic notation:\n"
                                 "(1)(5, 3, 2)(4)\n"
                                 "\n"
                                 "The fixed elements in this Josephus permutation are:\n"
                                 "1 4 \n"
                                 "\n"
                                 "n = 5,  m = 2,  f = 1:  Object 2 was selected last!\n"
                                 "There are 2 fixed elements:  1, 4.\n"
                                 "\n"},
                      ReportCase{"NoFixedElement", 7, 3, 9,
                                 "Execution order, when object i was selected:\n"
                                 "3 1 7 5 2 4 6 \n"
                                 "\n"
                                 "Order of execution, object # selected on k'th selection:\n"
                                 "2 5 1 6 4 7 3 \n"
                                 "\n"
                                 "The resulting permutation expressed in cyclic notation:\n"
                                 "(1, 3, 7, 6, 4, 5, 2)\n"
                                 "\n"
                                 "The fixed elements in this Josephus permutation are:\n"
                                 "None!\n"
                                 "\n"
                                 "n = 7,  m = 3,  f = 9 => 2:  Object 3 was selected last!\n"
                                 "There are 0 fixed elements.\n"
                                 "\n"},
                      ReportCase{"Identity", 7, 1, 1,
                                 "Execution order, when object i was selected:\n"
                                 "1 2 3 4 5 6 7 \n"
                                 "\n"
                                 "Order of execution, object # selected on k'th selection:\n"
                                 "1 2 3 4 5 6 7 \n"
                                 "\n"
                                 "The resulting permutation expressed in cyclic notation:\n"
                                 "(1)(2)(3)(4)(5)(6)(7)\n"
                                 "\n"
                                 "The fixed elements in this Josephus permutation are:\n"
                                 "1 2 3 4 5 6 7 \n"
                                 "\n"
                                 "n = 7,  m = 1,  f = 1:  Object 7 was selected last!\n"
                                 "There are 7 fixed elements:  1, 2, 3, 4, 5, ... .\n"
                                 "\n"}),
    CaseName);

// Here the summary runs without tables or cycles before it, so it has to get everything from the
// elimination's result and the triple.
class Summary : public ReportTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(Summary, ListsFixedElementsAndSumsUp) {
  const ReportCase& c = GetParam();
  EliminateFor(c.n, c.m, c.f);
  PrintFixedSummary(dialogue, problem, permutation);
  EXPECT_EQ(console.Transcript(), c.text);
}

// The cases sit on two boundaries. The count line names up to five elements and puts dots in place
// of a sixth. The first object is reduced only when f exceeds n: with n = 5, f = 5 stays 5 and no
// arrow is shown, while f = 6 becomes 1. A bare remainder would turn f = 5 into 0.
INSTANTIATE_TEST_SUITE_P(
    Triples, Summary,
    ::testing::Values(ReportCase{"FiveFixedElementsAllInTheCountLine", 5, 1, 1,
                                 "The fixed elements in this Josephus permutation are:\n"
                                 "1 2 3 4 5 \n"
                                 "\n"
                                 "n = 5,  m = 1,  f = 1:  Object 5 was selected last!\n"
                                 "There are 5 fixed elements:  1, 2, 3, 4, 5.\n"
                                 "\n"},
                      ReportCase{"SixFixedElementsEndInDots", 6, 1, 1,
                                 "The fixed elements in this Josephus permutation are:\n"
                                 "1 2 3 4 5 6 \n"
                                 "\n"
                                 "n = 6,  m = 1,  f = 1:  Object 6 was selected last!\n"
                                 "There are 6 fixed elements:  1, 2, 3, 4, 5, ... .\n"
                                 "\n"},
                      ReportCase{"FEqualToNIsNotReduced", 5, 2, 5,
                                 "The fixed element in this Josephus permutation is:\n"
                                 "2 \n"
                                 "\n"
                                 "n = 5,  m = 2,  f = 5:  Object 1 was selected last!\n"
                                 "There is 1 fixed element:  2.\n"
                                 "\n"},
                      ReportCase{"FOnePastNIsReducedToOne", 5, 2, 6,
                                 "The fixed elements in this Josephus permutation are:\n"
                                 "1 4 \n"
                                 "\n"
                                 "n = 5,  m = 2,  f = 6 => 1:  Object 2 was selected last!\n"
                                 "There are 2 fixed elements:  1, 4.\n"
                                 "\n"}),
    CaseName);

// Reads "(a, b)(c)..." back into its cycles.
std::vector<std::vector<int>> ParseCycles(const std::string& line) {
  std::vector<std::vector<int>> cycles;
  for (std::size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (c == '(') {
      // A number is added to the last cycle opened, so the line must have a parenthesis before its
      // first digit.
      cycles.emplace_back();
    } else if (c >= '0' && c <= '9') {
      std::size_t end = line.find_first_not_of("0123456789", i);
      cycles.back().push_back(std::stoi(line.substr(i, end - i)));
      // Stops on the number's last digit, so that the loop's increment lands on the character
      // after it and 12 is not read again as 2.
      i = end - 1;
    }
  }
  return cycles;
}

// Every cycle follows i -> selected_at[i]; the first starts at 1, each later
// one ends with its smallest element, and they come in increasing order of
// that element; every object appears exactly once.
TEST_F(ReportTest, CyclicNotationFollowsThePermutationInItsOrder) {
  for (int n = 1; n <= 40; ++n) {
    for (int m = 1; m <= 12; ++m) {
      // Covers a start at the first, second and last object and one beyond n, which has to wrap.
      // For n = 1 and n = 2 some of these values coincide, which merely repeats a triple.
      for (int f : {1, 2, n, n + 3}) {
        EliminateFor(n, m, f);
        // A copy taken before printing, so the cycles are checked against the elimination's own
        // result and any change PrintCycles leaves behind shows up below.
        const josephus::TextPermutation before = permutation;
        console.ClearTranscript();
        PrintCycles(console, problem, permutation);
        const std::string& t = console.Transcript();
        const std::string title = "The resulting permutation expressed in cyclic notation:\n";
        ASSERT_EQ(t.substr(0, title.size()), title);
        ASSERT_EQ(t.substr(t.size() - 3), ")\n\n");
        // Drops the title and the two closing newlines but keeps the last parenthesis.
        const std::string line = t.substr(title.size(), t.size() - title.size() - 2);
        const auto cycles = ParseCycles(line);
        // One slot more than n because objects count from 1; slot 0 stays unused.
        std::vector<int> seen(n + 1, 0);
        int previous_smallest = 0;
        for (std::size_t c = 0; c < cycles.size(); ++c) {
          const auto& cycle = cycles[c];
          ASSERT_FALSE(cycle.empty());
          for (std::size_t j = 0; j < cycle.size(); ++j) {
            const int from = cycle[j];
            // The remainder closes the cycle: in (5, 3, 2) the element after 2 is 5 again.
            const int to = cycle[(j + 1) % cycle.size()];
            ASSERT_EQ(before.selected_at[from], to) << "n=" << n << " m=" << m << " f=" << f;
            ++seen[from];
          }
          if (c == 0) {
            EXPECT_EQ(cycle.front(), 1);
          } else {
            int smallest = *std::min_element(cycle.begin(), cycle.end());
            EXPECT_EQ(cycle.back(), smallest);
            EXPECT_GT(smallest, previous_smallest);
            previous_smallest = smallest;
          }
        }
        // Exactly one visit each rules out both a missing object and one printed in two cycles,
        // which the link check alone would let through.
        for (int i = 1; i <= n; ++i) ASSERT_EQ(seen[i], 1) << "object " << i;
        EXPECT_EQ(permutation.selected_at, before.selected_at);
        EXPECT_EQ(permutation.object_at, before.object_at);
      }
    }
  }
}

TEST_F(ReportTest, SummaryIsTheSameAfterTheCyclesConsumedSelectedAt) {
  EliminateFor(12, 3, 20);
  PrintFixedSummary(dialogue, problem, permutation);
  const std::string before = console.Transcript();
  console.ClearTranscript();
  PrintCycles(console, problem, permutation);
  // Discards the text of the cycles, leaving just the second summary to compare with the first.
  console.ClearTranscript();
  PrintFixedSummary(dialogue, problem, permutation);
  EXPECT_EQ(console.Transcript(), before);
}

TEST_F(ReportTest, SummarySetsFixedCount) {
  EliminateFor(10, 2, 1);
  // A wrong starting value shows that the summary assigns the count instead of adding to it. The
  // later rounds start from the previous result: 300 must not come out as 301, and the last count
  // must fall back to 0.
  permutation.fixed_count = 99;
  PrintFixedSummary(dialogue, problem, permutation);
  EXPECT_EQ(permutation.fixed_count, 1);
  EliminateFor(300, 1, 1);
  PrintFixedSummary(dialogue, problem, permutation);
  EXPECT_EQ(permutation.fixed_count, 300);
  EliminateFor(7, 3, 9);
  PrintFixedSummary(dialogue, problem, permutation);
  EXPECT_EQ(permutation.fixed_count, 0);
}

TEST_F(ReportTest, LargestParametersShowTheReducedFirstObject) {
  // 32767 is the largest value a signed 16-bit field holds. With n = 16000 the first object wraps
  // twice: 32767 - 2 * 16000 = 767.
  EliminateFor(16000, 32767, 32767);
  PrintFixedSummary(dialogue, problem, permutation);
  const std::string expected_start = "n = 16000,  m = 32767,  f = 32767 => 767:  Object " +
                                     std::to_string(permutation.object_at[16000]) +
                                     " was selected last!\n";
  EXPECT_NE(console.Transcript().find(expected_start), std::string::npos);
}

TEST_F(ReportTest, EscDuringTheFixedElementsQuitsRightAfterTheElementListed) {
  EliminateFor(50, 1, 1);
  // Esc is typed while the third element is listed.
  console.ArriveAfterPolls(2, "\x1b");
  EXPECT_THROW(PrintFixedSummary(dialogue, problem, permutation), Quitted);
  EXPECT_EQ(console.Transcript(),
            "The fixed elements in this Josephus permutation are:\n"
            "1 2 3 ");
}

TEST_F(ReportTest, KeysDuringTheFixedElementsAreConsumedUnlessTheLastIsEsc) {
  EliminateFor(50, 1, 1);
  // Both keys turn up together at the fourth poll. Esc is followed by x, so the listing takes both
  // and runs on to the count line.
  console.ArriveAfterPolls(3, "\x1bx");
  PrintFixedSummary(dialogue, problem, permutation);
  EXPECT_FALSE(console.KeyWaiting());
  console.Script("z");
  EXPECT_EQ(console.NextKey(), console::KeyPress::Char('z'))
      << "the next read waits for a fresh key";
  EXPECT_NE(console.Transcript().find("There are 50 fixed elements:  1, 2, 3, 4, 5, ... .\n"),
            std::string::npos);
}

TEST_F(ReportTest, TablesAndCyclesLeaveTypedKeysWaiting) {
  EliminateFor(30, 2, 1);
  // Esc is waiting before anything is printed, so a single poll in the tables or cycles would show
  // in the call count.
  console.TypeAhead("\x1b");
  PrintOrderTables(console, problem, permutation);
  PrintCycles(console, problem, permutation);
  EXPECT_EQ(console.KeyWaitingCalls(), 0);
  // The summary's first poll, after its only fixed element, takes the Esc.
  EXPECT_THROW(PrintFixedSummary(dialogue, problem, permutation), Quitted);
}

// Counts the console writes, to see that long lists go out in blocks.
class CountingConsole : public ScriptedConsole {
 public:
  // Counts the call, then passes the text on so that the transcript stays complete.
  void WriteText(std::string_view text) override {
    ++writes;
    ScriptedConsole::WriteText(text);
  }
  long writes = 0;
};

TEST(ReportOutput, LargestDetailedReportGoesOutInLargeBlocks) {
  CountingConsole console;
  console::Dialogue dialogue{console, [] { throw Quitted{}; }};
  static josephus::TextPermutation permutation;
  // The identity makes every object a cycle and a fixed element of its own, so all four lists run
  // to 16000 entries.
  const josephus::Problem problem{16000, 1, 1};
  josephus::Eliminate(problem.n, problem.m, problem.f, permutation.object_at.data(),
                      permutation.selected_at.data());
  PrintOrderTables(console, problem, permutation);
  PrintCycles(console, problem, permutation);
  PrintFixedSummary(dialogue, problem, permutation);
  const auto bytes = static_cast<long>(console.Transcript().size());
  EXPECT_GT(bytes, 300000);
  // The text is about 355,000 characters, which allows 88 + 40 = 128 writes. The 40 leaves room
  // for short pieces such as titles and part-filled blocks; one write per number would come to
  // tens of thousands.
  EXPECT_LE(console.writes, bytes / 4000 + 40) << bytes << " bytes";
}

}  // namespace
}  // namespace cirvel::report
