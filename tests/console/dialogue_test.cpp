/*
 * Drives a Dialogue against a scripted console and checks what it wrote, how often it waited for a
 * key and whether it quit. Keys reach it in two ways: those typed ahead are waiting at once, while
 * scripted ones are handed over only when the code waits, and the pause tests depend on that
 * difference. The quit callback throws, so a quit unwinds out of the prompt under test and back to
 * the test that expects it. The number tests run the line editor, the parser and the range check
 * together through InputInteger.
 */
#include "console/dialogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>

#include "console/console.h"
#include "tests/support/scripted_console.h"

namespace cirvel::console {
namespace {

using test::Extended;
using test::ScriptedConsole;

// Carries no data: its type alone tells a quit from any other exception.
struct Quitted {};

class DialogueTest : public ::testing::Test {
 protected:
  // The console and the counter are declared before the dialogue because members are initialised
  // in this order and the dialogue is built from both.
  ScriptedConsole console;
  int quits = 0;
  Dialogue dialogue{console, [this] {
                      // The count comes first since nothing after the throw would run.
                      ++quits;
                      throw Quitted{};
                    }};
};

TEST_F(DialogueTest, WriteCenteredCentresInSeventyEightColumns) {
  // The left padding is (78 - length) / 2, rounded down: 39 for the empty line, 0 for 77 and 78
  // characters, 14 for 50, and 17 / 2 = 8 for 61. No blanks are added on the right.
  dialogue.WriteCentered("");
  dialogue.WriteCentered(std::string(77, 'x'));
  dialogue.WriteCentered(std::string(78, 'y'));
  dialogue.WriteCentered(std::string(50, 'z'));
  dialogue.WriteCentered(std::string(61, 'w'));
  EXPECT_EQ(console.Transcript(), std::string(39, ' ') + "\n" + std::string(77, 'x') + "\n" +
                                      std::string(78, 'y') + "\n" + std::string(14, ' ') +
                                      std::string(50, 'z') + "\n" + std::string(8, ' ') +
                                      std::string(61, 'w') + "\n");
}

TEST_F(DialogueTest, WriteIndentedWithNoPositiveCountStartsAtColumnOne) {
  dialogue.WriteIndented(0, "a");
  dialogue.WriteIndented(-3, "b");
  dialogue.WriteIndented(4, "c");
  EXPECT_EQ(console.Transcript(), "a\nb\n    c\n");
}

TEST_F(DialogueTest, BannerIsYellowOnBlueOnAClearedScreenWithCreditLinesThatFit) {
  dialogue.ShowBanner("Cirvel3 - The Flavius Josephus Permutation Problem");
  EXPECT_EQ(console.Background(), 1);
  EXPECT_EQ(console.Foreground(), 14);
  const std::string& t = console.Transcript();
  ASSERT_EQ(t.substr(0, 2), "\f\n");
  // Both lines are 50 characters long, so each gets (78 - 50) / 2 = 14 blanks.
  EXPECT_NE(
      t.find("\n" + std::string(14, ' ') + "Cirvel3 - The Flavius Josephus Permutation Problem\n" +
             std::string(14, ' ') + "Version 1.10, last revised: 1994-04-23, 0600 hours\n"),
      std::string::npos);
  // Clear, empty line, four centred lines, empty line.
  std::size_t lines = 0;
  // Starting at 1 steps over the form feed that records the clearing, which would otherwise count
  // towards the width of the first line.
  std::size_t start = 1;
  for (std::size_t i = 1; i < t.size(); ++i) {
    if (t[i] != '\n') continue;
    EXPECT_LE(i - start, 78u);
    start = i + 1;
    ++lines;
  }
  EXPECT_EQ(lines, 6u);
  EXPECT_EQ(t.substr(t.size() - 2), "\n\n");
}

TEST_F(DialogueTest, ProblemStatementIsTenIndentedLinesAndAnEmptyLine) {
  dialogue.ShowProblem();
  const std::string& t = console.Transcript();
  // The first line has 75 characters, so 76 takes in its newline as well.
  EXPECT_EQ(t.substr(0, 76),
            "    The General Problem: There is an ordered set of n objects arranged in a\n");
  EXPECT_NE(t.find("\n    the new position number k beings the order of selection. Object f is\n"),
            std::string::npos);
  EXPECT_EQ(t.substr(t.size() - 27), "    can be larger than n.\n\n");
  // Ten lines of text and the empty line after them make 11 newlines.
  EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 11);
}

TEST_F(DialogueTest, StartUpWritesTheMethodLineUnindentedAfterTheProblem) {
  // The four blanks belong to the argument. If the method line were indented again, eight blanks
  // would follow the empty line and the search would fail.
  dialogue.ShowStartUp("T", "    This program uses the mod function to speed up the solution.");
  EXPECT_NE(console.Transcript().find(
                "larger than n.\n\n    This program uses the mod function to speed up the "
                "solution.\n\n"),
            std::string::npos);
}

// PollEscape and PauseOrQuit, with keys typed ahead of them.
struct PollCase {
  // Also used as the suffix of the test's name, so it must be unique and made of letters, digits
  // or underscores.
  const char* name;
  std::string typed;
  bool quits;
  // GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw
  // control characters in the keys.
  friend void PrintTo(const PollCase& c, std::ostream* os) { *os << c.name; }
};

class PollEscapeCases : public DialogueTest, public ::testing::WithParamInterface<PollCase> {};

TEST_P(PollEscapeCases, QuitsOnlyWhenTheLastWaitingKeyIsEsc) {
  console.TypeAhead(GetParam().typed);
  bool quitted = false;
  try {
    // Typed-ahead keys count as waiting, so the guard passes; if they did not, the two quitting
    // cases would fail.
    if (console.KeyWaiting()) dialogue.PollEscape();
  } catch (Quitted) {
    quitted = true;
  }
  EXPECT_EQ(quitted, GetParam().quits);
  EXPECT_FALSE(console.KeyWaiting()) << "every waiting key is consumed";
}

// Only the last key decides: Esc followed by "a" goes on, "a" followed by Esc quits. The first
// literal is split because a hex escape takes every hex digit after it, and "\x1ba" would be read
// as one character.
INSTANTIATE_TEST_SUITE_P(
    TypedAhead, PollEscapeCases,
    ::testing::Values(PollCase{"EscThenOther",
                               "\x1b"
                               "a",
                               false},
                      PollCase{"OtherThenEsc", "a\x1b", true}, PollCase{"EscAlone", "\x1b", true},
                      PollCase{"ExtendedKey", Extended(Key::Up), false},
                      PollCase{"EscThenExtended", "\x1b" + Extended(Key::Left), false}),
    [](const auto& c) { return c.param.name; });

TEST_F(DialogueTest, PauseDropsTypedAheadKeysAndWaitsForAFreshOne) {
  console.TypeAhead("abc");
  console.Script("x");
  dialogue.PauseOrQuit();
  EXPECT_EQ(quits, 0);
  // The three typed-ahead keys are dropped without a wait, so the single wait is the one for x.
  EXPECT_EQ(console.Waits(), 1);
  EXPECT_EQ(console.Transcript(), "Type any key to continue, or Esc to quit ... \n\n");
  console.Script("z");
  EXPECT_EQ(console.NextKey(), KeyPress::Char('z')) << "the pause took x, and nothing is left";
}

// A key sent the moment the prompt shows answers it, whether keys were typed
// ahead or not; Esc so sent quits.
TEST_F(DialogueTest, KeyArrivingAsThePromptIsFlushedAnswersThePause) {
  const std::string prompt = "Type any key to continue, or Esc to quit ... ";
  struct Case {
    const char* name;
    std::string typed_ahead, sent;
    bool quits;
  };
  const Case cases[] = {
      {"alone", "", "x", false},
      {"after keys typed ahead", "ab", "x", false},
      {"Esc", "a", "\x1b", true},
      {"an extended key", "q", Extended(Key::Down), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A console for each case keeps keys, wait counts and output of one case out of the next.
    ScriptedConsole screen;
    int quitted = 0;
    Dialogue pause(screen, [&] {
      ++quitted;
      throw Quitted{};
    });
    screen.TypeAhead(c.typed_ahead);
    // The key turns up between the showing of the prompt and the wait. A pause that dropped
    // waiting keys after that moment would lose it, so the dropping has to be finished before the
    // prompt is flushed.
    screen.ArriveWhenFlushed(prompt, c.sent);
    if (c.quits) {
      EXPECT_THROW(pause.PauseOrQuit(), Quitted);
    } else {
      EXPECT_NO_THROW(pause.PauseOrQuit()) << "the key sent at the prompt was dropped";
    }
    EXPECT_EQ(quitted, c.quits ? 1 : 0);
    EXPECT_EQ(screen.Waits(), 0) << "the key that answered had arrived";
    EXPECT_FALSE(screen.KeyWaiting()) << "the pause took the whole key";
  }
}

TEST_F(DialogueTest, PauseQuitsWithoutWaitingWhenTheLastTypedAheadKeyIsEsc) {
  // No key is scripted, so the quit can come only from the Esc found while the typed-ahead keys
  // are dropped.
  console.TypeAhead("a\x1b");
  EXPECT_THROW(dialogue.PauseOrQuit(), Quitted);
  EXPECT_EQ(console.Waits(), 0);
}

TEST_F(DialogueTest, PauseQuitsOnAFreshEscAndContinuesOnAnExtendedKey) {
  console.Script(Extended(Key::Up));
  dialogue.PauseOrQuit();
  EXPECT_EQ(quits, 0);
  EXPECT_FALSE(console.KeyWaiting()) << "the pause took the whole key";
  console.Script("\x1b");
  EXPECT_THROW(dialogue.PauseOrQuit(), Quitted);
  EXPECT_EQ(quits, 1);
}

TEST_F(DialogueTest, ArrowAtThePauseLeavesNoLetterInTheNextLine) {
  // Up shares its scan code with the letter H. If the pause took only part of the arrow, the line
  // would read H12 and be refused.
  console.Script(Extended(Key::Up) + "12\r");
  dialogue.PauseOrQuit();
  EXPECT_EQ(dialogue.InputInteger("P", 1, 100, 5), 12);
}

// InputInteger: what each typed line leads to.
struct InputCase {
  const char* name;
  std::string keys;
  std::int16_t low, high, default_value;
  std::int16_t result;
  // One more than the number of refused lines, as each refusal shows the prompt again.
  int prompts;
  friend void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }
};

class InputIntegerCases : public DialogueTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(InputIntegerCases, RepromptsSilentlyUntilAcceptable) {
  const InputCase& c = GetParam();
  // All lines of a case are scripted at once; a refused line is followed by the keys of the next
  // attempt.
  console.Script(c.keys);
  EXPECT_EQ(dialogue.InputInteger("Input n", c.low, c.high, c.default_value), c.result);
  const std::string& t = console.Transcript();
  std::size_t prompts = 0;
  for (std::size_t at = t.find("Input n\n"); at != std::string::npos;
       at = t.find("Input n\n", at + 1))
    ++prompts;
  EXPECT_EQ(prompts, static_cast<std::size_t>(c.prompts));
  // The accepted value and an empty line must be the last output, so nothing may be written after
  // the echo.
  std::string echo = "Input = " + std::to_string(c.result) + "\n\n";
  EXPECT_EQ(t.substr(t.size() - echo.size()), echo);
}

// In NoWrapPast16Bits, 65537 cut to 16 bits would be 1 and pass as in range, so the range must be
// judged on the wider value; the empty second line then takes the default 2. In
// AboveAndBelowRefused, 32768, 0 and 12345678901 each cost a prompt before 9 is taken at the
// fourth. A trailing blank spoils a number, while a leading one does not.
INSTANTIATE_TEST_SUITE_P(
    Lines, InputIntegerCases,
    ::testing::Values(
        InputCase{"EmptyLineTakesDefault", "\r", 1, 16000, 1000, 1000, 1},
        InputCase{"LeadingBlankAccepted", " 25\r", 1, 16000, 1000, 25, 1},
        InputCase{"TrailingBlankRefused", "25 \r\r", 1, 16000, 1000, 1000, 2},
        InputCase{"BlanksOnlyRefused", "   \r7\r", 1, 16000, 1000, 7, 2},
        InputCase{"BoundsInclusive", "32767\r", 1, 32767, 2, 32767, 1},
        InputCase{"LowBound", "1\r", 1, 32767, 2, 1, 1},
        InputCase{"AboveAndBelowRefused", "32768\r0\r12345678901\r9\r", 1, 32767, 2, 9, 4},
        InputCase{"NoWrapPast16Bits", "65537\r\r", 1, 32767, 2, 2, 2},
        InputCase{"HexAccepted", "$1f\r", 0, 100, 0, 31, 1},
        InputCase{"NegativeBounds", "-5\r", -10, 10, 0, -5, 1},
        InputCase{"CommaExponentLettersRefused", "1,0\r1e2\r5x\r+7\r", 0, 100, 3, 7, 4},
        InputCase{"EscErasesTheLine",
                  "99\x1b"
                  "4\r",
                  0, 100, 3, 4, 1},
        InputCase{"BackspaceEdits", "45\b6\r", 0, 100, 3, 46, 1}),
    [](const auto& c) { return c.param.name; });

TEST_F(DialogueTest, RangeLineShowsBoundsAndDefault) {
  console.Script("\r");
  dialogue.InputInteger("Input max n for detailed output", 0, 16000, 200);
  EXPECT_EQ(console.Transcript(),
            "Input max n for detailed output\n  [0, 16000] (ENTER => 200): \nInput = 200\n\n");
}

}  // namespace
}  // namespace cirvel::console
