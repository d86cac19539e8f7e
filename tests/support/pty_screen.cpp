#include "pty_screen.h"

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

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace cirvel::test {

namespace {

long long NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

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

int ColourIndex(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -1;
}

// The first `count` of the processors this process may run on.
void KeepToProcessors(int count) {
  cpu_set_t allowed, kept;
  CPU_ZERO(&allowed);
  CPU_ZERO(&kept);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  for (int cpu = 0; cpu < CPU_SETSIZE && count > 0; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    CPU_SET(cpu, &kept);
    --count;
  }
  ::sched_setaffinity(0, sizeof kept, &kept);
}

}  // namespace

struct PtyScreen::Impl {
  int master = -1;
  pid_t child = -1;
  int exit_code = -1;
  bool exited = false;
  int rows = 0, columns = 0;
  VTerm* vt = nullptr;
  VTermScreen* screen = nullptr;
  bool alternate = false;
  bool cursor_visible = true;
  std::string output;
  bool master_closed = false;
  std::vector<std::string> scrolled_off;  // oldest first, trailing blanks removed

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
      for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) AppendUtf8(text, cell.chars[i]);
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
    pollfd readable{master, POLLIN, 0};
    int ready = ::poll(&readable, 1, timeout_ms);
    if (ready <= 0) return false;
    char bytes[8192];
    ssize_t n = ::read(master, bytes, sizeof bytes);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return false;
    if (n <= 0) {
      // Linux answers EIO once the program's side is closed; nothing more comes.
      master_closed = true;
      return false;
    }
    output.append(bytes, static_cast<size_t>(n));
    vterm_input_write(vt, bytes, static_cast<size_t>(n));
    vterm_screen_flush_damage(screen);
    return true;
  }

  void Reap(bool block) {
    if (exited || child <= 0) return;
    int status = 0;
    pid_t r = ::waitpid(child, &status, block ? 0 : WNOHANG);
    if (r != child) return;
    exited = true;
    if (WIFEXITED(status)) exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) exit_code = 128 + WTERMSIG(status);
  }
};

PtyScreen::PtyScreen(std::vector<std::string> argv, int rows, int columns,
                     std::vector<std::string> environment, int processors, int pixel_width,
                     int pixel_height)
    : impl_(new Impl) {
  impl_->rows = rows;
  impl_->columns = columns;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_xpixel = static_cast<unsigned short>(pixel_width);
  size.ws_ypixel = static_cast<unsigned short>(pixel_height);

  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);

  pid_t pid = ::forkpty(&impl_->master, nullptr, nullptr, &size);
  if (pid == 0) {
    ::setenv("TERM", "xterm-256color", 1);
    for (const std::string& entry : environment) ::putenv(const_cast<char*>(entry.c_str()));
    if (processors > 0) KeepToProcessors(processors);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  impl_->child = pid;
  if (pid < 0) impl_->exited = true;
  if (impl_->master >= 0) ::fcntl(impl_->master, F_SETFL, ::fcntl(impl_->master, F_GETFL) | O_NONBLOCK);

  impl_->vt = vterm_new(rows, columns);
  vterm_set_utf8(impl_->vt, 1);
  vterm_output_set_callback(impl_->vt, &Impl::OnOutput, impl_);
  impl_->screen = vterm_obtain_screen(impl_->vt);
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
  for (;;) {
    if (shown()) return true;
    long long left = deadline - NowMs();
    if (left <= 0) return false;
    if (!impl_->Pump(static_cast<int>(left < 20 ? left : 20)) && impl_->master_closed) return shown();
  }
}

bool PtyScreen::WaitUntil(const std::function<bool()>& condition, int timeout_ms) {
  long long deadline = NowMs() + timeout_ms;
  for (;;) {
    if (condition()) return true;
    long long left = deadline - NowMs();
    if (left <= 0) return false;
    if (!impl_->Pump(static_cast<int>(left < 20 ? left : 20)) && impl_->master_closed) return condition();
  }
}

std::string PtyScreen::Row(int row) const {
  std::string text;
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
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) AppendUtf8(text, cell.chars[i]);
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
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) AppendUtf8(result.text, cell.chars[i]);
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
  VTermState* state = vterm_obtain_state(impl_->vt);
  VTermValue value{};
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  if (!VTERM_COLOR_IS_DEFAULT_FG(&value.color)) return false;
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  if (!VTERM_COLOR_IS_DEFAULT_BG(&value.color)) return false;
  for (VTermAttr attr : {VTERM_ATTR_BOLD, VTERM_ATTR_REVERSE, VTERM_ATTR_UNDERLINE, VTERM_ATTR_BLINK}) {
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
    if (NowMs() >= deadline) return -1;
    impl_->Pump(10);
  }
  // The terminal closes once the last process holding it has ended; the
  // output still on its way comes before that.
  while (!impl_->master_closed && NowMs() < deadline) impl_->Pump(20);
  return impl_->exit_code;
}

void PtyScreen::Signal(int signal_number) {
  if (!impl_->exited && impl_->child > 0) ::kill(impl_->child, signal_number);
}

void PtyScreen::Resize(int rows, int columns) {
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
  termios modes{};
  if (::tcgetattr(impl_->master, &modes) != 0) return false;
  return (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
}

const std::string& PtyScreen::Output() const { return impl_->output; }

}  // namespace cirvel::test
