/*
 * Feeds terminal bytes to a KeyDecoder and checks the keys it puts in a KeyQueue, and what it
 * reports of unfinished, dropped and collected sequences. The key table and the named cases go
 * through Decode, which plays a list of reads into a new decoder, ends with a timeout if asked,
 * and drains the queue into a string. The expected keys are written in that same string form, so
 * one string comparison checks their kind, code and order. Tests that look at the state between
 * bytes, or need the timeout in the middle, drive a decoder themselves.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "vt/key_decoder.h"
// GoogleTest shows a failed key comparison through PrintTo, found by argument-dependent
// lookup, which include-what-you-use does not count as a use.
#include "tests/support/key_press_printer.h"  // IWYU pragma: keep

namespace cirvel::vt {
namespace {

// The keys as text: a character as itself, an extended key as 0 and its
// scan code.
std::string Drain(console::KeyQueue& keys) {
  std::string out;
  // Popping empties the queue, so a caller sees each key once and a second call returns an empty
  // string.
  while (!keys.Empty()) {
    const console::KeyPress key = keys.Pop();
    if (key.extended()) out.push_back('\0');
    EXPECT_TRUE(key.extended() || key.code() != 0) << "a character 0 reads like an extended key";
    out.push_back(static_cast<char>(key.code()));
  }
  return out;
}

// Feeds each piece as one read; a pause that outlasts the lone-Esc wait
// follows the last one when `pause_at_end`.
std::string Decode(const std::vector<std::string>& reads, bool pause_at_end = true) {
  // One decoder takes all the reads of a call, so a sequence may begin in one read and end in the
  // next; being new for each call, it carries nothing over from an earlier case.
  KeyDecoder decoder;
  console::KeyQueue keys;
  for (const std::string& read : reads) decoder.Feed(read, keys);
  // Without this step an unfinished Esc stays inside the decoder and does not show in the result,
  // which is how a case tells "not yet a key" from "a key".
  if (pause_at_end) decoder.FlushPendingAfterTimeout(keys);
  return Drain(keys);
}

// The 0 is built by count because a literal "\0" converted to a string would be empty. Ext(72) is
// the two bytes 0 and 72, the form Drain gives an extended key.
std::string Ext(std::uint8_t scan_code) {
  return std::string(1, '\0') + static_cast<char>(scan_code);
}

// ---- every key of the common terminals ---------------------------------------

struct TerminalKey {
  // One row of the table, still as text: `bytes` keeps its backslash escapes and `expected` is a
  // comma-separated list of decimal codes.
  std::string terminal, key, bytes, expected;
};

// Turns the table's escapes into bytes: `\e[A`, four characters, becomes the three bytes of Up,
// and `\x7f` becomes the single byte 127. A backslash that starts neither escape is copied as it
// stands.
std::string Unescape(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'e') {
      bytes.push_back('\x1b');
      ++i;
    } else if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
      bytes.push_back(static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16)));
      // Together with the loop's own step this passes the four characters of `\xHH`.
      i += 3;
    } else {
      bytes.push_back(text[i]);
    }
  }
  return bytes;
}

// "0,72" becomes the bytes 0 and 72, equal to Ext(72). An empty list gives an empty string, which
// stands for a sequence that delivers no key; an empty item between two commas makes std::stoi
// throw.
std::string KeyCharacters(const std::string& list) {
  std::string chars;
  std::stringstream numbers(list);
  std::string number;
  while (std::getline(numbers, number, ',')) chars.push_back(static_cast<char>(std::stoi(number)));
  return chars;
}

// A file that cannot be opened gives no rows rather than an error, so the caller has to check the
// count.
std::vector<TerminalKey> ReadTerminalKeys() {
  std::ifstream file(CIRVEL_TEST_DATA "/terminal-keys.tsv");
  std::vector<TerminalKey> rows;
  std::string line;
  bool header_seen = false;
  while (std::getline(file, line)) {
    // Tested before the header, so that comments and blank lines may stand above it without being
    // taken for it.
    if (line.empty() || line[0] == '#') continue;
    if (!header_seen) {
      header_seen = true;
      continue;
    }
    // A row with too few tabs leaves its remaining fields empty.
    std::stringstream fields(line);
    TerminalKey row;
    std::getline(fields, row.terminal, '\t');
    std::getline(fields, row.key, '\t');
    std::getline(fields, row.bytes, '\t');
    std::getline(fields, row.expected, '\t');
    rows.push_back(row);
  }
  return rows;
}

// Each row is decoded three times: in one read with a pause, in one read without, and byte by
// byte. A lone Esc cannot be a row here, since it becomes a key only at the pause and the second
// check allows none.
TEST(KeyDecoder, EveryKeyOfTheCommonTerminalsDecodesAsListed) {
  std::vector<TerminalKey> rows = ReadTerminalKeys();
  // Stops the test here: with an empty table the loop below would check nothing and pass.
  ASSERT_GT(rows.size(), 800u) << "terminal-keys.tsv not found or cut short";
  for (const TerminalKey& row : rows) {
    std::string bytes = Unescape(row.bytes);
    std::string expected = KeyCharacters(row.expected);
    EXPECT_EQ(Decode({bytes}), expected) << row.terminal << " " << row.key << " " << row.bytes;
    // Sent with nothing after it, the key needs no pause to be complete.
    EXPECT_EQ(Decode({bytes}, false), expected) << row.terminal << " " << row.key << " (no pause)";
    // Split after every byte, it decodes the same.
    std::vector<std::string> one_by_one;
    for (char c : bytes) one_by_one.emplace_back(1, c);
    EXPECT_EQ(Decode(one_by_one), expected) << row.terminal << " " << row.key << " (byte by byte)";
  }
}

// ---- Esc, sequences and plain bytes --------------------------------------------

struct DecodeCase {
  // Also becomes part of the test's name, so it must be made of letters and digits and be unique
  // within its list.
  const char* name;
  // An empty piece is a read that brought nothing, not a pause.
  std::vector<std::string> reads;
  bool pause_at_end;
  std::string expected;
};

// Lets GoogleTest print a case by its name instead of by the raw bytes of its members.
std::ostream& operator<<(std::ostream& out, const DecodeCase& c) { return out << c.name; }

class KeyDecoderCases : public testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoderCases, DeliversTheKeyCharacters) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(Decode(c.reads, c.pause_at_end), c.expected);
}

// A std::string rather than a character array, so that `Esc + "x"` joins the two.
const std::string Esc = "\x1b";

// Two sequences can end alike and mean different things: ESC [ 1 ; 2 R is F3 with a modifier,
// which is ignored, while ESC [ 12 ; 40 R is a cursor report and is dropped. Each dropped sequence
// is followed by an "x" where it matters that the decoder has found its end: swallowing too much
// would lose the "x", too little would add stray keys. The Esc and the "5" are separate literals
// because a hex escape takes every hex digit after it.
INSTANTIATE_TEST_SUITE_P(
    Sequences, KeyDecoderCases,
    testing::Values(
        DecodeCase{"LoneEscAfterAPause", {Esc}, true, Esc},
        DecodeCase{"LoneEscWaitsForThePause", {Esc}, false, ""},
        DecodeCase{"EscThenALetterIsTwoKeys", {"\x1bx"}, true, Esc + "x"},
        DecodeCase{"EscThenDigitIsTwoKeys",
                   {"\x1b"
                    "5"},
                   true,
                   Esc + "5"},
        DecodeCase{"EscThenEnterIsTwoKeys", {"\x1b\r"}, true, Esc + "\r"},
        DecodeCase{"EscThenASequence", {"\x1b\x1b[A"}, true, Esc + Ext(72)},
        DecodeCase{"TwoLoneEscs", {"\x1b\x1b"}, true, Esc + Esc},
        DecodeCase{"SequenceSplitAcrossReads", {"\x1b", "[1;", "5A"}, false, Ext(72)},
        DecodeCase{"SequenceThenText", {"\x1b[6~ab"}, false, Ext(81) + "ab"},
        DecodeCase{"UnknownTildeNumberDropped", {"\x1b[99~x"}, false, "x"},
        DecodeCase{"UnknownFinalDropped", {"\x1b[Zx"}, false, "x"},
        DecodeCase{"UnknownSs3Dropped", {"\x1bOzx"}, false, "x"},
        DecodeCase{"UnknownLinuxFunctionKeyDropped", {"\x1b[[Zx"}, false, "x"},
        DecodeCase{"DeviceAttributesAnswerDropped", {"\x1b[?62;22cx"}, false, "x"},
        DecodeCase{"LateCursorReportDropped", {"\x1b[12;40Rx"}, false, "x"},
        DecodeCase{"ShiftF3IsF3", {"\x1b[1;2R"}, false, Ext(61)},
        DecodeCase{"PartialSequenceDroppedAtThePause", {"\x1b[1;"}, true, ""},
        DecodeCase{"PartialSs3DroppedAtThePause", {"\x1bO"}, true, ""},
        DecodeCase{"PartialSequenceThenPlainKey", {"\x1b[1;", "", "A"}, false, Ext(72)},
        DecodeCase{
            "OverlongSequenceDroppedWhole", {"\x1b[" + std::string(100, '1') + "~x"}, false, "x"},
        DecodeCase{"ControlByteInsideASequenceIsDroppedWithIt", {"\x1b[1\rAx"}, false, "x"},
        DecodeCase{"EscInsideASequenceStartsAnother", {"\x1b[1\x1b[B"}, false, Ext(80)},
        DecodeCase{"CarriageReturnIsEnter", {"\r"}, false, "\r"},
        DecodeCase{"LineFeedIsEnter", {"\n"}, false, "\r"},
        DecodeCase{"CrLfIsOneEnter", {"\r\n"}, false, "\r"},
        DecodeCase{"CrLfSplitIsOneEnter", {"\r", "\n"}, false, "\r"},
        DecodeCase{"TwoLineFeedsAreTwoEnters", {"\n\n"}, false, "\r\r"},
        DecodeCase{"TwoCarriageReturnsAreTwoEnters", {"\r\r"}, false, "\r\r"},
        DecodeCase{"LfCrIsTwoEnters", {"\n\r"}, false, "\r\r"},
        DecodeCase{"DeleteIsBackspace", {"\x7f"}, false, "\b"},
        DecodeCase{"ControlHIsBackspace", {"\b"}, false, "\b"},
        DecodeCase{"NulIsDropped", {std::string("a\0b", 3)}, false, "ab"},
        DecodeCase{"HighBytesPassThrough", {"\xc3\xa9"}, false, "\xc3\xa9"}),
    [](const testing::TestParamInfo<DecodeCase>& case_info) {
      return std::string(case_info.param.name);
    });

// The terminal's answers, whole, garbled, in pieces or cancelled: none of
// their bytes is a key, and what follows them is.
INSTANTIATE_TEST_SUITE_P(
    Answers, KeyDecoderCases,
    testing::Values(
        DecodeCase{"GarbageInsideDeviceAttributes",
                   {std::string("\x1b[?\xff\x00;4;;;;c", 12) + "x"},
                   false,
                   "x"},
        DecodeCase{
            "DeviceAttributesInPieces", {"\x1b", "[", "?6", "2;4", ";2", "2c", "x"}, false, "x"},
        DecodeCase{"GarbageAfterTheParameters", {"\x1b[4;805;\x80\x7f\t1280tx"}, false, "x"},
        DecodeCase{"CancelledHalfway", {"\x1b[?62;\x18x"}, false, "x"},
        DecodeCase{"KittyReply", {"\x1b_Gi=31;OK\x1b\\x"}, false, "x"},
        DecodeCase{"KittyErrorInPieces",
                   {"\x1b_Gi=3", "1;ENOENT:no such", " image\x1b", "\\x"},
                   false,
                   "x"},
        DecodeCase{"TermcapReply", {"\x1bP1+r736574=1b5b3f\x1b\\x"}, false, "x"},
        DecodeCase{"ColourReportEndedByBel", {"\x1b]11;rgb:0000/0000/ffff\x07x"}, false, "x"},
        DecodeCase{"ColourReportEndedBySt", {"\x1b]10;rgb:ffff/ffff/0000\x1b\\x"}, false, "x"},
        DecodeCase{"EscInsideAStringBeginsAKey", {"\x1b_Gi=1\x1b[A"}, false, Ext(72)},
        DecodeCase{"StringCutShortDroppedAtThePause", {"\x1b_Gi=1;O"}, true, ""},
        DecodeCase{"StringIntroducerAloneIsAltAndTheKey", {"\x1bP"}, true, Esc + "P"},
        DecodeCase{"OscIntroducerAloneIsAltAndTheKey", {"\x1b]"}, true, Esc + "]"}),
    [](const testing::TestParamInfo<DecodeCase>& case_info) {
      return std::string(case_info.param.name);
    });

// A line feed right after a carriage return is swallowed, even when it comes in the next read. The
// timeout between them makes the decoder forget the carriage return, so the line feed counts as an
// Enter of its own.
TEST(KeyDecoder, PauseBetweenCrAndLfMakesTwoEnters) {
  KeyDecoder decoder;
  console::KeyQueue keys;
  decoder.Feed('\r', keys);
  decoder.FlushPendingAfterTimeout(keys);
  decoder.Feed('\n', keys);
  EXPECT_EQ(Drain(keys), "\r\r");
}

// "H" and Up share the code 72; only the kind of key tells them apart.
TEST(KeyDecoder, ACharacterAndAnExtendedKeyOfTheSameCodeStayApart) {
  KeyDecoder decoder;
  console::KeyQueue keys;
  decoder.Feed("H\x1b[A", keys);
  EXPECT_EQ(keys.Pop(), console::KeyPress::Char('H'));
  EXPECT_EQ(keys.Pop(), console::Key::Up);
  EXPECT_TRUE(keys.Empty());
}

// What a pause can still decide: an Esc, or an introducer alone, may be
// typed; bytes after the introducer come from the terminal only.
TEST(KeyDecoder, InsideASequenceOnlyAfterItsIntroducer) {
  struct Case {
    const char* bytes;
    // `inside` is true only where `pending` is. In the case ending in a second Esc the string is
    // still open, because that Esc may be the first half of its terminator.
    bool pending, inside;
  };
  const Case cases[] = {
      {"\x1b", true, false},
      {"\x1b[", true, false},
      {"\x1bO", true, false},
      {"\x1b[?", true, true},
      {"\x1b[1;", true, true},
      {"\x1b[\xff", true, true},
      {"\x1b_", true, false},
      {"\x1b_G", true, true},
      {"\x1b]11;\x1b", true, true},
      {"\x1b[?62;4c", false, false},
      {"\x1b_Gi=1;OK\x1b\\", false, false},
      {"x", false, false},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    console::KeyQueue keys;
    decoder.Feed(c.bytes, keys);
    EXPECT_EQ(decoder.Pending(), c.pending) << c.bytes;
    EXPECT_EQ(decoder.InsideSequence(), c.inside) << c.bytes;
  }
}

// Of the four sequences fed, Up is a key; the device attributes answer, the control string and the
// unknown number 99 are not, which makes 3. The "x" between them is a plain key and is not
// counted.
TEST(KeyDecoder, CountsTheSequencesDroppedAsNoKey) {
  KeyDecoder decoder;
  console::KeyQueue keys;
  decoder.Feed("\x1b[A\x1b[?62;4c\x1b_Gi=1;OK\x1b\\x\x1b[99~", keys);
  EXPECT_EQ(decoder.SequencesDropped(), 3);
  EXPECT_EQ(Drain(keys), Ext(72) + "x");
}

// Keys typed around and between the sequences of an answer stay keys, in
// order, and the sequences that are no key are collected whole.
TEST(KeyDecoder, CollectsTheAnswersSequencesAndKeepsTheKeysAroundThem) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    // A sequence that is a key goes to `keys` only, so ESC [ C is missing from `answers`. A
    // control string cut off by a key's Esc is still collected, without a terminator, but ESC [ 6
    // ; 1 cut off by the next sequence appears in neither.
    std::string keys, answers;
  };
  const Case cases[] = {
      {"key between two answers",
       {"a\x1b[6;16;8t\x1b[Cx\x1b[?62;4cy"},
       "a" + Ext(77) + "xy",
       "\x1b[6;16;8t\x1b[?62;4c"},
      {"byte by byte",
       {"\x1b", "[", "6", ";16;8t", "\x1b", "[", "A", "\x1b[?62c"},
       Ext(72),
       "\x1b[6;16;8t\x1b[?62c"},
      {"strings",
       {"\x1b_Gi=31;OK\x1b\\q\x1bP1+r544e\x1b\\\x1b]11;rgb:0/0/0\x07"},
       "q",
       "\x1b_Gi=31;OK\x1b\\\x1bP1+r544e\x1b\\\x1b]11;rgb:0/0/0\x07"},
      {"string ended by a key's Esc", {"\x1bPabc\x1b[Bz"}, Ext(80) + "z", "\x1bPabc"},
      {"sequence cut short by the next", {"\x1b[6;1\x1b[?62c"}, "", "\x1b[?62c"},
      {"garbled",
       {std::string("\x1b[?\xff\x00;4c", 8) + "k"},
       "k",
       std::string("\x1b[?\xff\x00;4c", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyDecoder decoder;
    console::KeyQueue keys;
    std::string answers;
    decoder.CollectAnswers(&answers);
    for (const std::string& read : c.reads) decoder.Feed(read, keys);
    // The decoder was given the address of `answers`, which is destroyed before it; the null
    // pointer ends the collection first.
    decoder.CollectAnswers(nullptr);
    EXPECT_EQ(Drain(keys), c.keys);
    EXPECT_EQ(answers, c.answers);
  }
}

// A script holds no answers: Esc and then 'P' are the keys typed.
TEST(KeyDecoder, WithoutControlStringsEscAndAnIntroducerAreTwoKeys) {
  KeyDecoder decoder;
  console::KeyQueue keys;
  // With control strings on, ESC P would open one and the "x" would become part of it. Off, both
  // keys come out as soon as the "P" arrives, so no timeout is needed here.
  decoder.TakeControlStrings(false);
  decoder.Feed("\x1bPx\x1b]y", keys);
  EXPECT_EQ(Drain(keys), Esc + "Px" + Esc + "]y");
}

// ESC [ D is fed a byte at a time: the decoder is pending after the first and second bytes and
// done at the "D", which delivers Left, code 75.
TEST(KeyDecoder, PendingOnlyInsideAnEscapeSequence) {
  KeyDecoder decoder;
  console::KeyQueue keys;
  decoder.Feed("ab", keys);
  EXPECT_FALSE(decoder.Pending());
  decoder.Feed('\x1b', keys);
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed('[', keys);
  EXPECT_TRUE(decoder.Pending());
  decoder.Feed('D', keys);
  EXPECT_FALSE(decoder.Pending());
  EXPECT_EQ(Drain(keys), "ab" + Ext(75));
}

// Telling typed keys from a terminal's answer to a query.
TEST(KeyDecoder, KeySequenceLengthCountsOnlyCompleteKeys) {
  // The length covers the first key only: the "x" after the six bytes of ESC [ 1 ; 5 A is left
  // out, and so is the answer that follows ESC O P.
  EXPECT_EQ(KeySequenceLength("\x1b[A"), 3u);
  EXPECT_EQ(KeySequenceLength("\x1b[1;5Ax"), 6u);
  EXPECT_EQ(KeySequenceLength("\x1bOP\x1b[?62c"), 3u);
  EXPECT_EQ(KeySequenceLength("\x1b[[A"), 4u);
  EXPECT_EQ(KeySequenceLength("\x1b[24~"), 5u);
  // Zero means the text does not begin with a complete key sequence: it may be an answer, a
  // sequence still missing its final byte, Esc with a letter, a plain character or nothing at all.
  EXPECT_EQ(KeySequenceLength("\x1b[?62;22c"), 0u);
  EXPECT_EQ(KeySequenceLength("\x1b[4;600;800t"), 0u);
  EXPECT_EQ(KeySequenceLength("\x1bP1+r\x1b\\"), 0u);
  EXPECT_EQ(KeySequenceLength("\x1b[1;"), 0u);
  EXPECT_EQ(KeySequenceLength("\x1bx"), 0u);
  EXPECT_EQ(KeySequenceLength("x"), 0u);
  EXPECT_EQ(KeySequenceLength(""), 0u);
}

}  // namespace
}  // namespace cirvel::vt
