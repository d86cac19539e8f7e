// A small program on the terminal console for the end-to-end tests: each
// line typed at its prompt names an exercise of one console feature.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/graphics_hooks.h"
#include "terminal/terminal_console.h"

namespace {

// A character as its code, an extended key as 0 and its scan code, as a PC
// keyboard delivers them: the tests read the keys off the screen.
void WriteKey(cirvel::console::Console& console, cirvel::console::KeyPress key) {
  if (key.extended()) console.WriteText("0 ");
  console.WriteNumber(key.code());
}

}  // namespace

// "uncaught" lets an exception out of main on purpose: the console must
// give the terminal back from std::terminate.
int main(int argc, char** argv) {  // NOLINT(bugprone-exception-escape)
  cirvel::terminal::TerminalConsole& console = cirvel::terminal::OpenConsole();
  if (argc > 1 && std::string(argv[1]) == "opens-a-file") {
    // As a display library does when it connects: it must not get a
    // standard descriptor that was closed when the program started.
    int file = ::open("/dev/null", O_RDWR);
    if (file >= 0 && file <= 2) return 100 + file;
  }
  console.SetBackground(1);
  console.SetForeground(14);
  console.ClearScreen();
  console.WriteText("READY");
  console.EndLine();
  for (;;) {
    console.WriteText("line> ");
    std::string line = console.ReadLine();
    console.WriteText("[" + line + "]");
    console.EndLine();
    if (line == "pause") {
      // Like a pause prompt: one key read.
      console.WriteText("paused ");
      console.NextKey();
      console.EndLine();
    } else if (line == "keys") {
      for (;;) {
        const cirvel::console::KeyPress key = console.NextKey();
        WriteKey(console, key);
        console.WriteChar(' ');
        if (key == cirvel::console::KeyPress::Char('q')) break;
      }
      console.EndLine();
    } else if (line == "busy") {
      // Long work that polls for Esc, as an elimination does.
      for (;;) {
        if (console.KeyWaiting() && console.NextKey() == cirvel::console::Key::Esc)
          console.HaltProgram(0);
      }
    } else if (line == "print") {
      // A long table that never polls: only the terminal's signal keys stop it.
      for (long i = 0;; ++i) {
        console.WriteNumber(i);
        console.WriteChar(' ');
        if (i % 10 == 9) console.EndLine();
      }
    } else if (line == "progress") {
      console.WriteText("first");
      console.MoveCursor(1, console.CursorRow());
      console.WriteText("again");
      console.EndLine();
    } else if (line == "progress-pause" || line == "wide-progress-pause") {
      // A progress line, the cursor back at its start, as a search leaves
      // it between two of them; the wide one takes two rows. Esc quits.
      const std::string text = line == "progress-pause"
                                   ? "n = 990,  m = 9338,  f = 11600  "
                                   : std::string(50, 'p') + std::string(50, 'q');
      console.WriteText(text);
      console.MoveCursor(1, console.CursorRow());
      if (console.NextKey() == cirvel::console::Key::Esc) console.HaltProgram(0);
      console.EndLine();
    } else if (line == "rewrap") {
      // A progress line that the window's narrowing wraps anew while it is
      // written: the test resizes the window during the wait for a key.
      console.WriteText(std::string(70, 'a'));
      console.NextKey();
      console.WriteText(std::string(60, 'b'));
      console.MoveCursor(1, console.CursorRow());
      console.WriteText("again");
      console.EndLine();
    } else if (line == "query") {
      // Keys typed before the terminal answers stay keys: the test types
      // them at this line, and the query waits until they have come. The
      // emulator that answers is the test's, which answers only when a busy
      // machine lets the test run: the queries wait long for it.
      console.WriteText("type ahead");
      console.EndLine();
      console.Flush();
      pollfd typed{STDIN_FILENO, POLLIN, 0};
      ::poll(&typed, 1, -1);
      cirvel::console::TerminalAccess* terminal = console.Terminal();
      std::string answer = terminal == nullptr
                               ? "none"
                               : terminal->Query(
                                     "\x1b[c",
                                     [](std::string_view bytes) {
                                       return bytes.size() > 3 && bytes.substr(0, 3) == "\x1b[?" &&
                                              bytes.back() == 'c';
                                     },
                                     10000);
      // An answer of two sequences is taken whole.
      std::string both = terminal == nullptr ? "none"
                                             : terminal->Query(
                                                   "\x1b[c\x1b[5n",
                                                   [](std::string_view bytes) {
                                                     return bytes.substr(0, 3) == "\x1b[?" &&
                                                            bytes.size() > 3 && bytes.back() == 'n';
                                                   },
                                                   10000);
      for (char& c : answer)
        if (c == '\x1b') c = 'E';
      for (char& c : both)
        if (c == '\x1b') c = 'E';
      console.WriteText("answer " + answer + " then keys");
      // The test types a letter and an arrow.
      for (int i = 0; i < 2; ++i) {
        console.WriteChar(' ');
        WriteKey(console, console.NextKey());
      }
      console.EndLine();
      console.WriteText("both " + both);
      console.EndLine();
    } else if (line == "trickle") {
      // A little output, then long work that only polls, as a search does,
      // until a key comes.
      console.WriteText("tick");
      while (!console.KeyWaiting()) ::usleep(1000);
      console.NextKey();
      console.WriteText(" done");
      console.EndLine();
    } else if (line == "picture") {
      // What a picture drawn into the terminal does; the next commands come
      // while it is shown.
      if (console.Terminal() != nullptr) console.Terminal()->EnterPictureScreen();
      console.WriteText("PICTURE");
      console.EndLine();
    } else if (line == "poll") {
      // Long enough for KeyWaiting to ask the input itself many times;
      // keys typed ahead on a terminal may take a moment to come through.
      bool waiting = false;
      const int looks = console.Terminal() != nullptr ? 20000 : 50;
      for (int i = 0; i < looks && !waiting; ++i) {
        waiting = console.KeyWaiting();
        ::usleep(1000);
      }
      console.WriteText(waiting ? "typed ahead" : "nothing waiting");
      console.EndLine();
    } else if (line == "size") {
      cirvel::console::TerminalAccess* terminal = console.Terminal();
      if (terminal != nullptr) {
        console.WriteNumber(terminal->WindowSize().rows);
        console.WriteText("x");
        console.WriteNumber(terminal->WindowSize().columns);
        console.EndLine();
      }
    } else if (line == "fault") {
      // What a bug does.
      console.WriteText("FAULT");
      console.Flush();
      *static_cast<volatile int*>(nullptr) = 1;
    } else if (line == "exhaust") {
      console.WriteText("EXHAUST");
      throw std::bad_alloc();
    } else if (line == "uncaught") {
      console.WriteText("UNCAUGHT");
      throw std::runtime_error("nobody catches this");
    } else if (line == "quit") {
      console.HaltProgram(0);
    }
  }
}
