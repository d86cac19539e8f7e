#include "decimal_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <string>

namespace cirvel {
namespace {

TEST(DecimalText, ShortestFormWithMinusAndNoBlanks) {
  struct Case {
    long value;
    const char* text;
  };
  // LONG_MIN has no positive counterpart: its magnitude must not be negated
  // as a long.
  const Case cases[] = {{0, "0"},
                        {7, "7"},
                        {-5, "-5"},
                        {10, "10"},
                        {15000, "15000"},
                        {-32768, "-32768"},
                        {LONG_MAX, "9223372036854775807"},
                        {LONG_MIN, "-9223372036854775808"}};
  for (const Case& c : cases) EXPECT_EQ(DecimalText(c.value), c.text) << c.value;
}

TEST(DecimalText, EachFormFitsItsRoomAndKeepsWhatIsAroundIt) {
  char room[20];
  char* const end = room + sizeof room;
  char* const start = FormatDecimal(LONG_MIN, end);
  EXPECT_EQ(start, room);
  EXPECT_EQ(std::string(start, end), "-9223372036854775808");
  std::string text = "n = ";
  AppendDecimal(text, 42);
  EXPECT_EQ(text, "n = 42");
  // WriteDecimal writes forwards from where it is told and says where it
  // stopped: what follows is left alone.
  char line[] = "f = ........";
  char* const written = WriteDecimal(-305, line + 4);
  EXPECT_EQ(std::string(line, written), "f = -305");
  EXPECT_EQ(std::string(written), "....");
  // Every length of digits, the sign and the extremes land where they belong.
  for (long value : {0L, 7L, -7L, 10L, 99L, 100L, 16000L, -32768L, LONG_MAX, LONG_MIN}) {
    char out[24];
    EXPECT_EQ(std::string(out, WriteDecimal(value, out)), std::to_string(value)) << value;
  }
}

}  // namespace
}  // namespace cirvel
