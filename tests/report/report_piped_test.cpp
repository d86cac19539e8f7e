// Cirvel1 and Cirvel2 with standard input from a file of keys and standard
// output to a file: plain text, compared with the expected session.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "tests/support/temporary_file.h"

namespace {

// Binary mode keeps each byte as written, so the comparison is exact. A file that cannot be opened
// reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct PipedRun {
  int exit_code;
  std::string output, errors;
};

PipedRun RunPiped(const std::string& program, const std::string& keys_file) {
  // ctest runs the tests side by side: each run gets files of its own.
  const cirvel::test::TemporaryFile out(program + "-output"), err(program + "-errors");
  // The single quotes keep paths with spaces whole in the shell.
  const std::string command = "'" CIRVEL_BINARY_DIR "/bin/" + program + "' < '" + keys_file +
                              "' > '" + out.Path() + "' 2> '" + err.Path() + "'";
  const int status = std::system(command.c_str());
  // system returns a wait status, not an exit code, and WEXITSTATUS has meaning only if WIFEXITED
  // holds; otherwise -1 stands in. Both files are read while their TemporaryFile objects still
  // live.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(out.Path()), ReadFile(err.Path())};
}

struct Session {
  const char* program;
  const char* data;  // tests/data/<data>_keys.txt and <data>_expected.txt
  // GoogleTest finds this by argument lookup and prints the program's name for the parameter
  // instead of its raw bytes.
  friend void PrintTo(const Session& s, std::ostream* os) { *os << s.program; }
};

class PipedSession : public ::testing::TestWithParam<Session> {};

TEST_P(PipedSession, WritesTheExpectedPlainTextAndQuitsOnEsc) {
  const std::string data = CIRVEL_TEST_DATA "/" + std::string(GetParam().data);
  const PipedRun run = RunPiped(GetParam().program, data + "_keys.txt");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.errors, "");
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos) << "escape sequence in a pipe";
  EXPECT_EQ(run.output, ReadFile(data + "_expected.txt"));
}

INSTANTIATE_TEST_SUITE_P(Programs, PipedSession,
                         ::testing::Values(Session{"Cirvel1", "report_cirvel1"},
                                           Session{"Cirvel2", "report_cirvel2"}),
                         [](const ::testing::TestParamInfo<Session>& c) {
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, which a new program's name must respect.
                           return std::string(c.param.program);
                         });

TEST(PipedSession, EndOfInputAtAPromptIsAFailure) {
  const cirvel::test::TemporaryFile keys("short-keys", ".txt");
  // The unnamed stream is destroyed at the end of this statement, so the keys are flushed and
  // closed before the program opens them. The space answers the pause, 20 the detail limit and 10
  // the prompt for n; the prompt for m then meets the end of input.
  std::ofstream(keys.Path(), std::ios::binary) << " 20\n10\n";
  const PipedRun run = RunPiped("Cirvel1", keys.Path());
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.errors, "");
}

}  // namespace
