// The terminal console on a pseudo-terminal, its bytes read back through a
// terminal emulator (libvterm): with rows rewritten before a flush sent as
// they finally show, the screen after every flush is the screen the full
// stream leaves, in fewer bytes; piped output is the full stream.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdint.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cstddef>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "terminal/terminal_console.h"

namespace cirvel::terminal {
namespace {

constexpr int Rows = 8;
constexpr int Columns = 80;

// One call on the console.
struct Step {
  enum Kind { Text, Return, TextAndReturn, LineEnd, Foreground, Background, Flush } kind;
  std::string text;
  int colour = 0;
};

Step Text(std::string text) { return {Step::Text, std::move(text)}; }
Step Return() { return {Step::Return, {}}; }
Step LineEnd() { return {Step::LineEnd, {}}; }
Step Foreground(int colour) { return {Step::Foreground, {}, colour}; }
Step Background(int colour) { return {Step::Background, {}, colour}; }
Step Flush() { return {Step::Flush, {}}; }

// The progress line as the search writes it: in pieces, then back to the
// row's first column.
std::vector<Step> Progress(int n, int m, int f) {
  return {Text("n = "),    Text(std::to_string(n)), Text(",  m = "), Text(std::to_string(m)),
          Text(",  f = "), Text(std::to_string(f)), Text("  "),      Return()};
}

// The same steps with every text that a return follows written by one
// WriteAndReturn.
std::vector<Step> TextsAndReturnsJoined(const std::vector<Step>& steps) {
  std::vector<Step> joined;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].kind == Step::Text && i + 1 < steps.size() && steps[i + 1].kind == Step::Return) {
      joined.push_back({Step::TextAndReturn, steps[i].text});
      ++i;
    } else {
      joined.push_back(steps[i]);
    }
  }
  return joined;
}

std::vector<Step> Record(const std::string& line) { return {Text(line), LineEnd()}; }

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> steps;
  for (const std::vector<Step>& part : parts) steps.insert(steps.end(), part.begin(), part.end());
  return steps;
}

// The cells and the cursor of the emulator's screen, as one string.
class Emulator {
 public:
  Emulator() : vt_(vterm_new(Rows, Columns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  void Feed(const std::string& bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
  }
  // Every cell's character and colours, then the cursor.
  std::string Snapshot() const {
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &cursor);
    return Cells(true) + "cursor " + std::to_string(cursor.row) + "," + std::to_string(cursor.col);
  }
  // The screen's text alone, for messages.
  std::string Text() const { return Cells(false); }

 private:
  std::string Cells(bool with_colours) const {
    std::string cells;
    for (int row = 0; row < Rows; ++row) {
      for (int column = 0; column < Columns; ++column) {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        cells += cell.chars[0] == 0 ? ' ' : static_cast<char>(cell.chars[0]);
        if (!with_colours) continue;
        cells += Colour(cell.fg);
        cells += Colour(cell.bg);
      }
      cells += '\n';
    }
    return cells;
  }
  static char Colour(const VTermColor& colour) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour)) return '-';
    if (VTERM_COLOR_IS_INDEXED(&colour)) return static_cast<char>('a' + colour.indexed.idx);
    return '?';
  }
  VTerm* vt_;
  VTermScreen* screen_;
};

// What one run of steps sent and showed.
struct TerminalRun {
  std::string bytes;                 // everything the console wrote
  std::vector<std::string> screens;  // after every Flush step, and at the end
  std::string last_text;
};

// Runs the steps on a console whose output is a pseudo-terminal of Rows x
// Columns in raw mode, so that the bytes arrive exactly as written.
TerminalRun RunOnTerminal(const std::vector<Step>& steps, bool coalescing) {
  int controller = -1, terminal = -1;
  winsize size{};
  size.ws_row = Rows;
  size.ws_col = Columns;
  EXPECT_EQ(openpty(&controller, &terminal, nullptr, nullptr, &size), 0);
  termios modes{};
  tcgetattr(terminal, &modes);
  cfmakeraw(&modes);
  tcsetattr(terminal, TCSANOW, &modes);
  int no_keys = open("/dev/null", O_RDONLY);

  TerminalRun run;
  Emulator emulator;
  // A marker after the flushed bytes tells when all of them have arrived;
  // an OSC title leaves the screen as it is.
  int markers = 0;
  auto take_output = [&] {
    std::string marker = "\x1b]2;" + std::to_string(++markers) + "\x07";
    EXPECT_EQ(::write(terminal, marker.data(), marker.size()), static_cast<ssize_t>(marker.size()));
    std::string arrived;
    while (arrived.size() < marker.size() ||
           arrived.compare(arrived.size() - marker.size(), marker.size(), marker) != 0) {
      pollfd readable{controller, POLLIN, 0};
      if (::poll(&readable, 1, 10000) <= 0) break;
      char chunk[4096];
      ssize_t n = ::read(controller, chunk, sizeof chunk);
      if (n <= 0) break;
      arrived.append(chunk, static_cast<std::size_t>(n));
    }
    EXPECT_GE(arrived.size(), marker.size()) << "the output never arrived";
    if (arrived.size() >= marker.size()) arrived.resize(arrived.size() - marker.size());
    run.bytes += arrived;
    emulator.Feed(arrived);
    run.screens.push_back(emulator.Snapshot());
  };
  {
    TerminalConsole console(no_keys, terminal);
    // Only the steps flush: time stands still.
    console.UseClock([] { return 0LL; });
    console.SetCoalescing(coalescing);
    for (const Step& step : steps) {
      switch (step.kind) {
        case Step::Text: console.WriteText(step.text); break;
        case Step::Return: console.MoveCursor(1, console.CursorRow()); break;
        case Step::TextAndReturn: console.WriteAndReturn(step.text); break;
        case Step::LineEnd: console.EndLine(); break;
        case Step::Foreground: console.SetForeground(step.colour); break;
        case Step::Background: console.SetBackground(step.colour); break;
        case Step::Flush:
          console.Flush();
          take_output();
          break;
      }
    }
    console.Flush();
    take_output();
    run.last_text = emulator.Text();
  }
  close(no_keys);
  close(terminal);
  close(controller);
  return run;
}

struct Case {
  const char* name;
  std::vector<Step> steps;
};

std::vector<Case> Cases() {
  const std::string record = "n = 1000,  m = 2,  f = 104:  93 last!  4 fixed:  26, 37, 71, 95.";
  return {
      {"progress lines rewritten in place",
       Join({Progress(1000, 2, 100), Progress(1000, 2, 200), Progress(1000, 2, 300)})},
      {"a record over a progress line",
       Join({Progress(1000, 2, 100), Record(record), Progress(1000, 2, 200)})},
      {"a shorter progress line leaves the longer one's tail",
       Join({Progress(1000, 9, 1000), Progress(1000, 10, 100), Progress(999, 3, 100)})},
      {"the pause prompt over a progress line",
       Join({Progress(1000, 2, 900),
             Progress(1000, 2, 1000),
             {Text("Type any key to continue, or Esc to quit ... ")}})},
      {"line ends between rewritten rows", Join({Progress(50, 2, 100),
                                                 {LineEnd()},
                                                 Progress(50, 3, 100),
                                                 Progress(50, 4, 100),
                                                 {LineEnd(), LineEnd()},
                                                 Progress(51, 2, 100)})},
      {"colours change before and between rows", Join({{Background(1), Foreground(14)},
                                                       Progress(1000, 2, 100),
                                                       Progress(1000, 2, 200),
                                                       {Foreground(12)},
                                                       Progress(1000, 2, 300),
                                                       {LineEnd(), Foreground(14)},
                                                       Progress(1000, 3, 100),
                                                       Progress(1000, 3, 200)})},
      {"flushes in the middle of rewritten rows",
       Join({Progress(1000, 2, 100),
             {Flush()},
             Progress(1000, 2, 200),
             Progress(1000, 2, 300),
             {Text("n = 10"), Flush(), Text("00,  m = 2,  f = 400  "), Return()},
             Progress(1000, 2, 500),
             Record(record),
             {Flush()},
             Progress(1000, 2, 600),
             Progress(1000, 2, 700)})},
      {"a record that wraps over two rows",
       Join({Progress(16000, 2, 100), Record(record + std::string(Columns, '-')),
             Progress(16000, 2, 200), Progress(16000, 2, 300)})},
      {"a line wider than the terminal rewritten over its rows",
       Join({{Text(std::string(Columns + 30, 'a')), Return(), Text(std::string(Columns + 20, 'b')),
              Return(), Text(std::string(2 * Columns, 'c')), Return(), Text("d")},
             Record(record),
             {Text(std::string(Columns, 'e')), Return(), Text("f"), Return()}})},
      {"rows scroll away at the bottom",
       Join({Progress(1, 2, 100), Record(record), Progress(2, 2, 100), Record(record),
             Progress(3, 2, 100), Record(record), Progress(4, 2, 100), Record(record),
             Progress(5, 2, 100), Record(record), Progress(6, 2, 100), Record(record),
             Progress(7, 2, 100), Record(record), Progress(8, 2, 100), Record(record),
             Progress(9, 2, 100), Progress(9, 2, 200)})},
  };
}

TEST(ConsoleCoalescing, ScreensAfterEveryFlushAreTheFullStreamsInFewerBytes) {
  for (const Case& c : Cases()) {
    // As in the programs, the rows begin after a line end the console wrote.
    std::vector<Step> steps = Join({{LineEnd()}, c.steps});
    TerminalRun full = RunOnTerminal(steps, false);
    TerminalRun coalesced = RunOnTerminal(steps, true);
    ASSERT_EQ(coalesced.screens.size(), full.screens.size()) << c.name;
    for (std::size_t i = 0; i < full.screens.size(); ++i)
      EXPECT_EQ(coalesced.screens[i], full.screens[i])
          << c.name << ", after flush " << i << "\nfull stream:\n"
          << full.last_text << "coalesced:\n"
          << coalesced.last_text;
    EXPECT_LT(coalesced.bytes.size(), full.bytes.size()) << c.name;
  }
}

// The terminal console's own WriteAndReturn sends what a text and a return
// send, byte for byte, within a row and over the rows a line wraps onto.
TEST(ConsoleCoalescing, WriteAndReturnSendsWhatTextThenReturnSends) {
  for (const Case& c : Cases()) {
    const std::vector<Step> steps = Join({{LineEnd()}, c.steps});
    const std::vector<Step> joined = TextsAndReturnsJoined(steps);
    ASSERT_LT(joined.size(), steps.size()) << c.name;
    for (bool coalescing : {false, true}) {
      EXPECT_EQ(RunOnTerminal(joined, coalescing).bytes, RunOnTerminal(steps, coalescing).bytes)
          << c.name << (coalescing ? ", coalesced" : ", full stream");
    }
  }
}

// Sequences of every kind of step in random order, text of random lengths
// that sometimes wraps, against the full stream.
TEST(ConsoleCoalescing, RandomSequencesShowWhatTheFullStreamShows) {
  std::mt19937 random(2026);
  auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int sequence = 0; sequence < 150; ++sequence) {
    std::vector<Step> steps;
    for (int i = pick(1, 60); i > 0; --i) {
      switch (pick(0, 9)) {
        case 0: steps.push_back(LineEnd()); break;
        case 1: steps.push_back(Foreground(pick(0, 15))); break;
        case 2: steps.push_back(Background(pick(0, 7))); break;
        case 3: steps.push_back(Flush()); break;
        case 4:
        case 5: steps.push_back(Return()); break;
        default: {
          std::string text;
          for (int length = pick(1, pick(0, 4) == 0 ? 2 * Columns : 12); length > 0; --length)
            text += static_cast<char>(pick('0', 'z'));
          steps.push_back(Text(text));
        }
      }
    }
    TerminalRun full = RunOnTerminal(steps, false);
    TerminalRun coalesced = RunOnTerminal(steps, true);
    ASSERT_EQ(coalesced.screens, full.screens) << "sequence " << sequence << "\nfull stream:\n"
                                               << full.last_text << "coalesced:\n"
                                               << coalesced.last_text;
    EXPECT_LE(coalesced.bytes.size(), full.bytes.size()) << "sequence " << sequence;
  }
}

// Piped output is never coalesced, whatever is asked.
TEST(ConsoleCoalescing, PipedOutputKeepsEveryByte) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  int no_keys = open("/dev/null", O_RDONLY);
  {
    TerminalConsole console(no_keys, pipe_ends[1]);
    console.SetCoalescing(true);
    for (const Step& step : Join({Progress(1000, 2, 100), Progress(1000, 2, 200)})) {
      if (step.kind == Step::Text) console.WriteText(step.text);
      if (step.kind == Step::Return) console.MoveCursor(1, console.CursorRow());
    }
    console.Flush();
  }
  close(pipe_ends[1]);
  std::string piped;
  char chunk[256];
  for (ssize_t n; (n = read(pipe_ends[0], chunk, sizeof chunk)) > 0;)
    piped.append(chunk, static_cast<std::size_t>(n));
  close(pipe_ends[0]);
  close(no_keys);
  EXPECT_EQ(piped, "n = 1000,  m = 2,  f = 100  \rn = 1000,  m = 2,  f = 200  \r");
}

}  // namespace
}  // namespace cirvel::terminal
