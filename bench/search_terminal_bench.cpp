// What Cirvel3 sends to a terminal while it searches: the search from
// (15990, 2, 1) through the terminal console onto a pseudo-terminal whose
// other side a reader drains as fast as it can, with rows coalesced or not,
// on one thread or on every processor. bytes_per_second is what the
// terminal receives per second of searching; records_received, counted in
// what arrived, must equal records_written, the record lines the search
// wrote.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/dialogue.h"
#include "josephus/problem.h"
#include "search/search.h"
#include "search/search_parallel.h"
#include "terminal/terminal_console.h"

namespace {

// The terminal console, with Esc typed at one poll and the record lines
// (the search's only line ends) counted.
class CountingConsole final : public cirvel::console::Console {
 public:
  CountingConsole(cirvel::terminal::TerminalConsole& terminal, long esc_at_poll)
      : terminal_(terminal), esc_at_poll_(esc_at_poll) {}
  long Records() const { return records_; }

  void SetBackground(int colour) override { terminal_.SetBackground(colour); }
  void SetForeground(int colour) override { terminal_.SetForeground(colour); }
  void ClearScreen() override { terminal_.ClearScreen(); }
  bool LookForKey() override {
    if (++polls_ == esc_at_poll_) esc_typed_ = true;
    return esc_typed_ || terminal_.KeyWaiting();
  }
  cirvel::console::KeyPress NextKey() override {
    if (!esc_typed_) return terminal_.NextKey();
    esc_typed_ = false;
    return cirvel::console::Key::Esc;
  }
  void MoveCursor(int column, int row) override { terminal_.MoveCursor(column, row); }
  int CursorRow() override { return terminal_.CursorRow(); }
  void WriteText(std::string_view text) override { terminal_.WriteText(text); }
  void WriteAndReturn(std::string_view printable) override { terminal_.WriteAndReturn(printable); }
  void EndLine() override {
    ++records_;
    terminal_.EndLine();
  }
  void Flush() override { terminal_.Flush(); }
  [[noreturn]] void HaltProgram(int code) override { terminal_.HaltProgram(code); }

 protected:
  void EraseLastChar() override {}

 private:
  cirvel::terminal::TerminalConsole& terminal_;
  long esc_at_poll_;
  long polls_ = 0;
  bool esc_typed_ = false;
  long records_ = 0;
};

// Drains the terminal's other side on its own thread, counting the bytes
// and the record lines in them, until it reads `marker`.
class Reader {
 public:
  explicit Reader(int controller) : controller_(controller), thread_([this] { Read(); }) {}
  ~Reader() { Join(); }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  // Once joined.
  long Bytes() const { return bytes_; }
  long Records() const { return records_; }
  static constexpr std::string_view Marker = "\x1b]2;searched\x07";

 private:
  void Read() {
    constexpr std::string_view Record = " last!  ";
    std::string tail;
    char chunk[1 << 16];
    for (;;) {
      pollfd readable{controller_, POLLIN, 0};
      if (::poll(&readable, 1, 30000) <= 0) return;
      ssize_t n = ::read(controller_, chunk, sizeof chunk);
      if (n <= 0) return;
      // A record or the marker may straddle two reads.
      std::string seen = tail + std::string(chunk, static_cast<std::size_t>(n));
      for (std::size_t at = seen.find(Record); at != std::string::npos;
           at = seen.find(Record, at + 1))
        if (at + Record.size() > tail.size()) ++records_;
      std::size_t marker = seen.find(Marker);
      if (marker != std::string::npos) {
        bytes_ += static_cast<long>(marker) - static_cast<long>(tail.size());
        return;
      }
      bytes_ += n;
      tail = seen.substr(seen.size() > 32 ? seen.size() - 32 : 0);
    }
  }
  int controller_;
  long bytes_ = 0;
  long records_ = 0;
  std::thread thread_;
};

struct EndOfSearch {};

// range(0): 1 to coalesce rows, 0 to send every byte; range(1): threads,
// 0 for every processor. The search runs half of n = 15990's tables.
void BM_BytesToTerminalFrom15990(benchmark::State& state) {
  const bool coalescing = state.range(0) != 0;
  const int threads =
      state.range(1) > 0 ? static_cast<int>(state.range(1)) : cirvel::search::AvailableThreads();
  constexpr long Triples = 15990L * 8000;
  for (auto _ : state) {
    int controller = -1, terminal = -1;
    winsize size{};
    size.ws_row = 50;
    size.ws_col = 80;
    if (openpty(&controller, &terminal, nullptr, nullptr, &size) != 0) {
      state.SkipWithError("no pseudo-terminal");
      return;
    }
    int no_keys = open("/dev/null", O_RDONLY);
    double seconds = 0;
    long written = 0;
    Reader reader(controller);
    {
      cirvel::terminal::TerminalConsole terminal_console(no_keys, terminal);
      terminal_console.SetCoalescing(coalescing);
      CountingConsole console(terminal_console, Triples);
      cirvel::console::Dialogue dialogue(console, [] { throw EndOfSearch{}; });
      cirvel::search::ParallelEngine engine{threads};
      cirvel::josephus::Problem problem{15990, 2, 1};
      cirvel::search::SearchState search;
      auto start = std::chrono::steady_clock::now();
      try {
        cirvel::search::Search(engine, problem, search, dialogue);
      } catch (const EndOfSearch&) {
      }
      terminal_console.Flush();
      seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      written = console.Records();
      terminal_console.WriteRaw(Reader::Marker);
    }
    reader.Join();
    close(no_keys);
    close(terminal);
    close(controller);
    state.SetIterationTime(seconds);
    state.counters["bytes_per_second"] = static_cast<double>(reader.Bytes()) / seconds;
    state.counters["bytes"] = static_cast<double>(reader.Bytes());
    state.counters["records_written"] = static_cast<double>(written);
    state.counters["records_received"] = static_cast<double>(reader.Records());
  }
  state.SetLabel(std::string(coalescing ? "coalesced, " : "every byte, ") +
                 std::to_string(threads) + " threads");
}

}  // namespace

BENCHMARK(BM_BytesToTerminalFrom15990)
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
