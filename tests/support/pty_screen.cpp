/*
 * Runs a program on a pseudo-terminal and keeps, through libvterm, the screen it would show, so
 * that a test can type, wait and look. Output is read only inside Pump, which the waiting methods
 * and Resize call: it sends the pieces that are due, reads what the program wrote, keeps it raw
 * and hands it to the emulator, less the queries the test answers itself. The looking methods show
 * the state the last Pump left, so a test waits before it looks. The emulator's own answers go
 * back to the program as if typed.
 */
#include "tests/support/pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace cirvel::test {

namespace {

long long NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The ranges are those of one to four UTF-8 bytes, with six bits in each byte after the first:
// U+2588 becomes e2 96 88.
void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3f)));
  }
}

// -1 stands for the default colour and also for a direct RGB colour. The default is tested first,
// because libvterm marks it with a flag beside the colour's type, so a default colour may also
// read as indexed.
int ColourIndex(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -1;
}

// The first `count` of the processors this process may run on.
void KeepToProcessors(int count) {
  cpu_set_t allowed, kept;
  CPU_ZERO(&allowed);
  CPU_ZERO(&kept);
  // If the set can't be read, the process keeps the processors it has; if fewer than count are
  // allowed, it keeps them all. The setting lasts through execv.
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  for (int cpu = 0; cpu < CPU_SETSIZE && count > 0; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    CPU_SET(cpu, &kept);
    --count;
  }
  ::sched_setaffinity(0, sizeof kept, &kept);
}

// Feeds the emulator as a terminal without background-colour erase would
// show the bytes: every erase, insertion, deletion and scroll blanks its
// cells in the default background, not the one set. Lines that wrap at the
// bottom of the screen are not covered.
class WithoutBackgroundColourErase {
 public:
  // Bytes go through one at a time, so that the cursor position read for a byte already reflects
  // those before it.
  void Feed(VTerm* vt, const char* bytes, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) Take(vt, bytes[i]);
  }

 private:
  // Escape and Csi hold their bytes back in held_ until the final byte, because the colour changes
  // of Blank must not fall inside a sequence; String and StringEscape pass theirs on at once.
  enum class State { Ground, Escape, Csi, String, StringEscape };

  static void Write(VTerm* vt, std::string_view bytes) {
    vterm_input_write(vt, bytes.data(), bytes.size());
  }

  static int CursorRow(VTerm* vt) {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &position);
    return position.row;
  }

  static bool AtBottom(VTerm* vt) {
    int rows = 0, columns = 0;
    vterm_get_size(vt, &rows, &columns);
    return CursorRow(vt) == rows - 1;
  }

  // The bytes of one blanking action, done with the default background.
  static void Blank(VTerm* vt, std::string_view action) {
    // Only an indexed background is swapped. With background 4, ESC [ K goes out as ESC [ 49 m,
    // ESC [ K, ESC [ 48;5;4 m: the cells are blanked in the default colour, and later text still
    // gets the program's own.
    VTermState* state = vterm_obtain_state(vt);
    VTermValue background{};
    vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &background);
    if (VTERM_COLOR_IS_DEFAULT_BG(&background.color) ||
        !VTERM_COLOR_IS_INDEXED(&background.color)) {
      Write(vt, action);
      return;
    }
    Write(vt, "\x1b[49m");
    Write(vt, action);
    Write(vt, "\x1b[48;5;" + std::to_string(background.color.indexed.idx) + "m");
  }

  void Take(VTerm* vt, char c) {
    switch (state_) {
      case State::Ground:
        if (c == '\x1b') {
          held_.assign(1, c);
          state_ = State::Escape;
        } else if ((c == '\n' || c == '\v' || c == '\f') && AtBottom(vt)) {
          Blank(vt, std::string_view(&c, 1));
        } else {
          Write(vt, std::string_view(&c, 1));
        }
        return;
      case State::Escape:
        held_ += c;
        if (c == '[') {
          state_ = State::Csi;
        } else if (c == 'P' || c == ']' || c == '_' || c == '^' || c == 'X') {
          // These introducers open a string (DCS, OSC, APC, PM, SOS) whose text must not be read
          // as commands, so the parser waits for its end.
          Write(vt, held_);
          state_ = State::String;
        } else if (c >= 0x20 && c <= 0x2f) {
          // An intermediate byte: the sequence goes on.
        } else {
          // ESC D and ESC E move down and scroll on the last row; ESC M moves up and scrolls on
          // the first.
          const bool scrolls =
              ((c == 'D' || c == 'E') && AtBottom(vt)) || (c == 'M' && CursorRow(vt) == 0);
          if (scrolls)
            Blank(vt, held_);
          else
            Write(vt, held_);
          state_ = State::Ground;
        }
        return;
      case State::Csi:
        held_ += c;
        // Parameters and intermediates lie below 0x40; the first byte from 0x40 to 0x7e ends the
        // sequence and names its action. The listed ones erase (J, K, X), insert or delete lines
        // and characters (L, M, @, P) or scroll (S, T).
        if (c >= 0x40 && c <= 0x7e) {
          if (std::string_view("JKXLMST@P").find(c) != std::string_view::npos)
            Blank(vt, held_);
          else
            Write(vt, held_);
          state_ = State::Ground;
        }
        return;
      case State::String:
        Write(vt, std::string_view(&c, 1));
        // A string ends with BEL, or with ESC and one more byte, normally a backslash.
        if (c == '\x1b') state_ = State::StringEscape;
        if (c == '\x07') state_ = State::Ground;
        return;
      case State::StringEscape:
        Write(vt, std::string_view(&c, 1));
        state_ = State::Ground;
        return;
    }
  }

  State state_ = State::Ground;
  std::string held_;
};

// The modes that tell cooked input from raw, as stty names them.
std::string DescribeModes(const termios& modes) {
  struct Flag {
    const char* name;
    tcflag_t termios::*field;
    tcflag_t bit;
  };
  static const Flag flags[] = {
      {"icanon", &termios::c_lflag, ICANON}, {"echo", &termios::c_lflag, ECHO},
      {"isig", &termios::c_lflag, ISIG},     {"iexten", &termios::c_lflag, IEXTEN},
      {"tostop", &termios::c_lflag, TOSTOP}, {"icrnl", &termios::c_iflag, ICRNL},
      {"ixon", &termios::c_iflag, IXON},     {"opost", &termios::c_oflag, OPOST},
  };
  std::string text;
  for (const Flag& flag : flags) {
    if (!text.empty()) text += ' ';
    // A minus marks a mode that is off, as stty prints it: raw input shows -icanon and -echo.
    if ((modes.*flag.field & flag.bit) == 0) text += '-';
    text += flag.name;
  }
  text += " min " + std::to_string(modes.c_cc[VMIN]) + " time " + std::to_string(modes.c_cc[VTIME]);
  return text;
}

// One line of `process` and of every process below it: its id, group,
// state, name and signals, from /proc.
void DescribeProcesses(pid_t process, int depth, std::string& text) {
  const std::string folder = "/proc/" + std::to_string(process);
  std::ifstream stat_file(folder + "/stat");
  std::string stat;
  std::getline(stat_file, stat);
  // The name may hold blanks and parentheses: the fields go on after the last ')'.
  const std::size_t name_end = stat.rfind(')');
  const std::size_t name_start = stat.find('(');
  if (name_end == std::string::npos || name_start == std::string::npos) {
    text += std::string(2 * depth, ' ') + std::to_string(process) + " gone\n";
    return;
  }
  char state = '?';
  long parent = 0, group = 0;
  // The fields after the name are state, parent and group; the parent is read only to get to the
  // group.
  std::sscanf(stat.c_str() + name_end + 1, " %c %ld %ld", &state, &parent, &group);
  text += std::string(2 * depth, ' ') + std::to_string(process) + " group " +
          std::to_string(group) + " state " + state + " " +
          stat.substr(name_start + 1, name_end - name_start - 1);
  // A job that takes no notice of a signal key: is the signal pending, blocked, caught?
  std::ifstream status_file(folder + "/status");
  for (std::string line; std::getline(status_file, line);) {
    // The values are hexadecimal masks in which signal s is bit s - 1: SIGINT, signal 2, shows as
    // 2.
    for (const char* field : {"SigPnd:", "ShdPnd:", "SigBlk:", "SigCgt:"}) {
      if (line.rfind(field, 0) != 0) continue;
      const std::size_t value = line.find_first_not_of(" \t", std::strlen(field));
      text += std::string(" ") + field + (value == std::string::npos ? "" : line.substr(value));
    }
  }
  text += "\n";
  // The kernel lists the children of one thread here, the main one; where the file can't be read,
  // the walk ends with the process itself.
  std::ifstream children_file(folder + "/task/" + std::to_string(process) + "/children");
  long child = 0;
  while (children_file >> child) DescribeProcesses(static_cast<pid_t>(child), depth + 1, text);
}

// Bytes as C would write them, a line break after each newline.
std::string ShowBytes(std::string_view bytes) {
  std::string text;
  for (char c : bytes) {
    // Taken as unsigned, so that bytes from 0x80 up don't count as negative control codes and
    // UTF-8 text stays readable.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      text += "\\n\n";
    } else if (c == '\r') {
      text += "\\r";
    } else if (c == '\x1b') {
      text += "\\e";
    } else if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      text += escaped;
    } else {
      text += c;
    }
  }
  return text;
}

}  // namespace

// Holds the program with its master descriptor on one side and the emulator with its screen on the
// other. Its address is given to libvterm as callback data, so an Impl must not move while the
// emulator lives.
struct PtyScreen::Impl {
  int master = -1;
  pid_t child = -1;
  // Set by Reap to the exit status, or to 128 plus the signal number (137 after SIGKILL); -1 until
  // then.
  int exit_code = -1;
  bool exited = false;
  int rows = 0, columns = 0;
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  bool alternate = false;
  bool cursor_visible = true;
  // Everything read, with the queries the test answers left in; it only grows, so its size can
  // serve as a mark for what comes later.
  std::string output;
  bool master_closed = false;
  std::vector<std::string> scrolled_off;  // oldest first, trailing blanks removed

  // The queries answered by the test's own terminal, with their answers.
  struct OwnAnswer {
    std::string query;
    std::vector<std::string> pieces;
    int gap_ms = 0;
    // Each entry answers one occurrence; a query asked again goes to the next entry for it, or
    // else to the emulator.
    bool taken = false;
  };
  std::vector<OwnAnswer> own_answers;
  // Output held back from the emulator while it may be the start of such a query.
  std::string held_output;
  // Pieces to send, each at its time.
  struct Due {
    long long at_ms;
    std::string bytes;
  };
  // Kept in order of time, since SendDue stops at the first piece that is not due yet.
  std::vector<Due> to_send;
  bool without_bce = false;
  WithoutBackgroundColourErase no_bce;

  void Schedule(const std::vector<std::string>& pieces, int gap_ms) {
    // New pieces never go ahead of queued ones. With the last one due at 1050, the time now 1000
    // and a gap of 20, three pieces are due at 1050, 1070 and 1090.
    long long at = NowMs();
    if (!to_send.empty()) at = std::max(at, to_send.back().at_ms);
    for (std::size_t i = 0; i < pieces.size(); ++i)
      to_send.push_back({at + static_cast<long long>(i) * gap_ms, pieces[i]});
  }
  void SendDue() {
    const long long now = NowMs();
    std::size_t sent = 0;
    while (sent < to_send.size() && to_send[sent].at_ms <= now) {
      WriteToProgram(to_send[sent].bytes.data(), to_send[sent].bytes.size());
      ++sent;
    }
    to_send.erase(to_send.begin(), to_send.begin() + static_cast<std::ptrdiff_t>(sent));
  }
  // How long a wait may last before the next piece is due.
  int UntilDue(int timeout_ms) const {
    // With 20 ms allowed and a piece due in 5, the wait is 5; an overdue piece makes it 0.
    if (to_send.empty()) return timeout_ms;
    const long long left = std::max(0LL, to_send.front().at_ms - NowMs());
    return static_cast<int>(std::min<long long>(timeout_ms, left));
  }

  void FeedEmulator(const char* bytes, std::size_t length) {
    if (without_bce) {
      no_bce.Feed(vt, bytes, length);
    } else {
      vterm_input_write(vt, bytes, length);
    }
  }

  // Takes the queries the test answers out of the output, and feeds the
  // rest to the emulator; a tail that may begin such a query waits.
  void TakeOutput(const char* bytes, std::size_t length) {
    held_output.append(bytes, length);
    for (OwnAnswer& answer : own_answers) {
      if (answer.taken) continue;
      const std::size_t at = held_output.find(answer.query);
      if (at == std::string::npos) continue;
      // What comes before the query is fed first, as the emulator must see the output in order;
      // the query itself is cut out, or the emulator could answer it too.
      FeedEmulator(held_output.data(), at);
      held_output.erase(0, at + answer.query.size());
      answer.taken = true;
      Schedule(answer.pieces, answer.gap_ms);
    }
    std::size_t keep = 0;
    for (const OwnAnswer& answer : own_answers) {
      if (answer.taken) continue;
      // Looks for the longest tail that begins an open query. After "ab" and ESC [, with the query
      // ESC [ c, two bytes stay back until the next read shows whether a c follows. A whole query
      // was already taken above, so one byte less than its size is the most to try.
      for (std::size_t k = std::min(answer.query.size() - 1, held_output.size()); k > keep; --k) {
        if (held_output.compare(held_output.size() - k, k, answer.query, 0, k) == 0) {
          keep = k;
          break;
        }
      }
    }
    FeedEmulator(held_output.data(), held_output.size() - keep);
    held_output.erase(0, held_output.size() - keep);
  }

  // The emulator's answers to the program's queries go back as typed input.
  static void OnOutput(const char* bytes, size_t length, void* user) {
    auto* self = static_cast<Impl*>(user);
    self->WriteToProgram(bytes, length);
  }
  // A row that scrolls off the top is final: the program can no longer
  // reach it, so it is kept as it last showed.
  static int OnScrollOff(int columns, const VTermScreenCell* cells, void* user) {
    auto* self = static_cast<Impl*>(user);
    std::string text;
    for (int column = 0; column < columns; ++column) {
      const VTermScreenCell& cell = cells[column];
      if (cell.chars[0] == 0) {
        if (column > 0 && cells[column - 1].width == 2) continue;
        text.push_back(' ');
        continue;
      }
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
        AppendUtf8(text, cell.chars[i]);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    self->scrolled_off.push_back(std::move(text));
    return 1;
  }
  static int OnTermProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<Impl*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) self->alternate = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible = value->boolean != 0;
    return 1;
  }

  void WriteToProgram(const char* bytes, size_t length) {
    // A program that reads nothing must not hang the test for ever.
    long long deadline = NowMs() + 5000;
    // The master doesn't block, so a full buffer shows as EAGAIN and is polled in steps of 10 ms.
    // Once the five seconds are over, the rest of the bytes is dropped.
    while (length > 0 && !master_closed && NowMs() < deadline) {
      ssize_t n = ::write(master, bytes, length);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) {
        pollfd room{master, POLLOUT, 0};
        ::poll(&room, 1, 10);
        continue;
      }
      if (n <= 0) return;
      bytes += n;
      length -= static_cast<size_t>(n);
    }
  }

  // Reads what the program wrote within timeout_ms; false when nothing came.
  bool Pump(int timeout_ms) {
    if (master_closed) return false;
    SendDue();
    pollfd readable{master, POLLIN, 0};
    int ready = ::poll(&readable, 1, UntilDue(timeout_ms));
    // Pieces go out before and after the poll: the wait is cut short when a piece falls due, and
    // that piece then leaves in this same call.
    SendDue();
    if (ready <= 0) return false;
    char bytes[8192];
    ssize_t n = ::read(master, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    if (n <= 0) {
      // Linux answers EIO once the program's side is closed; nothing more comes.
      master_closed = true;
      // The held tail can't grow into a query any more, so the screen gets it. As master_closed is
      // already set, an answer the emulator gives to it is dropped by WriteToProgram.
      FeedEmulator(held_output.data(), held_output.size());
      held_output.clear();
      vterm_screen_flush_damage(screen);
      return false;
    }
    output.append(bytes, static_cast<size_t>(n));
    TakeOutput(bytes, static_cast<size_t>(n));
    vterm_screen_flush_damage(screen);
    return true;
  }

  // Collects the program once at most. Afterwards its process id may belong to another process,
  // which is why Signal and the destructor check exited before they kill.
  void Reap(bool block) {
    if (exited || child <= 0) return;
    int status = 0;
    pid_t r = ::waitpid(child, &status, block ? 0 : WNOHANG);
    if (r != child) return;
    exited = true;
    if (WIFEXITED(status))
      exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
      exit_code = 128 + WTERMSIG(status);
  }
};

PtyScreen::PtyScreen(std::vector<std::string> argv, int rows, int columns,
                     const std::vector<std::string>& environment, int processors, int pixel_width,
                     int pixel_height)
    : impl_(new Impl) {
  impl_->rows = rows;
  impl_->columns = columns;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_xpixel = static_cast<unsigned short>(pixel_width);
  size.ws_ypixel = static_cast<unsigned short>(pixel_height);

  // The pointers go into argv, which is this constructor's own copy, so execv can have them as
  // writable strings. The list is built before the fork and ends in null; the first entry must be
  // a path, since execv does not search PATH.
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  pid_t pid = ::forkpty(&impl_->master, nullptr, nullptr, &size);
  if (pid == 0) {
    // A terminal emulator starts its program with every signal at its
    // default and none blocked, whatever it inherited itself: a test run
    // started in the background of a script ignores SIGINT and SIGQUIT, and
    // its programs would take no notice of the Ctrl-C the tests type.
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
      ::signal(signal_number, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::setenv("TERM", "xterm-256color", 1);
    // These come after TERM is set, so an entry for TERM wins. putenv keeps the pointer, which
    // stays valid until execv copies the strings.
    for (const std::string& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
    if (processors > 0) KeepToProcessors(processors);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  impl_->child = pid;
  if (pid < 0) impl_->exited = true;
  if (impl_->master >= 0)
    ::fcntl(impl_->master, F_SETFL, ::fcntl(impl_->master, F_GETFL) | O_NONBLOCK);

  impl_->vt = vterm_new(rows, columns);
  vterm_set_utf8(impl_->vt, 1);
  vterm_output_set_callback(impl_->vt, &Impl::OnOutput, impl_);
  impl_->screen = vterm_obtain_screen(impl_->vt);
  // libvterm keeps the pointer to this table, so the table must outlive each emulator; it is
  // static and shared, and impl_ tells the instances apart.
  static VTermScreenCallbacks callbacks = [] {
    VTermScreenCallbacks c{};
    c.settermprop = &Impl::OnTermProp;
    c.sb_pushline = &Impl::OnScrollOff;
    return c;
  }();
  vterm_screen_set_callbacks(impl_->screen, &callbacks, impl_);
  vterm_screen_enable_altscreen(impl_->screen, 1);
  vterm_screen_reset(impl_->screen, 1);
}

PtyScreen::~PtyScreen() {
  if (!impl_->exited && impl_->child > 0) {
    ::kill(impl_->child, SIGKILL);
    // SIGKILL can't be caught or ignored, so a blocking wait is acceptable here, and it leaves no
    // zombie behind.
    impl_->Reap(true);
  }
  if (impl_->master >= 0) ::close(impl_->master);
  vterm_free(impl_->vt);
  delete impl_;
}

void PtyScreen::Send(std::string_view bytes) { impl_->WriteToProgram(bytes.data(), bytes.size()); }

bool PtyScreen::WaitForText(std::string_view text, int timeout_ms) {
  long long deadline = NowMs() + timeout_ms;
  // Rows are searched with their trailing blanks too, so that a prompt
  // ending in a space is found while the cursor waits after it.
  auto shown = [&] {
    if (ScreenText().find(text) != std::string::npos) return true;
    for (int row = 0; row < impl_->rows; ++row) {
      std::string full = Row(row);
      full.resize(static_cast<std::size_t>(impl_->columns), ' ');
      if (full.find(text) != std::string::npos) return true;
    }
    return false;
  };
  // One look comes before the first read, so text still on the screen from earlier counts, and a
  // timeout of 0 looks once without reading.
  for (;;) {
    if (shown()) return true;
    long long left = deadline - NowMs();
    if (left <= 0) return false;
    // False alone only means that nothing came in this slice. Once the terminal is closed nothing
    // more can come, but that last Pump may have fed held output, so one more look decides.
    if (!impl_->Pump(static_cast<int>(left < 20 ? left : 20)) && impl_->master_closed)
      return shown();
  }
}

bool PtyScreen::WaitUntil(const std::function<bool()>& condition, int timeout_ms) {
  long long deadline = NowMs() + timeout_ms;
  for (;;) {
    if (condition()) return true;
    long long left = deadline - NowMs();
    if (left <= 0) return false;
    if (!impl_->Pump(static_cast<int>(left < 20 ? left : 20)) && impl_->master_closed)
      return condition();
  }
}

std::string PtyScreen::Row(int row) const {
  std::string text;
  // The result counts bytes, not cells: a block character takes three, so an offset found in it is
  // a column only where the row is plain ASCII.
  for (int column = 0; column < impl_->columns; ++column) {
    VTermScreenCell cell{};
    VTermPos pos{row, column};
    vterm_screen_get_cell(impl_->screen, pos, &cell);
    if (cell.chars[0] == 0) {
      // The right half of a wide character has no text of its own.
      if (column > 0) {
        VTermScreenCell left{};
        vterm_screen_get_cell(impl_->screen, VTermPos{row, column - 1}, &left);
        if (left.width == 2) continue;
      }
      text.push_back(' ');
      continue;
    }
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      AppendUtf8(text, cell.chars[i]);
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string PtyScreen::ScreenText() const {
  std::string text;
  for (int row = 0; row < impl_->rows; ++row) {
    if (row > 0) text.push_back('\n');
    text += Row(row);
  }
  return text;
}

int PtyScreen::RowWith(std::string_view text) const {
  for (int row = 0; row < impl_->rows; ++row)
    if (Row(row).find(text) != std::string::npos) return row;
  return -1;
}

std::vector<std::string> PtyScreen::History() const {
  std::vector<std::string> lines = impl_->scrolled_off;
  // Blank rows are included, so the last Rows() entries are always the screen itself.
  for (int row = 0; row < impl_->rows; ++row) lines.push_back(Row(row));
  return lines;
}

int PtyScreen::Rows() const { return impl_->rows; }
int PtyScreen::Columns() const { return impl_->columns; }

PtyScreen::Cell PtyScreen::CellAt(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(impl_->screen, VTermPos{row, column}, &cell);
  Cell result;
  if (cell.chars[0] == 0) {
    result.text.push_back(' ');
  } else {
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      AppendUtf8(result.text, cell.chars[i]);
  }
  result.foreground = ColourIndex(cell.fg, true);
  result.background = ColourIndex(cell.bg, false);
  return result;
}

bool PtyScreen::AlternateScreen() const { return impl_->alternate; }
bool PtyScreen::CursorVisible() const { return impl_->cursor_visible; }

int PtyScreen::CursorRow() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &position);
  return position.row;
}

int PtyScreen::CursorColumn() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(impl_->vt), &position);
  return position.col;
}

bool PtyScreen::PenDefault() const {
  // The pen is what the next written text would get, not the colours of the cells on the screen.
  VTermState* state = vterm_obtain_state(impl_->vt);
  VTermValue value{};
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  if (!VTERM_COLOR_IS_DEFAULT_FG(&value.color)) return false;
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  if (!VTERM_COLOR_IS_DEFAULT_BG(&value.color)) return false;
  for (VTermAttr attr :
       {VTERM_ATTR_BOLD, VTERM_ATTR_REVERSE, VTERM_ATTR_UNDERLINE, VTERM_ATTR_BLINK}) {
    // VTermValue is a union whose boolean and number are both int, so number serves for the on/off
    // attributes as well as for the underline style.
    vterm_state_get_penattr(state, attr, &value);
    if (value.number != 0) return false;
  }
  return true;
}

int PtyScreen::WaitExit(int timeout_ms) {
  long long deadline = NowMs() + timeout_ms;
  for (;;) {
    // Keep reading, so that a program writing at its end is not blocked.
    while (impl_->Pump(0)) {
    }
    impl_->Reap(false);
    if (impl_->exited) break;
    // A timeout gives -1 and leaves the program running, so a caller can wait again.
    if (NowMs() >= deadline) return -1;
    impl_->Pump(10);
  }
  // The terminal closes once the last process holding it has ended; the
  // output still on its way comes before that.
  while (!impl_->master_closed && NowMs() < deadline) impl_->Pump(20);
  return impl_->exit_code;
}

void PtyScreen::Signal(int signal_number) {
  // Reaches the program alone, whereas a typed Ctrl-C goes to the whole foreground process group.
  if (!impl_->exited && impl_->child > 0) ::kill(impl_->child, signal_number);
}

void PtyScreen::Resize(int rows, int columns) {
  // Output written for the old size is taken in at the old size. The emulator changes before the
  // kernel is told, because TIOCSWINSZ makes it send SIGWINCH and the program may redraw at once.
  while (impl_->Pump(0)) {
  }
  vterm_set_size(impl_->vt, rows, columns);
  impl_->rows = rows;
  impl_->columns = columns;
  winsize window{};
  window.ws_row = static_cast<unsigned short>(rows);
  window.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(impl_->master, TIOCSWINSZ, &window);
}

bool PtyScreen::TerminalCooked() const {
  // On Linux the master reports the modes of the program's side, so a change the program makes
  // shows here; a failed call counts as not cooked.
  termios modes{};
  if (::tcgetattr(impl_->master, &modes) != 0) return false;
  return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}

const std::string& PtyScreen::Output() const { return impl_->output; }

std::string PtyScreen::Diagnosis() const {
  std::string text = "screen (cursor at row " + std::to_string(CursorRow()) + ", column " +
                     std::to_string(CursorColumn()) + "):\n" + ScreenText() + "\n";
  termios modes{};
  if (::tcgetattr(impl_->master, &modes) == 0)
    text += "terminal modes: " + DescribeModes(modes) + "\n";
  else
    text += "terminal modes: unknown (" + std::string(std::strerror(errno)) + ")\n";
  text += "foreground process group: " + std::to_string(::tcgetpgrp(impl_->master)) + "\n";
  // Nothing is read or reaped here: a program that has ended but was not yet collected by WaitExit
  // still appears under the processes, as state Z.
  if (impl_->exited) {
    text += "program ended: " + std::to_string(impl_->exit_code) + "\n";
  } else if (impl_->child > 0) {
    text += "processes:\n";
    DescribeProcesses(impl_->child, 1, text);
  }
  constexpr std::size_t Tail = 1500;
  const std::string_view output(impl_->output);
  // The minimum keeps the subtraction from wrapping: of 2000 bytes the last 1500 are shown, of 300
  // all.
  text += "last output (" + std::to_string(std::min(output.size(), Tail)) + " of " +
          std::to_string(output.size()) + " bytes):\n" +
          ShowBytes(output.substr(output.size() - std::min(output.size(), Tail)));
  return text;
}

void PtyScreen::AnswerQuery(std::string query, std::vector<std::string> pieces, int gap_ms) {
  // Takes effect for output read from now on, so it has to come before the wait in which the
  // program asks.
  impl_->own_answers.push_back({std::move(query), std::move(pieces), gap_ms, 0});
}

// True as soon as the query was seen; its answer may still be queued, which PiecesSent tells.
bool PtyScreen::QueryTaken(const std::string& query) const {
  for (const Impl::OwnAnswer& answer : impl_->own_answers)
    if (answer.query == query && answer.taken) return true;
  return false;
}

void PtyScreen::SendInPieces(const std::vector<std::string>& pieces, int gap_ms) {
  impl_->Schedule(pieces, gap_ms);
  // The first piece leaves at once if nothing was queued before it; later ones go out only while
  // the test is in a method that calls Pump.
  impl_->SendDue();
}

bool PtyScreen::PiecesSent() const { return impl_->to_send.empty(); }

// Applies to the bytes fed after this call and stays on; called before the first wait, it covers
// all output.
void PtyScreen::EraseWithoutBackgroundColour() { impl_->without_bce = true; }

}  // namespace cirvel::test
