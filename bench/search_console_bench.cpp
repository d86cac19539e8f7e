// Cirvel3's search as the program runs it: the parallel engine with as many
// threads as its CPU affinity mask allows, on the terminal console, with
// keys from a terminal nobody types on and the text either into a pipe or
// onto the same pseudo-terminal, whose other end a reader drains on a core
// of its own. Run it under taskset on idle cores: the last core of the mask
// is the reader's, the search takes the first 1, 2, 4, 6 and all of the
// others.
//
// BM_SearchWholeN: the whole of n, from (n, 2, 1) to the first text of
// n + 1; its scaling is its time on one core over its time on k.
// BM_WalkTables: the calling thread's walk alone, per triple, over tables of
// one n built beforehand: the part of the search that does not run in
// parallel.
// BM_ProgressLines: one progress line, written by itself.
#include <benchmark/benchmark.h>

#include <pty.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/dialogue.h"
#include "josephus/problem.h"
#include "josephus/rotation_table.h"
#include "search/search.h"
#include "search/search_parallel.h"
#include "search/table_walk.h"
#include "terminal/terminal_console.h"

namespace {

[[noreturn]] void GiveUp(const char* what) {
  std::perror(what);
  std::abort();
}

// The cores the benchmark was started on, in order.
const std::vector<int>& StartingCores() {
  static const std::vector<int> cores = [] {
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) GiveUp("sched_getaffinity");
    std::vector<int> list;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
      if (CPU_ISSET(cpu, &allowed)) list.push_back(cpu);
    return list;
  }();
  return cores;
}

// The reader's core, and the search's: all the others (on one core, that one).
int ReaderCore() { return StartingCores().back(); }
std::vector<int> SearchCores() {
  std::vector<int> cores = StartingCores();
  if (cores.size() > 1) cores.pop_back();
  return cores;
}

void PinThisThread(const int* cores, std::size_t count) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (std::size_t i = 0; i < count; ++i) CPU_SET(cores[i], &set);
  if (sched_setaffinity(0, sizeof set, &set) != 0) GiveUp("sched_setaffinity");
}

// The calling thread on the first `count` search cores while it lives; the
// workers a search starts inherit them.
class OnCores {
 public:
  explicit OnCores(std::size_t count) {
    const std::vector<int> cores = SearchCores();
    PinThisThread(cores.data(), count);
  }
  ~OnCores() { PinThisThread(StartingCores().data(), StartingCores().size()); }
  OnCores(const OnCores&) = delete;
  OnCores& operator=(const OnCores&) = delete;
};

// Reads the far end of the console's output on the reader's core as fast as
// the bytes come, counting them, until it reads Marker.
class Reader {
 public:
  static constexpr std::string_view Marker = "\x1b]2;searched\x07";
  explicit Reader(int fd) : fd_(fd), thread_([this] { Read(); }) {}
  ~Reader() {
    if (thread_.joinable()) thread_.join();
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  // After the marker was written: waits for it and returns the bytes before it.
  long BytesBeforeMarker() {
    thread_.join();
    return bytes_;
  }

 private:
  void Read() {
    const int core = ReaderCore();
    PinThisThread(&core, 1);
    std::string tail;
    std::vector<char> chunk(1 << 16);
    for (;;) {
      ssize_t n = ::read(fd_, chunk.data(), chunk.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      // The marker may straddle two reads.
      std::string seen = tail + std::string(chunk.data(), static_cast<std::size_t>(n));
      std::size_t marker = seen.find(Marker);
      if (marker != std::string::npos) {
        bytes_ += static_cast<long>(marker) - static_cast<long>(tail.size());
        return;
      }
      bytes_ += n;
      tail = seen.substr(seen.size() > Marker.size() ? seen.size() - Marker.size() : 0);
    }
  }
  int fd_;
  long bytes_ = 0;
  std::thread thread_;
};

enum class Output { Pipe, Terminal };

// The program's console on real descriptors: keys from a terminal, text
// into a pipe or onto that terminal, drained by a Reader.
class RealConsole {
 public:
  explicit RealConsole(Output output) {
    winsize size{};
    size.ws_row = 50;
    size.ws_col = 80;
    if (::openpty(&controller_, &terminal_, nullptr, nullptr, &size) != 0) GiveUp("openpty");
    int text = terminal_;
    if (output == Output::Pipe) {
      int ends[2];
      if (::pipe(ends) != 0) GiveUp("pipe");
      read_end_ = ends[0];
      write_end_ = ends[1];
      text = write_end_;
    }
    reader_ = std::make_unique<Reader>(output == Output::Pipe ? read_end_ : controller_);
    console_ = std::make_unique<cirvel::terminal::TerminalConsole>(terminal_, text);
  }
  ~RealConsole() {
    console_.reset();
    for (int fd : {read_end_, write_end_, terminal_, controller_})
      if (fd >= 0) ::close(fd);
  }
  RealConsole(const RealConsole&) = delete;
  RealConsole& operator=(const RealConsole&) = delete;

  cirvel::terminal::TerminalConsole& console() { return *console_; }
  // Everything written so far, then the marker: the bytes the far end got.
  long Finish() {
    console_->WriteRaw(Reader::Marker);
    return reader_->BytesBeforeMarker();
  }

 private:
  int controller_ = -1, terminal_ = -1;
  int read_end_ = -1, write_end_ = -1;
  std::unique_ptr<Reader> reader_;
  std::unique_ptr<cirvel::terminal::TerminalConsole> console_;
};

struct EndOfN {};

// The terminal console, ended when the search writes its first text of
// n + 1: the time then is the time of the whole n.
class UntilNextN final : public cirvel::console::Console {
 public:
  UntilNextN(cirvel::terminal::TerminalConsole& terminal, int n)
      : terminal_(terminal), next_lead_("n = " + std::to_string(n + 1) + ",") {
    // The search's polls cost here what they cost on the terminal console.
    TrustQuietFlag(terminal.QuietFlag());
  }
  std::chrono::steady_clock::time_point ended;

  void SetBackground(int colour) override { terminal_.SetBackground(colour); }
  void SetForeground(int colour) override { terminal_.SetForeground(colour); }
  void ClearScreen() override { terminal_.ClearScreen(); }
  cirvel::console::KeyPress NextKey() override { return terminal_.NextKey(); }
  void MoveCursor(int column, int row) override { terminal_.MoveCursor(column, row); }
  int CursorRow() override { return terminal_.CursorRow(); }
  void WriteText(std::string_view text) override {
    EndAt(text);
    terminal_.WriteText(text);
  }
  void WriteAndReturn(std::string_view printable) override {
    EndAt(printable);
    terminal_.WriteAndReturn(printable);
  }
  void EndLine() override { terminal_.EndLine(); }
  void Flush() override { terminal_.Flush(); }
  [[noreturn]] void HaltProgram(int code) override { terminal_.HaltProgram(code); }

 protected:
  bool LookForKey() override { return terminal_.KeyWaiting(); }
  void EraseLastChar() override {}

 private:
  void EndAt(std::string_view text) {
    if (text.starts_with(next_lead_)) {
      ended = std::chrono::steady_clock::now();
      throw EndOfN{};
    }
  }
  cirvel::terminal::TerminalConsole& terminal_;
  std::string next_lead_;
};

const char* Name(Output output) { return output == Output::Pipe ? "pipe" : "terminal"; }

void SetBytesPerTriple(benchmark::State& state, long bytes, double triples) {
  state.counters["bytes_per_triple"] =
      static_cast<double>(bytes) / (triples * static_cast<double>(state.iterations()));
}

void SearchWholeN(benchmark::State& state, Output output, int n, std::size_t cores) {
  RealConsole real(output);
  UntilNextN console(real.console(), n);
  cirvel::console::Dialogue dialogue(console, [] { std::abort(); });
  {
    OnCores pinned(cores);
    cirvel::search::ParallelEngine engine{cirvel::search::AvailableThreads()};
    for (auto _ : state) {
      cirvel::josephus::Problem problem{static_cast<std::int16_t>(n), 2, 1};
      cirvel::search::SearchState search;
      const auto start = std::chrono::steady_clock::now();
      try {
        cirvel::search::Search(engine, problem, search, dialogue);
      } catch (const EndOfN&) {
      }
      state.SetIterationTime(std::chrono::duration<double>(console.ended - start).count());
    }
  }
  const double triples = static_cast<double>(n) * (n + 1);
  state.counters["ns_per_triple"] =
      benchmark::Counter(triples * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  SetBytesPerTriple(state, real.Finish(), triples);
  state.SetLabel(std::to_string(cores) + (cores == 1 ? " core" : " cores"));
}

// Tables of one n for `count` values of m spread over 2 .. n + 2, built once.
struct Tables {
  std::unique_ptr<cirvel::josephus::RotationTable[]> table;
  std::vector<std::int16_t> most_fixed;
  int count = 0;
};

const Tables& TablesOf(int n) {
  static std::unique_ptr<Tables> built;
  if (built && built->table[0].n == n) return *built;
  built = std::make_unique<Tables>();
  built->count = 32;
  built->table = std::make_unique<cirvel::josephus::RotationTable[]>(built->count);
  for (int i = 0; i < built->count; ++i) {
    const int m = 2 + i * n / (built->count - 1);
    cirvel::josephus::BuildRotationTable(built->table[i], static_cast<std::int16_t>(n),
                                         static_cast<std::int16_t>(m));
    built->most_fixed.push_back(cirvel::search::MostFixed(built->table[i]));
  }
  return *built;
}

// The best count carries over from one pass to the next, as it does from
// one table to the next in a search: after the first pass only ties with
// the best are records.
void WalkTables(benchmark::State& state, Output output, int n) {
  const Tables& tables = TablesOf(n);
  RealConsole real(output);
  cirvel::console::Dialogue dialogue(real.console(), [] { std::abort(); });
  cirvel::search::SearchState search;
  {
    OnCores pinned(1);
    for (auto _ : state) {
      for (int i = 0; i < tables.count; ++i) {
        const cirvel::josephus::RotationTable& table = tables.table[i];
        cirvel::josephus::Problem problem{table.n, table.m, 1};
        cirvel::search::WalkTable(table, tables.most_fixed[static_cast<std::size_t>(i)], problem,
                                  search, dialogue, dialogue);
      }
    }
  }
  const double triples = static_cast<double>(tables.count) * n;
  state.counters["ns_per_triple"] =
      benchmark::Counter(triples * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  SetBytesPerTriple(state, real.Finish(), triples);
}

// One progress line after another, as the walk writes one every hundredth
// f: what a line costs the walking thread, apart from its polls.
void ProgressLines(benchmark::State& state, Output output) {
  RealConsole real(output);
  cirvel::search::ProgressLine line(cirvel::josephus::Problem{8000, 4000, 1});
  long lines = 0;
  {
    OnCores pinned(1);
    int f = 0;
    for (auto _ : state) {
      f = f < 8000 ? f + cirvel::search::ProgressInterval : cirvel::search::ProgressInterval;
      line.Write(real.console(), f);
      ++lines;
    }
  }
  state.counters["bytes_per_line"] =
      static_cast<double>(real.Finish()) / static_cast<double>(lines);
}

const bool Registered = [] {
  std::vector<std::size_t> counts;
  const std::size_t available = SearchCores().size();
  for (std::size_t k : {1, 2, 4, 6})
    if (k < available) counts.push_back(k);
  counts.push_back(available);
  for (Output output : {Output::Pipe, Output::Terminal}) {
    for (int n : {3000, 8000}) {
      for (std::size_t k : counts) {
        const std::string name = std::string("BM_SearchWholeN/") + Name(output) +
                                 "/n:" + std::to_string(n) + "/cores:" + std::to_string(k);
        benchmark::RegisterBenchmark(
            name.c_str(),
            [output, n, k](benchmark::State& state) { SearchWholeN(state, output, n, k); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
      }
    }
    const std::string lines = std::string("BM_ProgressLines/") + Name(output);
    benchmark::RegisterBenchmark(
        lines.c_str(), [output](benchmark::State& state) { ProgressLines(state, output); });
    const std::string walk = std::string("BM_WalkTables/") + Name(output) + "/n:8000";
    benchmark::RegisterBenchmark(walk.c_str(), [output](benchmark::State& state) {
      WalkTables(state, output, 8000);
    })->Unit(benchmark::kMillisecond);
  }
  return true;
}();

}  // namespace
