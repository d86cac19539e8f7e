#include "terminal/terminal_session.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "console/decimal_text.h"
#include "vt/ansi.h"
#include "vt/picture_screen.h"

namespace cirvel::terminal {

// ---- the record every way out reads -----------------------------------------
//
// A signal may arrive at any moment, even while a long table is printed and
// nothing polls; the handlers reach the terminal through this record only,
// with async-signal-safe calls.

namespace {

struct SessionRecord {
  int input_fd = -1;
  int output_fd = -1;
  int wake_fd = -1;        // the write end of the wait loops' wake-up pipe
  bool raw_known = false;  // input_fd is a terminal whose modes we know
  bool output_terminal = false;
  bool any_terminal = false;
  termios cooked{};
  termios raw_modes{};
  // Our modes are on the terminal now; 0 after giving it back, and while
  // the job is stopped or in the background.
  volatile sig_atomic_t applied = 0;
  // What is wanted while the terminal is ours.
  volatile sig_atomic_t picture = 0;
  volatile sig_atomic_t colours_set = 0;
  volatile sig_atomic_t background = 0;
  volatile sig_atomic_t foreground = 7;
  // The screen no longer shows what was drawn.
  volatile sig_atomic_t screen_lost = 0;
  // Where the cursor stands in the text (SetCursorLine), and where it
  // stood on the main screen when the picture's screen was entered.
  volatile sig_atomic_t in_text = 0;
  volatile sig_atomic_t rows_below = 0;
  volatile sig_atomic_t text_in_text = 0;
  volatile sig_atomic_t text_rows_below = 0;
  volatile sig_atomic_t window_changes = 0;
};

SessionRecord Record;

void WriteSafely(int fd, std::string_view bytes) {
  const char* at = bytes.data();
  std::size_t length = bytes.size();
  while (length > 0) {
    ssize_t n = ::write(fd, at, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    at += n;
    length -= static_cast<std::size_t>(n);
  }
}

void Wake() {
  if (Record.wake_fd >= 0) {
    // A full pipe already wakes the loop.
    ssize_t ignored = ::write(Record.wake_fd, "", 1);
    (void)ignored;
  }
}

bool InForeground() {
  if (!Record.any_terminal) return true;
  const int fd = Record.raw_known ? Record.input_fd : Record.output_fd;
  // A terminal that is not the controlling one has no jobs to share it with.
  const pid_t group = tcgetpgrp(fd);
  return group < 0 || group == getpgrp();
}

// The session's own mode changes and give-backs go through even from the
// background: tcsetattr there always raises SIGTTOU, and a write does with
// the terminal's tostop, and either would stop the job in a handler or on
// its way out. Ordinary output keeps SIGTTOU's default, so the user's tostop
// holds. sigprocmask is async-signal-safe.
// Signals held off for as long as the holder lives; sigprocmask is
// async-signal-safe, so a handler may hold them too.
class SignalsHeld {
 public:
  explicit SignalsHeld(std::initializer_list<int> signals) {
    sigset_t held;
    sigemptyset(&held);
    for (int s : signals) sigaddset(&held, s);
    sigprocmask(SIG_BLOCK, &held, &previous_);
  }
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

class OutputStopsHeld : SignalsHeld {
 public:
  OutputStopsHeld() : SignalsHeld{SIGTTOU} {}
};

// Our modes onto the terminal, if this job has it.
bool TakeTerminal() {
  if (!InForeground()) return false;
  OutputStopsHeld held;
  if (Record.raw_known) tcsetattr(Record.input_fd, TCSADRAIN, &Record.raw_modes);
  if (Record.output_terminal) {
    if (Record.picture) WriteSafely(Record.output_fd, vt::PictureScreenOn);
    if (Record.colours_set) {
      char sgr[vt::ansi::SgrCapacity];
      std::size_t length = vt::ansi::FormatSgr(vt::ansi::BackgroundSgr(Record.background),
                                               vt::ansi::ForegroundSgr(Record.foreground), sgr);
      WriteSafely(Record.output_fd, std::string_view(sgr, length));
    }
  }
  Record.applied = 1;
  return true;
}

// The cursor to the start of a fresh line below the text, as a way out
// leaves it: the shell's prompt, or its "Hangup", would otherwise cover
// what stands on the cursor's line, such as a progress line or an answered
// pause. The colours are reset before, so the rows below, which our
// clearing painted, are erased in the terminal's own: no row keeps our
// background.
void LeaveFreshLine(bool in_text, long rows_below) {
  char bytes[64];
  std::size_t length = 0;
  if (in_text) {
    if (rows_below > 0) {
      bytes[length++] = '\x1b';
      bytes[length++] = '[';
      length = static_cast<std::size_t>(console::WriteDecimal(rows_below, bytes + length) - bytes);
      bytes[length++] = 'B';
    }
    bytes[length++] = '\r';
    bytes[length++] = '\n';
  }
  if (Record.colours_set) {
    bytes[length++] = '\x1b';
    bytes[length++] = '[';
    bytes[length++] = 'J';
  }
  WriteSafely(Record.output_fd, std::string_view(bytes, length));
}

// CAN first: it cancels any sequence a signal interrupted half written.
// `leaving`: the program ends, rather than stops for a while.
void GiveBackTerminal(bool leaving) {
  if (!Record.applied) return;
  OutputStopsHeld held;
  if (Record.output_terminal) {
    const bool picture = Record.picture;
    WriteSafely(Record.output_fd, "\x18");
    if (picture) WriteSafely(Record.output_fd, vt::PictureScreenOff);
    WriteSafely(Record.output_fd, "\x1b[0m\x1b[?25h");
    if (leaving) {
      LeaveFreshLine(picture ? Record.text_in_text : Record.in_text,
                     picture ? Record.text_rows_below : Record.rows_below);
    }
  }
  if (Record.raw_known) tcsetattr(Record.input_fd, TCSADRAIN, &Record.cooked);
  Record.applied = 0;
}

void SetHandler(int signal_number, void (*handler)(int), std::initializer_list<int> held = {}) {
  struct sigaction action {};
  action.sa_handler = handler;
  // Other code's blocking calls carry on after a window change; our own
  // waits use poll, which is never restarted, and look again.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (int s : held) sigaddset(&action.sa_mask, s);
  sigaction(signal_number, &action, nullptr);
}

// The two job-control handlers hold each other off: a Ctrl-Z between
// taking the terminal and recording it would stop the job with the
// terminal left raw, and a continue inside a suspend is taken once the
// suspend has put its own handler back.
void SetJobHandler(int signal_number, void (*handler)(int)) {
  SetHandler(signal_number, handler, {SIGTSTP, SIGCONT});
}

void Unblock(int signal_number) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

// Every signal whose default action ends the process, but SIGPIPE (a
// failed write is reported instead) and SIGKILL (which nothing catches);
// the real-time signals are added in InstallEndingHandlers.
constexpr int EndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                 SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGALRM, SIGTERM, SIGSTKFLT,
                                 SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSYS};

// What each ending signal did before our handler, to go back to: the
// default action, or a sanitizer's report.
struct sigaction PreviousAction[NSIG];
bool HandlerInstalled[NSIG];

// A stack overflow's SIGSEGV needs a stack of its own to run the handler on.
alignas(16) char SignalStack[64 * 1024];

bool IsProcessorFault(int signal_number) {
  return signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE ||
         signal_number == SIGILL || signal_number == SIGTRAP || signal_number == SIGSYS;
}

// The terminal back, then the signal's own ending, so the shell sees how
// the program ended.
void OnEndingSignal(int signal_number, siginfo_t* info, void*) {
  GiveBackTerminal(true);
  sigaction(signal_number, &PreviousAction[signal_number], nullptr);
  // A fault the processor raised comes again as soon as the instruction is
  // retried, now to the previous action.
  if (IsProcessorFault(signal_number) && info != nullptr && info->si_code > 0) return;
  Unblock(signal_number);
  raise(signal_number);
  _exit(128 + signal_number);
}

void InstallEndingHandler(int signal_number) {
  struct sigaction previous {};
  if (sigaction(signal_number, nullptr, &previous) != 0) return;
  // A signal the program was started to ignore (nohup, a shell's
  // background job) stays ignored.
  if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_sigaction = OnEndingSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  // Nothing else interrupts the giving back.
  sigfillset(&action.sa_mask);
  if (sigaction(signal_number, &action, nullptr) != 0) return;
  PreviousAction[signal_number] = previous;
  HandlerInstalled[signal_number] = true;
}

void InstallEndingHandlers() {
  static bool stack_given = false;
  if (!stack_given) {
    stack_t stack{};
    stack.ss_sp = SignalStack;
    stack.ss_size = sizeof SignalStack;
    stack_given = sigaltstack(&stack, nullptr) == 0;
  }
  for (int signal_number : EndingSignals) InstallEndingHandler(signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number)
    InstallEndingHandler(signal_number);
}

void RemoveEndingHandlers() {
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (!HandlerInstalled[signal_number]) continue;
    sigaction(signal_number, &PreviousAction[signal_number], nullptr);
    HandlerInstalled[signal_number] = false;
  }
}

// Ctrl-Z: the terminal back while stopped; SIGCONT takes it again.
void OnSuspend(int) {
  int saved_errno = errno;
  GiveBackTerminal(false);
  SetHandler(SIGTSTP, SIG_DFL);
  Unblock(SIGTSTP);
  raise(SIGTSTP);
  // Stopped here until continued.
  SetJobHandler(SIGTSTP, OnSuspend);
  errno = saved_errno;
}

// Continued, after Ctrl-Z or a SIGSTOP: in the foreground the modes are
// entered again at once, so that output to come lands on the right screen,
// and the wait loop draws the picture again; a job continued in the
// background leaves the terminal alone until a wait loop finds it back in
// the foreground.
void OnContinue(int) {
  int saved_errno = errno;
  Record.applied = 0;
  if (TakeTerminal()) Record.screen_lost = 1;
  Wake();
  errno = saved_errno;
}

void OnWindowChange(int) {
  Record.window_changes = Record.window_changes + 1;
  Wake();
}

// The signals of job control, held off while a wait loop takes the
// terminal itself.
class JobSignalsHeld : SignalsHeld {
 public:
  JobSignalsHeld() : SignalsHeld{SIGCONT, SIGTSTP, SIGWINCH} {}
};

bool IsTerminal(int fd) { return ::isatty(fd) == 1; }

}  // namespace

// ---- the session ----------------------------------------------------------------

TerminalSession::TerminalSession(int input_fd, int output_fd, bool control_sequences)
    : input_fd_(input_fd), output_fd_(output_fd) {
  input_is_terminal_ = IsTerminal(input_fd_);
  const bool output_terminal = IsTerminal(output_fd_);
  output_is_terminal_ = output_terminal && control_sequences;
  Record.input_fd = input_fd_;
  Record.output_fd = output_fd_;
  Record.output_terminal = output_is_terminal_;
  // The job shares the terminal with the shell all the same.
  Record.any_terminal = input_is_terminal_ || output_terminal;
  Record.picture = 0;
  Record.colours_set = 0;
  Record.screen_lost = 0;
  Record.in_text = 0;
  Record.rows_below = 0;
  Record.applied = 0;
  Record.raw_known = false;
  if (input_is_terminal_ && tcgetattr(input_fd_, &Record.cooked) == 0) {
    termios raw = Record.cooked;
    // Keys arrive one by one, unechoed, CR as CR; the signal keys stay, so
    // Ctrl-C works while nothing reads the keyboard.
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    raw.c_lflag |= ISIG;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    Record.raw_modes = raw;
    Record.raw_known = true;
  }
  // A failed write is reported as such, not a silent death by SIGPIPE.
  SetHandler(SIGPIPE, SIG_IGN);
  if (Record.any_terminal) {
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
      wake_read_ = wake[0];
      wake_write_ = wake[1];
      Record.wake_fd = wake_write_;
    }
    InstallEndingHandlers();
    SetJobHandler(SIGTSTP, OnSuspend);
    SetJobHandler(SIGCONT, OnContinue);
    SetHandler(SIGWINCH, OnWindowChange);
  }
  JobSignalsHeld held;
  // Started in the background, the job takes the terminal once it is
  // brought to the foreground.
  TakeTerminal();
}

TerminalSession::~TerminalSession() {
  GiveBack();
  if (Record.any_terminal) {
    RemoveEndingHandlers();
    for (int signal_number : {SIGTSTP, SIGCONT, SIGWINCH}) SetHandler(signal_number, SIG_DFL);
  }
  Record.wake_fd = -1;
  if (wake_read_ >= 0) ::close(wake_read_);
  if (wake_write_ >= 0) ::close(wake_write_);
  Record.any_terminal = false;
  Record.raw_known = false;
  Record.output_terminal = false;
}

void TerminalSession::SetColours(int background, int foreground) {
  Record.background = background;
  Record.foreground = foreground;
  Record.colours_set = 1;
}

void TerminalSession::SetCursorLine(bool in_text, long rows_below) {
  Record.in_text = in_text;
  Record.rows_below = static_cast<sig_atomic_t>(rows_below);
}

void TerminalSession::EnterPictureScreen() {
  // The main screen's cursor, kept while the picture is shown.
  Record.text_in_text = Record.in_text;
  Record.text_rows_below = Record.rows_below;
  // On before the bytes: a signal in the middle leaves it all the same.
  Record.picture = 1;
  if (output_is_terminal_ && Record.applied) WriteSafely(output_fd_, vt::PictureScreenOn);
}

void TerminalSession::LeavePictureScreen() {
  if (output_is_terminal_ && Record.applied) WriteSafely(output_fd_, vt::PictureScreenOff);
  Record.picture = 0;
}

void TerminalSession::GiveBack() {
  JobSignalsHeld held;
  GiveBackTerminal(true);
  Record.picture = 0;
}

void TerminalSession::GiveBackFromAnywhere() { GiveBackTerminal(true); }

bool TerminalSession::Away() const { return Record.any_terminal && !Record.applied; }

TerminalSession::Events TerminalSession::TakeEvents() {
  Events events;
  if (wake_read_ >= 0) {
    char drained[64];
    while (::read(wake_read_, drained, sizeof drained) > 0) {
    }
  }
  if (Away() || Record.screen_lost) {
    JobSignalsHeld held;
    // A shell's fg of a job running in the background sends no signal.
    if (Away() && TakeTerminal()) Record.screen_lost = 1;
    if (Record.screen_lost) {
      Record.screen_lost = 0;
      events.lost = true;
    }
  }
  const long changes = Record.window_changes;
  if (changes != window_changes_seen_) {
    window_changes_seen_ = changes;
    events.resized = true;
  }
  return events;
}

long TerminalSession::WindowChanges() const { return Record.window_changes; }

}  // namespace cirvel::terminal
