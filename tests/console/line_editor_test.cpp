/*
 * Checks the path from typed keys to a finished line, together with the key queue and the number
 * output of the console. ReadLine takes scripted keys up to Enter, stores the printable ones and
 * echoes each change, so a test compares both the line and the transcript. A key carries its code
 * and its kind, character or extended, and several tests use two keys with the same code to show
 * that the kind is kept.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

#include "console/console.h"
#include "tests/support/scripted_console.h"

namespace cirvel::console {
namespace {

using test::Extended;
using test::ScriptedConsole;

struct EditCase {
  const char* name;
  std::string keys;
  std::string line;
  // What the screen receives, which differs from the line because erasing is echoed as backspaces.
  std::string echo;
  friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};

class LineEditorCases : public ::testing::TestWithParam<EditCase> {};

TEST_P(LineEditorCases, KeepsPrintableCharactersAndEditsThem) {
  ScriptedConsole console;
  console.Script(GetParam().keys);
  EXPECT_EQ(console.ReadLine(), GetParam().line);
  EXPECT_EQ(console.Transcript(), GetParam().echo);
}

// In BackspaceDeletesLast two backspaces turn 123 into 1, and 4 makes it 14. Esc echoes one
// backspace for each stored character, three for abc. A backspace on an empty line echoes nothing,
// so the cursor cannot run back over text in front of the input.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditorCases,
    ::testing::Values(EditCase{"Plain", "12\r", "12", "12\n"},
                      EditCase{"BackspaceDeletesLast", "123\b\b4\r", "14", "123\b\b4\n"},
                      EditCase{"BackspaceOnEmptyLineDoesNothing", "\b\b7\r", "7", "7\n"},
                      EditCase{"EscErasesWholeLine",
                               "abc\x1b"
                               "d\r",
                               "d", "abc\b\b\bd\n"},
                      EditCase{"ControlCharactersNeverStored",
                               "1\t\x01\x7f\x1f"
                               "2\r",
                               "12", "12\n"},
                      EditCase{"ExtendedKeysIgnoredWhole",
                               "1" + Extended(Key::Up) + Extended(Key::Left) + Extended(Key::F12) +
                                   "2\r",
                               "12", "12\n"},
                      EditCase{"HighCharactersNeverStored",
                               "a\xe9\xff"
                               "b\r",
                               "ab", "ab\n"}),
    [](const auto& c) { return c.param.name; });

TEST(LineEditor, StopsStoringAfter126Characters) {
  ScriptedConsole console;
  // Of the 130 sevens 126 are stored. The backspace removes the last stored one, which leaves 125
  // and room for the 8; had the surplus been counted, the backspace would have gone to waste on
  // it.
  console.Script(std::string(130, '7') + "\b8\r");
  std::string line = console.ReadLine();
  EXPECT_EQ(line, std::string(125, '7') + "8");
}

// Up's scan code is the code of "H": an extended key read before the line
// must leave nothing of itself to be typed into it.
TEST(LineEditor, AnExtendedKeyReadBeforeTheLineLeavesNothingInIt) {
  ScriptedConsole console;
  console.Script(Extended(Key::Up) + "5\r");
  EXPECT_EQ(console.NextKey(), Key::Up);
  EXPECT_EQ(console.ReadLine(), "5");
}

TEST(LineEditor, ScanCodeValueTypedAsACharacterIsKept) {
  ScriptedConsole console;
  // This H has the code of Up but is a character, so the editor must decide by the kind of key and
  // not by the code alone.
  console.Script("H\r");
  EXPECT_EQ(console.ReadLine(), "H");
}

TEST(KeyQueue, DropsKeysBeyondItsCapacity) {
  KeyQueue queue;
  // This leaves one free place, which Up fills. The b after it is dropped, and no older key is
  // pushed out for it.
  for (std::size_t i = 0; i + 1 < KeyQueue::Capacity; ++i) queue.Push(KeyPress::Char('a'));
  queue.Push(Key::Up);
  EXPECT_EQ(queue.Size(), KeyQueue::Capacity);
  queue.Push(KeyPress::Char('b'));
  EXPECT_EQ(queue.Size(), KeyQueue::Capacity);
  for (std::size_t i = 0; i + 1 < KeyQueue::Capacity; ++i) queue.Pop();
  EXPECT_EQ(queue.Pop(), Key::Up) << "the last key that fitted";
  EXPECT_TRUE(queue.Empty());
}

TEST(KeyQueue, KeepsKeysAndTheirKindAcrossTheWrap) {
  KeyQueue queue;
  // Filling and emptying all but one place leaves the queue empty near the end of its storage, so
  // the four keys that follow run across the wrap.
  for (std::size_t i = 0; i < KeyQueue::Capacity - 1; ++i) queue.Push(KeyPress::Char('a'));
  for (std::size_t i = 0; i < KeyQueue::Capacity - 1; ++i) queue.Pop();
  // H and Up share a code, and so do Esc and the extended key 27; a queue that kept only codes
  // would mix them up.
  const KeyPress keys[] = {KeyPress::Char('H'), Key::Up, Key::Esc, KeyPress::Extended(27)};
  for (KeyPress key : keys) queue.Push(key);
  for (KeyPress key : keys) EXPECT_EQ(queue.Pop(), key);
  EXPECT_TRUE(queue.Empty());
}

TEST(ConsoleNumbers, WriteNumberAndWriteRealFormats) {
  ScriptedConsole console;
  console.WriteNumber(0);
  console.WriteChar('|');
  console.WriteNumber(-32768);
  console.WriteChar('|');
  console.WriteNumber(65535);
  console.WriteChar('|');
  // The second argument is the least width and the third the number of decimals: 2.5 in width 6
  // gets three blanks in front, and width 0 adds none.
  console.WriteReal(1.0, 0, 9);
  console.WriteChar('|');
  console.WriteReal(40.0 / 31.0, 0, 9);
  console.WriteChar('|');
  console.WriteReal(2.5, 6, 1);
  EXPECT_EQ(console.Transcript(), "0|-32768|65535|1.000000000|1.290322581|   2.5");
}

}  // namespace
}  // namespace cirvel::console
