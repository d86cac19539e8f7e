/*
 * Checks the conversion of text to a 32-bit integer. The result's bad member is 0 when the whole
 * text is a number; otherwise it is the position, counted from 1, of the first character that
 * cannot be accepted, or one past the end when the text stops too soon.
 */
#include "console/parse_integer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace cirvel::console {
namespace {

struct ParseCase {
  std::string text;
  std::int32_t value;
  int bad;
  // The quotes make leading and trailing blanks visible in a failure message.
  friend void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class ParseIntegerCases : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseIntegerCases, GivesValueAndFirstBadPosition) {
  const ParseCase& c = GetParam();
  ParsedInteger parsed = ParseInteger(c.text);
  EXPECT_EQ(parsed.bad, c.bad) << '"' << c.text << '"';
  // The value is compared only after success, so the 0 in the failing cases is just a filler.
  if (c.bad == 0) {
    EXPECT_EQ(parsed.value, c.value) << '"' << c.text << '"';
  }
}

// An overflow is reported at the digit that causes it: 1234567890 still fits, so 12345678901 fails
// at 11. The decimal limit applies to the magnitude before the sign, which is why -2147483648 is
// refused. Hexadecimal fills all 32 bits first and is negated afterwards: $FFFFFFFF is -1, so
// -$FFFFFFFF gives 1.
INSTANTIATE_TEST_SUITE_P(
    Syntax, ParseIntegerCases,
    ::testing::Values(ParseCase{"25", 25, 0}, ParseCase{" 25", 25, 0}, ParseCase{"   -3", -3, 0},
                      ParseCase{"+7", 7, 0}, ParseCase{"-0", 0, 0}, ParseCase{"007", 7, 0},
                      ParseCase{"$1F", 31, 0}, ParseCase{"$1f", 31, 0}, ParseCase{"-$10", -16, 0},
                      ParseCase{"+$a", 10, 0},
                      // Trailing characters, empty texts and signs without digits.
                      ParseCase{"25 ", 0, 3}, ParseCase{"", 0, 1}, ParseCase{"   ", 0, 4},
                      ParseCase{"+", 0, 2}, ParseCase{"-", 0, 2}, ParseCase{"$", 0, 2},
                      ParseCase{"-$", 0, 3}, ParseCase{"+-1", 0, 2}, ParseCase{"1,000", 0, 2},
                      ParseCase{"1e3", 0, 2}, ParseCase{"12abc", 0, 3}, ParseCase{"\t5", 0, 1},
                      ParseCase{"$1G", 0, 3}, ParseCase{"0x10", 0, 2}, ParseCase{"$ 1", 0, 2},
                      // Decimal magnitude limits, judged by value so leading zeros are free.
                      ParseCase{"2147483647", 2147483647, 0},
                      ParseCase{"-2147483647", -2147483647, 0}, ParseCase{"2147483648", 0, 10},
                      ParseCase{"-2147483648", 0, 11},
                      ParseCase{"00000000000000000032767", 32767, 0},
                      ParseCase{"12345678901", 0, 11},
                      // Hexadecimal: 32 significant bits, two's complement.
                      ParseCase{"$FFFFFFFF", -1, 0}, ParseCase{"$7FFFFFFF", 2147483647, 0},
                      ParseCase{"$80000000", INT32_MIN, 0}, ParseCase{"-$80000000", INT32_MIN, 0},
                      ParseCase{"$0000000000000FF", 255, 0}, ParseCase{"$100000000", 0, 10},
                      ParseCase{"-$FFFFFFFF", 1, 0}));

}  // namespace
}  // namespace cirvel::console
