#include "console/decimal_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <string>

namespace cirvel::console {
namespace {

TEST(DecimalText, ShortestFormWithMinusAndNoBlanks) {
  struct Case {
    long value;
    const char* text;
  };
  // LONG_MIN has no positive counterpart: its magnitude must not be negated
  // as a long. A long is 64 bits wide on most machines, 32 on some (i386).
  constexpr bool Wide = sizeof(long) == 8;
  const Case cases[] = {{0, "0"},
                        {7, "7"},
                        {-5, "-5"},
                        {10, "10"},
                        {15000, "15000"},
                        {-32768, "-32768"},
                        {LONG_MAX, Wide ? "9223372036854775807" : "2147483647"},
                        {LONG_MIN, Wide ? "-9223372036854775808" : "-2147483648"}};
  for (const Case& c : cases) EXPECT_EQ(DecimalText(c.value), c.text) << c.value;
}

TEST(DecimalText, EachFormFitsItsRoomAndKeepsWhatIsAroundIt) {
  // The longest form, LONG_MIN's, starts just its length before the end.
  const std::string longest = sizeof(long) == 8 ? "-9223372036854775808" : "-2147483648";
  char room[20];
  char* const end = room + longest.size();
  char* const start = FormatDecimal(LONG_MIN, end);
  EXPECT_EQ(start, room);
  EXPECT_EQ(std::string(start, end), longest);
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
}  // namespace cirvel::console
