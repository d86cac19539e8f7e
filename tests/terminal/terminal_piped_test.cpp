// The terminal console on pipes and files instead of a terminal: the
// script of keys read line by line, plain text out, and every failure to
// read or write reported as one.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>

namespace cirvel::terminal {
namespace {

struct PipedRun {
  std::string output, errors;
  int exit_code = -1;
};

std::string ReadAll(int fd) {
  std::string text;
  char bytes[4096];
  ssize_t n;
  while ((n = ::read(fd, bytes, sizeof bytes)) > 0) text.append(bytes, static_cast<std::size_t>(n));
  return text;
}

// A child that fails may end before the test writes its input: the write
// then fails with EPIPE instead of ending the test program.
class BrokenPipesFail {
 public:
  BrokenPipesFail() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~BrokenPipesFail() { ::sigaction(SIGPIPE, &previous_, nullptr); }
  BrokenPipesFail(const BrokenPipesFail&) = delete;
  BrokenPipesFail& operator=(const BrokenPipesFail&) = delete;

 private:
  struct sigaction previous_ {};
};

// Starts the probe with the given standard input, output and error, and the
// signals as a shell would leave them: an ignored SIGPIPE is not inherited.
pid_t StartProbe(int input, int output, int errors, std::initializer_list<int> to_close,
                 const char* argument = nullptr) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    ::dup2(input, 0);
    ::dup2(output, 1);
    ::dup2(errors, 2);
    for (int fd : to_close) ::close(fd);
    ::execl(CONSOLE_PROBE, CONSOLE_PROBE, argument, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

int ExitCodeOf(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

PipedRun RunPiped(const std::string& script) {
  BrokenPipesFail broken_pipes_fail;
  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return {};
  pid_t pid = StartProbe(in[0], out[1], err[1], {in[0], in[1], out[0], out[1], err[0], err[1]});
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  // The script is small: it fits the pipe at once, unless the probe ended.
  ssize_t written = ::write(in[1], script.data(), script.size());
  ::close(in[1]);
  PipedRun run;
  run.output = ReadAll(out[0]);
  run.errors = ReadAll(err[0]);
  ::close(out[0]);
  ::close(err[0]);
  run.exit_code = ExitCodeOf(pid);
  if (written != static_cast<ssize_t>(script.size()))
    run.errors += "[the script was not taken whole]";
  return run;
}

TEST(TerminalConsolePiped, ScriptAnswersLineByLineInPlainText) {
  PipedRun run = RunPiped("one\r\ntwo\nprogress\nquit\n");
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(run.output,
            "READY\nline> one\n[one]\nline> two\n[two]\nline> progress\n[progress]\nfirst\ragain\n"
            "line> quit\n[quit]\n");
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.errors, "");
}

TEST(TerminalConsolePiped, ScriptIsNeverTypedAheadSoNothingIsDropped) {
  // A poll for typed-ahead keys must not see the rest of the script, or a
  // pause would drop it.
  PipedRun run = RunPiped("poll\nxy\npause\nzw\nquit\n");
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_NE(run.output.find("[poll]\nnothing waiting\nline> xy\n[xy]"), std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("paused \nline> w\n[w]"), std::string::npos) << run.output;
}

TEST(TerminalConsolePiped, EndOfInputIsReportedInOneLineAndFails) {
  PipedRun run = RunPiped("abc\n");
  EXPECT_NE(run.exit_code, 0);
  EXPECT_NE(run.output.find("[abc]"), std::string::npos);
  EXPECT_NE(run.errors.find("console input ended"), std::string::npos) << run.errors;
  EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
}

TEST(TerminalConsolePiped, FailedWriteIsReportedAndFails) {
  BrokenPipesFail broken_pipes_fail;
  int in[2], err[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(err), 0);
  int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  pid_t pid = StartProbe(in[0], full, err[1], {in[0], in[1], err[0], err[1], full});
  ::close(full);
  ::close(in[0]);
  ::close(err[1]);
  // The probe fails at its first flush, perhaps before this line is written.
  ssize_t written = ::write(in[1], "x\n", 2);
  EXPECT_TRUE(written == 2 || (written < 0 && errno == EPIPE)) << std::strerror(errno);
  ::close(in[1]);
  std::string errors = ReadAll(err[0]);
  ::close(err[0]);
  int code = ExitCodeOf(pid);
  EXPECT_GT(code, 0);
  EXPECT_LT(code, 128) << "ended by a signal";
  EXPECT_NE(errors.find("console write failed"), std::string::npos) << errors;
}

// A standard descriptor closed at start stays a failed console stream: no
// file opened later takes its place (a display library's connection taking
// descriptor 0 would leave the program waiting on the display forever).
TEST(TerminalConsolePiped, StandardDescriptorsClosedAtStartAreFailedStreams) {
  struct Case {
    int closed;
    const char* message;  // on standard error, when that is open
    int exit_code;
  };
  const Case cases[] = {
      {0, "console read failed", 1},
      {1, "console write failed", 1},
      {2, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closed);
    BrokenPipesFail broken_pipes_fail;
    int in[2], out[2], err[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_EQ(::pipe(err), 0);
    pid_t pid =
        StartProbe(in[0], out[1], err[1], {in[0], in[1], out[0], out[1], err[0], err[1], c.closed},
                   "opens-a-file");
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    ssize_t written = ::write(in[1], "quit\n", 5);
    EXPECT_TRUE(written == 5 || (written < 0 && errno == EPIPE)) << std::strerror(errno);
    ::close(in[1]);
    std::string output = ReadAll(out[0]);
    std::string errors = ReadAll(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    EXPECT_EQ(ExitCodeOf(pid), c.exit_code) << "100 + n: the file took descriptor n\n" << errors;
    if (*c.message != 0) {
      EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
      EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
    }
  }
}

}  // namespace
}  // namespace cirvel::terminal
