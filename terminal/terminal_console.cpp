/*
 * Opens the process's console on standard input and output, and sees to it that the terminal is
 * given back when the program ends. OpenConsole first fills closed standard descriptors, then
 * constructs the console, which enters itself in ActiveConsole for the exit and terminate
 * handlers. A normal end, a halt and a failure meet in Restore, whose restored_ flag lets its work
 * run once; a failure sets failed_ before that, so buffered output is dropped. Helper threads are
 * started with signals blocked around their creation.
 */
#include "terminal/terminal_console.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <new>
#include <string>

#include "console/process_console.h"
#include "terminal/environment_conventions.h"
#include "terminal/thread_signals.h"

namespace cirvel::terminal {

namespace {

TerminalConsole* ActiveConsole = nullptr;

// For the console OpenConsole keeps, the destructor runs before this at exit, having been
// registered later, and leaves ActiveConsole null; hence the check.
void RestoreAtExit() {
  if (ActiveConsole != nullptr) ActiveConsole->Restore();
}

// An exception nobody caught, such as running out of memory: the terminal
// back and one line of why, instead of abort's core and a raw terminal.
[[noreturn]] void OnTerminate() {
  // A second failure on the way out, such as an exception thrown inside Abandon, comes here again
  // and then gets only the bare give-back, without a message.
  static bool terminating = false;
  if (terminating) {
    TerminalSession::GiveBackFromAnywhere();
    _exit(1);
  }
  terminating = true;
  std::string why = "stopped by an unexpected failure";
  if (std::exception_ptr failure = std::current_exception()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
      why = "out of memory";
    } catch (const std::exception& e) {
      why += ": ";
      why += e.what();
    } catch (...) {
    }
  }
  std::replace(why.begin(), why.end(), '\n', ' ');
  // Abandon does not return: the lines after it serve a failure while no console exists.
  if (ActiveConsole != nullptr) ActiveConsole->Abandon(why.c_str());
  TerminalSession::GiveBackFromAnywhere();
  std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, why.c_str());
  _exit(1);
}

}  // namespace

// ---- set-up and giving back ---------------------------------------------------

TerminalConsole::TerminalConsole(int input_fd, int output_fd,
                                 console::TerminalConventions conventions)
    : conventions_(conventions),
      session_(input_fd, output_fd, conventions.control_sequences),
      input_fd_(input_fd),
      output_fd_(output_fd) {
  input_is_terminal_ = session_.InputIsTerminal();
  output_is_terminal_ = session_.OutputIsTerminal();
  // Counted before the size is read: a resize between the two then still shows as a change, and
  // the size is read again.
  window_changes_seen_ = session_.WindowChanges();
  Size size = WindowSize();
  // A pipe, or a terminal that reports 0 by 0, leaves the default 25 rows and 80 columns, with
  // size_known_ false.
  if (size.rows > 0 && size.columns > 0) {
    rows_ = size.rows;
    columns_ = size.columns;
    size_known_ = true;
  }
  output_.SetCoalescing(output_is_terminal_);
  decoder_.TakeControlStrings(input_is_terminal_);
  if (ActiveConsole == nullptr) {
    static bool registered = false;
    if (!registered) std::atexit(RestoreAtExit);
    registered = true;
  }
  std::set_terminate(OnTerminate);
  ActiveConsole = this;
  TrustQuietFlag(&watch_.Quiet());
}

TerminalConsole::~TerminalConsole() {
  Restore();
  if (ActiveConsole == this) ActiveConsole = nullptr;
}

void TerminalConsole::Restore() {
  if (restored_) return;
  restored_ = true;
  if (!failed_) Flush();
  session_.GiveBack();
}

void TerminalConsole::HaltProgram(int code) {
  Restore();
  std::exit(code);
}

void TerminalConsole::Abandon(const char* why) { Fail(why, 0); }

void TerminalConsole::Fail(const char* what, int error_number) {
  failed_ = true;
  output_.Clear();
  Restore();
  if (error_number != 0)
    std::fprintf(stderr, "%s: %s: %s\n", program_invocation_short_name, what,
                 std::strerror(error_number));
  else
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what);
  std::exit(1);
}

// ---- clocks -----------------------------------------------------------------

TerminalConsole::Nanoseconds TerminalConsole::SystemCoarseNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<Nanoseconds>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

TerminalConsole::Nanoseconds TerminalConsole::SystemPreciseNow() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<Nanoseconds>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

void TerminalConsole::UseClock(Clock now) {
  coarse_now_ = now;
  precise_now_ = now;
  // Times from the former clock mean nothing on the new one, so the stamps and the pacer start
  // from its present reading.
  last_byte_time_ = output_since_ = now();
  look_pacer_.Restart(last_byte_time_);
  calls_before_clock_ = 0;
  watch_.Lower();
}

namespace {

// Descriptors 0, 1 and 2 the program was started without are taken by
// /dev/null before anything else opens a file: otherwise the next file
// opened, such as a display library's connection, would become standard
// input or output. Returns them as bits 1 << fd.
int ReserveClosedStandardDescriptors() {
  int closed = 0;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Started without 0 and 2, the program gets 1 + 4 = 5. The bit is set even if /dev/null cannot
    // be opened.
    closed |= 1 << fd;
    // The lowest free descriptor is this one.
    int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
      ::dup2(null, fd);
      ::close(null);
    }
  }
  return closed;
}

}  // namespace

TerminalConsole& OpenConsole() {
  static TerminalConsole& console = []() -> TerminalConsole& {
    const int closed = ReserveClosedStandardDescriptors();
    static TerminalConsole opened(STDIN_FILENO, STDOUT_FILENO, ConventionsOfEnvironment());
    opened.TreatAsClosed((closed & 1 << STDIN_FILENO) != 0, (closed & 1 << STDOUT_FILENO) != 0);
    return opened;
  }();
  return console;
}

}  // namespace cirvel::terminal

namespace cirvel::console {

ProcessConsole OpenProcessConsole() {
  terminal::TerminalConsole& console = terminal::OpenConsole();
  return {console, console};
}

// A new thread inherits its creator's signal mask, so blocking for the length of start covers the
// threads it creates.
void StartHelperThreads(const std::function<void()>& start) {
  // The handlers that give the terminal back run on the thread that owns it.
  struct Masked {
    sigset_t previous;
    Masked() {
      const sigset_t blocked = terminal::AsynchronousSignals();
      pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    }
    // Restores the caller's own mask, so signals it had already blocked stay blocked, also when an
    // exception from start unwinds through here.
    ~Masked() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
    Masked(const Masked&) = delete;
    Masked& operator=(const Masked&) = delete;
  } masked;
  start();
}

}  // namespace cirvel::console
