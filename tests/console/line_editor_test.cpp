#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "console.h"
#include "scripted_console.h"

namespace cirvel {
namespace {

using test::Extended;
using test::ScriptedConsole;

struct EditCase {
  const char* name;
  std::string keys;
  std::string line;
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
  console.Script(std::string(130, '7') + "\b8\r");
  std::string line = console.ReadLine();
  EXPECT_EQ(line, std::string(125, '7') + "8");
}

TEST(LineEditor, DropsTheScanCodeOfAnExtendedKeyWhoseZeroWasReadElsewhere) {
  ScriptedConsole console;
  console.Script(Extended(Key::Up) + "5\r");
  EXPECT_EQ(console.NextKey(), 0);
  EXPECT_TRUE(console.KeyWaiting());
  EXPECT_EQ(console.ReadLine(), "5");
}

TEST(LineEditor, ScanCodeValueTypedAsACharacterIsKept) {
  ScriptedConsole console;
  console.Script("H\r");
  EXPECT_EQ(console.ReadLine(), "H");
}

TEST(KeyQueue, KeepsExtendedKeysWholeWhenFull) {
  KeyQueue queue;
  for (std::size_t i = 0; i + 1 < KeyQueue::Capacity; ++i) queue.PushChar('a');
  queue.PushExtended(Key::Up);
  EXPECT_EQ(queue.Size(), KeyQueue::Capacity - 1);
  queue.PushChar('b');
  EXPECT_EQ(queue.Size(), KeyQueue::Capacity);
  queue.PushChar('c');
  EXPECT_EQ(queue.Size(), KeyQueue::Capacity);
}

TEST(KeyQueue, MarksScanCodesAcrossTheWrap) {
  KeyQueue queue;
  for (std::size_t i = 0; i < KeyQueue::Capacity - 1; ++i) queue.PushChar('a');
  for (std::size_t i = 0; i < KeyQueue::Capacity - 1; ++i) queue.Pop();
  queue.PushExtended(Key::Down);
  EXPECT_TRUE(queue.NextIsExtended());
  EXPECT_EQ(queue.Pop(), 0);
  EXPECT_TRUE(queue.NextIsScanCode());
  EXPECT_EQ(queue.Pop(), Key::Down);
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
  console.WriteReal(1.0, 0, 9);
  console.WriteChar('|');
  console.WriteReal(40.0 / 31.0, 0, 9);
  console.WriteChar('|');
  console.WriteReal(2.5, 6, 1);
  EXPECT_EQ(console.Transcript(), "0|-32768|65535|1.000000000|1.290322581|   2.5");
}

}  // namespace
}  // namespace cirvel
