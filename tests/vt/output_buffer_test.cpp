// The output buffer's bytes: rows rewritten before a flush kept as they
// finally show.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "vt/output_buffer.h"

namespace cirvel::vt {
namespace {

// The buffer's own bytes for the commonest case: many rewrites of one row
// become the row once.
TEST(OutputBuffer, KeepsARewrittenRowOnce) {
  static OutputBuffer buffer(true);
  buffer.AppendAndStartRow("\r\n");
  for (const char* line : {"n = 9,  m = 10,  f = 1000  ", "n = 9,  m = 11,  f = 100  "}) {
    buffer.AppendText(line, 80);
    buffer.AppendLineReturn("\r", 80);
  }
  buffer.AppendText("n = 9", 80);
  EXPECT_EQ(std::string(buffer.Data(), buffer.Size()), "\r\nn = 9,  m = 11,  f = 100   \rn = 9");
}

}  // namespace
}  // namespace cirvel::vt
