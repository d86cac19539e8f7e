/*
 * Plays whole sessions of the two report programs in process and checks their transcripts, exit
 * codes and final settings. A test passes its keys to Run, which feeds them to the scripted
 * console and lets the program go on until an exception ends it: Halted when it quits,
 * ScriptExhausted when it wants a key the script no longer has. Keys follow the order of the
 * prompts: one for the opening pause, the detail limit once, then n, m and f and a pause for each
 * report. Transcript, settings and permutation belong to the fixture and outlast a Run, so a test
 * that runs twice clears the transcript where old text would mislead it.
 */
#include "report/report_program.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <string>

#include "console/console.h"
#include "console/dialogue.h"
#include "josephus/rank_elimination.h"
#include "tests/report/ten_two_one_report.h"
#include "tests/support/halted.h"
#include "tests/support/scripted_console.h"

namespace cirvel::report {
namespace {

using test::Extended;
using test::Halted;
using test::ScriptedConsole;
using test::ScriptExhausted;

// A whole session of a report program, in process, until its script runs
// out or it quits.
class ReportSession : public ::testing::Test {
 protected:
  // Returns the exit code, or -1 when the program was left waiting for a key.
  int Run(const ReportProgram& program, std::string_view keys) {
    console.Script(keys);
    try {
      RunReportProgram(program, dialogue, settings, permutation);
    } catch (const Halted& halted) {
      return halted.code;
    } catch (const ScriptExhausted&) {
      return -1;
    }
  }
  std::size_t Count(std::string_view text) const {
    std::size_t count = 0;
    const std::string& t = console.Transcript();
    // The search resumes one character after each match, so overlapping matches would count too.
    for (std::size_t at = t.find(text); at != std::string::npos; at = t.find(text, at + 1)) ++count;
    return count;
  }
  bool Shows(std::string_view text) const {
    return console.Transcript().find(text) != std::string::npos;
  }
  // The transcript from `text` on.
  std::string From(std::string_view text) const {
    // Absent text gives an empty string, so two absent texts compare equal; a test that compares
    // two results must also check that one is not empty.
    const std::size_t at = console.Transcript().find(text);
    return at == std::string::npos ? std::string() : console.Transcript().substr(at);
  }

  ScriptedConsole console;
  // Members are initialised in declaration order, so console has to stay above the dialogue that
  // is built on it.
  console::Dialogue dialogue{console, [this] { console.HaltProgram(0); }};
  ReportSettings settings;
  josephus::TextPermutation permutation;
};

const std::string Defaults = "x\r\r\r\r";  // a key at the pause, then four empty lines

TEST_F(ReportSession, StartsWithBannerProblemAndMethodLineThenPauses) {
  EXPECT_EQ(Run(Cirvel1Program, ""), -1);
  const std::string& t = console.Transcript();
  EXPECT_NE(t.find("Cirvel1 - The Flavius Josephus Permutation Problem\n"), std::string::npos);
  EXPECT_NE(t.find("    can be larger than n.\n\n"
                   "    This program uses the mod function to speed up the solution.\n\n"
                   "Type any key to continue, or Esc to quit ... "),
            std::string::npos);
  // The prompt is 45 characters long, its final space included, so nothing may follow it while the
  // program waits.
  EXPECT_EQ(t.substr(t.size() - 45), "Type any key to continue, or Esc to quit ... ");
}

TEST_F(ReportSession, Cirvel2HasItsOwnTitleAndMethodLine) {
  Run(Cirvel2Program, "");
  EXPECT_TRUE(Shows("Cirvel2 - The Flavius Josephus Permutation Problem\n"));
  EXPECT_TRUE(
      Shows("\n    This program uses Knuth's equation, The Art of C.P., Vol. 1, Page 181.\n\n"
            "Type any key"));
}

TEST_F(ReportSession, EscAtTheFirstPauseQuitsWithCodeZero) {
  EXPECT_EQ(Run(Cirvel1Program, "\x1b"), 0);
  EXPECT_FALSE(Shows("Input max n"));
  EXPECT_EQ(Run(Cirvel2Program, "\x1b"), 0);
}

TEST_F(ReportSession, DefaultsGiveOnlyTheSummaryForAThousandObjects) {
  for (const ReportProgram* program : {&Cirvel1Program, &Cirvel2Program}) {
    console.ClearTranscript();
    // The four empty lines answer the detail limit, n, m and f; the script then runs out at the
    // pause after the summary, hence -1.
    EXPECT_EQ(Run(*program, Defaults), -1);
    EXPECT_EQ(settings.max_detail, 200);
    EXPECT_EQ(settings.problem.n, 1000);
    EXPECT_EQ(settings.problem.m, 2);
    EXPECT_EQ(settings.problem.f, 1);
    EXPECT_FALSE(Shows("Execution order"));
    EXPECT_FALSE(Shows("cyclic notation"));
    // Every second object goes, from 1 on: 1000 = 512 + 488 leaves 2 * 488.
    EXPECT_TRUE(
        Shows("\nn = 1000,  m = 2,  f = 1:  Object 976 was selected last!\n"
              "There is 1 fixed element:  1.\n\nType any key"));
  }
}

TEST_F(ReportSession, AsksForMaxDetailOnlyOnce) {
  // After the opening x come limit 5 and triple 7, 3, 1, then x and three defaults, then x again.
  // The third prompt for n finds no key left. Both 7 and 1000 exceed the limit of 5, so no
  // execution order appears.
  EXPECT_EQ(Run(Cirvel1Program, "x5\r7\r3\r1\rx\r\r\rx"), -1);
  EXPECT_EQ(Count("Input max n for detailed output"), 1u);
  EXPECT_EQ(Count("Input n, the total number of objects"), 3u);
  EXPECT_EQ(Count("Execution order, when object i was selected:"), 0u);
  EXPECT_EQ(settings.max_detail, 5);
}

TEST_F(ReportSession, Cirvel1WritesTwoEmptyLinesBeforeTheDetailedReport) {
  EXPECT_EQ(Run(Cirvel1Program, "x10\r10\r2\r1\rx"), -1);
  // n equals the limit of 10, so the details are shown. Three empty lines follow the echo: the one
  // that Cirvel2 also writes after its input, then the two of this test's name.
  EXPECT_EQ(From("Input f, object number to select first\n"),
            "Input f, object number to select first\n"
            "  [1, 32767] (ENTER => 1): 1\n"
            "Input = 1\n"
            "\n"
            "\n"
            "\n" +
                std::string(test::TenTwoOneReport) +
                "Type any key to continue, or Esc to quit ... \n"
                "\n"
                "Input n, the total number of objects\n"
                "  [1, 16000] (ENTER => 1000): ");
}

TEST_F(ReportSession, Cirvel2WritesTheTraceAndOneEmptyLineBeforeTheReport) {
  // The limit is 0, yet the trace is written: max_detail bounds the detailed report, not the
  // trace.
  EXPECT_EQ(Run(Cirvel2Program, "x0\r5\r9\r5\rx"), -1);
  // "Input = 5" is echoed for n as well as for f; only the echo for f is followed by the trace, so
  // the longer text picks the right one.
  EXPECT_EQ(From("Input = 5\n\nk, i"),
            "Input = 5\n"
            "\n"
            "k, i = 5 3\n"
            "k, i = 4 2\n"
            "k, i = 3 4\n"
            "k, i = 2 1\n"
            "k, i = 1 5\n"
            "\n"
            "The fixed elements in this Josephus permutation are:\n"
            "None!\n"
            "\n"
            "n = 5,  m = 9,  f = 5:  Object 3 was selected last!\n"
            "There are 0 fixed elements.\n"
            "\n"
            "Type any key to continue, or Esc to quit ... \n"
            "\n"
            "Input n, the total number of objects\n"
            "  [1, 16000] (ENTER => 1000): ");
}

TEST_F(ReportSession, MaxDetailBoundsTheDetailedReportInclusively) {
  // max_detail 0 never shows the details; n equal to max_detail does.
  Run(Cirvel1Program, "x0\r1\r\r\rx");
  EXPECT_FALSE(Shows("Execution order"));
  EXPECT_TRUE(Shows("n = 1,  m = 2,  f = 1:  Object 1 was selected last!"));
  console.ClearTranscript();
  // Fresh settings keep the first run's limit and triple out of the second.
  settings = ReportSettings{};
  Run(Cirvel2Program, "x7\r7\r3\r9\rx8\r3\r9\r");
  EXPECT_EQ(Count("Execution order"), 1u);
  // Both circles are traced, 7 + 8 = 15 lines, but only n = 7 is within the limit of 7 and gets an
  // execution order.
  EXPECT_EQ(Count("k, i = "), 15u);
  EXPECT_TRUE(Shows("k, i = 1 2\n\nExecution order"));
}

// Knuth's equation against Cirvel1's elimination, which takes the linked
// circle or, where that would walk long (the last two), the rank
// elimination.
TEST_F(ReportSession, BothProgramsPrintTheSameReport) {
  // If either of these failed, its case would take the linked circle again and the comparison
  // would no longer reach the rank elimination.
  ASSERT_FALSE(josephus::LinkedCircleIsCheaper(3000, 2999));
  ASSERT_FALSE(josephus::LinkedCircleIsCheaper(8000, 4001));
  struct Case {
    const char* max_detail;
    const char* triple;
  };
  // The limit must be at least n in each case, or there is no execution order to compare; 3000 and
  // 8000 therefore need 16000, and 200 objects meet a limit of 200 exactly.
  for (const Case c : {Case{"200", "12\r3\r20\r"}, Case{"200", "40\r40\r1\r"},
                       Case{"200", "200\r7\r32767\r"}, Case{"200", "1\r1\r1\r"},
                       Case{"16000", "3000\r2999\r7\r"}, Case{"16000", "8000\r4001\r32767\r"}}) {
    const std::string triple = c.triple;
    const std::string keys = std::string("x") + c.max_detail + "\r" + triple + "x";
    console.ClearTranscript();
    Run(Cirvel1Program, keys);
    // Starting here leaves out what rightly differs: title, method line, Cirvel2's trace and the
    // empty lines before the report.
    const std::string circle = From("Execution order");
    console.ClearTranscript();
    Run(Cirvel2Program, keys);
    const std::string knuth = From("Execution order");
    EXPECT_FALSE(circle.empty());
    EXPECT_EQ(circle, knuth) << triple;
  }
}

TEST_F(ReportSession, ExtendedKeyAtThePauseContinuesWithoutTypingIntoThePrompt) {
  // Up is typed at the pause after the report for n = 3. Any part of it left unread would reach
  // the next prompt ahead of the 4, and the echo would not be a plain 4.
  EXPECT_EQ(Run(Cirvel1Program, "x\r3\r\r\r" + Extended(console::Key::Up) + "4\r\r\r"), -1);
  EXPECT_EQ(settings.problem.n, 4);
  EXPECT_TRUE(Shows("  [1, 16000] (ENTER => 1000): 4\nInput = 4\n"));
}

TEST_F(ReportSession, EscAtALaterPauseQuitsWithCodeZero) {
  // Starting at 1 and taking every second object selects 1, 3, 2: object 2 is last, and only
  // object 1 is selected at its own number.
  EXPECT_EQ(Run(Cirvel2Program, "x\r3\r\r\r\x1b"), 0);
  EXPECT_TRUE(
      Shows("n = 3,  m = 2,  f = 1:  Object 2 was selected last!\n"
            "There is 1 fixed element:  1.\n\nType any key to continue, or Esc to quit ... "));
}

}  // namespace
}  // namespace cirvel::report
