// The run compressor read back by zlib's own inflater.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "graphics/encode/run_deflate.h"

namespace cirvel::graphics::encode {
namespace {

std::vector<std::uint8_t> Inflated(const std::vector<std::uint8_t>& stream, std::size_t size) {
  std::vector<std::uint8_t> data(size + 1);
  uLongf length = static_cast<uLongf>(data.size());
  const int result =
      uncompress(data.data(), &length, stream.data(), static_cast<uLong>(stream.size()));
  EXPECT_EQ(result, Z_OK) << "zlib refused the stream";
  data.resize(length);
  return data;
}

std::vector<std::uint8_t> RoundTrip(const std::vector<std::uint8_t>& data, std::size_t row) {
  RunDeflater deflater;
  std::vector<std::uint8_t> stream;
  deflater.Compress(data.data(), data.size(), row, stream);
  return Inflated(stream, data.size());
}

std::uint32_t Next(std::uint32_t& state) {
  state = state * 1103515245u + 12345u;
  return state >> 16;
}

struct DataCase {
  const char* name;
  std::vector<std::uint8_t> (*make)();
  std::size_t row = 0;  // the length of a row, for copies of the row above
};

// `rows` rows of `length` random bytes, each but the first a copy of the
// one above with a few bytes changed: copies one row back, broken often.
std::vector<std::uint8_t> RowsLikeTheRowAbove(std::size_t length, int rows) {
  std::uint32_t state = 5;
  std::vector<std::uint8_t> data(length);
  for (auto& byte : data) byte = static_cast<std::uint8_t>(Next(state));
  for (int r = 1; r < rows; ++r) {
    const std::size_t above = data.size() - length;
    for (std::size_t x = 0; x < length; ++x) {
      std::uint8_t byte = data[above + x];
      if (Next(state) % 23 == 0) byte = static_cast<std::uint8_t>(Next(state));
      data.push_back(byte);
    }
  }
  return data;
}
void PrintTo(const DataCase& data_case, std::ostream* os) { *os << data_case.name; }

class RunDeflate : public ::testing::TestWithParam<DataCase> {};

TEST_P(RunDeflate, ZlibInflatesItBackExactly) {
  const std::vector<std::uint8_t> data = GetParam().make();
  EXPECT_EQ(RoundTrip(data, GetParam().row), data);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, RunDeflate,
    ::testing::Values(
        DataCase{"Empty", [] { return std::vector<std::uint8_t>{}; }},
        DataCase{"OneByte", [] { return std::vector<std::uint8_t>{42}; }},
        // One literal and runs only: the literal code has two symbols.
        DataCase{"OneValue", [] { return std::vector<std::uint8_t>(100000, 0x11); }},
        // Runs of every length up to past the longest match, each of a
        // value other than its neighbours': every length code and every
        // value of its extra bits, and runs split at 258.
        DataCase{"EveryRunLength",
                 [] {
                   std::vector<std::uint8_t> data;
                   for (int length = 1; length <= 600; ++length)
                     data.insert(data.end(), static_cast<std::size_t>(length),
                                 static_cast<std::uint8_t>(length % 251));
                   return data;
                 }},
        // Literals of every value, more symbols than one block holds.
        DataCase{"RandomBytes",
                 [] {
                   std::uint32_t state = 7;
                   std::vector<std::uint8_t> data(200000);
                   for (auto& byte : data) byte = static_cast<std::uint8_t>(Next(state));
                   return data;
                 }},
        // Literals whose counts grow as Fibonacci numbers (1, 2, 3, 5, ...),
        // which with the end of the block's single count make an optimal
        // code a chain 19 deep, past the 15 bits deflate allows; in one
        // block.
        DataCase{"FibonacciCounts",
                 [] {
                   std::vector<std::uint8_t> data;
                   std::uint32_t count = 1, next = 2;
                   for (int symbol = 0; symbol < 18; ++symbol) {
                     for (std::uint32_t i = 0; i < count; ++i) {
                       data.push_back(static_cast<std::uint8_t>(symbol));
                       // A separator keeps equal bytes from becoming runs.
                       data.push_back(static_cast<std::uint8_t>(200 + symbol % 2));
                     }
                     const std::uint32_t after = count + next;
                     count = next;
                     next = after;
                   }
                   return data;
                 }},
        // A row of one byte would copy the byte before: runs alone.
        DataCase{"RowOfOneByte", [] { return RowsLikeTheRowAbove(1, 3000); }, 1},
        // The rows' distances at the edges of the distance codes: 2 is code
        // 1, 5 the first with an extra bit, 801 a PNG row of 1600 pixels
        // (code 19, 8 extra bits), 32768 the window, the last code.
        DataCase{"RowOfTwoBytes", [] { return RowsLikeTheRowAbove(2, 3000); }, 2},
        DataCase{"RowOfFiveBytes", [] { return RowsLikeTheRowAbove(5, 2000); }, 5},
        DataCase{"RowOfAPicture", [] { return RowsLikeTheRowAbove(801, 200); }, 801},
        DataCase{"RowOfTheWholeWindow", [] { return RowsLikeTheRowAbove(32768, 6); }, 32768},
        // Rows of a 4K picture, compressed in parts side by side: copies of
        // the row above and runs reach back into the part before, the
        // parts' checksums combine, and the last part takes the rows the
        // others leave.
        DataCase{"RowsOfAFourKPicture", [] { return RowsLikeTheRowAbove(1921, 2160); }, 1921},
        DataCase{"OneValueInParts", [] { return std::vector<std::uint8_t>(3000001, 0x11); }, 1000},
        // Past the window rows are not copied.
        DataCase{"RowPastTheWindow", [] { return RowsLikeTheRowAbove(40000, 3); }, 40000},
        // Two-pixel packed rows of a picture: background with thin lines,
        // runs broken by a byte or two, crossing the rows' ends.
        DataCase{"LinesOnBackground",
                 [] {
                   std::uint32_t state = 99;
                   std::vector<std::uint8_t> data;
                   for (int row = 0; row < 400; ++row) {
                     data.push_back(0);  // the row's filter byte
                     for (int x = 0; x < 800; ++x)
                       data.push_back(Next(state) % 37 == 0
                                          ? static_cast<std::uint8_t>(0x1E + Next(state) % 3)
                                          : std::uint8_t{0x11});
                   }
                   return data;
                 },
                 801}),
    [](const ::testing::TestParamInfo<DataCase>& param_info) {
      return std::string(param_info.param.name);
    });

// The encoder keeps its buffers: a second stream is as good as the first.
TEST(RunDeflateReuse, ASecondStreamAfterALargerOneInflatesToo) {
  RunDeflater deflater;
  std::vector<std::uint8_t> large(50000, 7), small = {1, 2, 2, 2, 2, 3};
  std::vector<std::uint8_t> stream;
  deflater.Compress(large.data(), large.size(), 100, stream);
  stream.clear();
  deflater.Compress(small.data(), small.size(), 2, stream);
  EXPECT_EQ(Inflated(stream, small.size()), small);
}

}  // namespace
}  // namespace cirvel::graphics::encode
