#include "search_parallel.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <system_error>
#include <thread>
#include <vector>

#include "rotation_table.h"

namespace cirvel {

int AvailableThreads() {
  int threads = static_cast<int>(std::thread::hardware_concurrency());
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    int count = CPU_COUNT(&allowed);
    if (count > 0 && (threads <= 0 || count < threads)) threads = count;
  }
  return threads > 0 ? threads : 1;
}

namespace {

// One (n, m) of the search and its place in the order of tables.
struct TableClaim {
  std::uint32_t index = 0;
  std::int16_t n = 0, m = 0;
};

// Claims travel in one 64-bit word, so that taking the next (n, m) is one
// compare-and-swap: index in the upper half, then n and m.
std::uint64_t Pack(const TableClaim& claim) {
  return (static_cast<std::uint64_t>(claim.index) << 32) |
         (static_cast<std::uint64_t>(static_cast<std::uint16_t>(claim.n)) << 16) |
         static_cast<std::uint16_t>(claim.m);
}

TableClaim Unpack(std::uint64_t word) {
  TableClaim claim;
  claim.index = static_cast<std::uint32_t>(word >> 32);
  claim.n = static_cast<std::int16_t>(static_cast<std::uint16_t>(word >> 16));
  claim.m = static_cast<std::int16_t>(static_cast<std::uint16_t>(word));
  return claim;
}

struct alignas(64) Slot {
  // index + 1 of the (n, m) whose table this slot holds; 0 for none yet.
  std::atomic<std::uint32_t> ready{0};
  // The largest fixed count of any f of the table.
  std::int16_t most_fixed = 0;
  // The table, left unwritten until a builder fills it: a build writes
  // every entry that is read later, and zeroing 190 kB a slot when a search
  // starts would cost the walking thread the time and the page faults.
  alignas(64) unsigned char storage[sizeof(RotationTable)];

  RotationTable& table() { return *std::launder(reinterpret_cast<RotationTable*>(storage)); }
  const RotationTable& table() const {
    return *std::launder(reinterpret_cast<const RotationTable*>(storage));
  }
};
static_assert(std::is_trivially_destructible_v<RotationTable>);

// The fixed count of the triple (table.n, table.m, f). O(1).
std::int16_t FixedCountOf(const RotationTable& table, int f) {
  // f - 1 is the shift of every f up to n.
  const int shift = f <= table.n ? f - 1 : (f - 1) % table.n;
  return static_cast<std::int16_t>(table.ShiftStart[shift + 1] - table.ShiftStart[shift]);
}

std::int16_t MostFixed(const RotationTable& table) {
  std::int32_t most = 0;
  for (int shift = 0; shift < table.n; ++shift)
    most = std::max(most, table.ShiftStart[shift + 1] - table.ShiftStart[shift]);
  return static_cast<std::int16_t>(most);
}

// Workers take the terminal's signals nowhere: the handlers that give the
// terminal back run on the thread that owns it. Faults stay deliverable.
sigset_t AsynchronousSignals() {
  sigset_t set;
  sigfillset(&set);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) sigdelset(&set, fault);
  return set;
}

// The ring of tables and the workers that fill it. The consumer (the
// thread that walks the triples) takes the tables in order with Acquire
// and gives each back with Release; slot index % Depth holds table index
// once the consumer has released index - Depth.
//
// The two counters threads sleep on (a slot's ready, consumed_) are stored
// and loaded sequentially consistent: notify_all skips the wake-up when it
// sees no sleeper, and only a full fence between the store and that look
// keeps a thread that has just gone to sleep from being missed.
class TablePipeline {
 public:
  TablePipeline(int threads, const Problem& start)
      : threads_(std::clamp(threads, 1, MostThreads)),
        depth_(threads_ > 1 ? 4 * static_cast<std::uint32_t>(threads_) : 1),
        // Sleeping workers are woken when half the ring is free again, not
        // after every table.
        wake_interval_(depth_ > 1 ? depth_ / 2 : 1),
        slots_(new Slot[depth_]) {
    next_claim_.store(Pack(TableClaim{0, start.n, start.m}), std::memory_order_relaxed);
    int workers = threads_ - 1;
    if (workers <= 0) return;
    workers_.reserve(static_cast<std::size_t>(workers));
    sigset_t blocked = AsynchronousSignals(), previous;
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    for (int i = 0; i < workers; ++i) {
      try {
        workers_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        // No more threads to be had: those started, and the calling
        // thread, build every table all the same.
        break;
      }
      pthread_setname_np(workers_.back().native_handle(), WorkerName);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }

  ~TablePipeline() { Stop(); }
  TablePipeline(const TablePipeline&) = delete;
  TablePipeline& operator=(const TablePipeline&) = delete;

  // The table of the next (n, m) in search order, once it is built.
  const Slot& Acquire() {
    Slot& slot = slots_[head_ % depth_];
    for (;;) {
      std::uint32_t ready = slot.ready.load(std::memory_order_seq_cst);
      if (ready == head_ + 1) return slot;
      TableClaim claim;
      if (Claim(claim, head_ + depth_)) {
        Build(claim);
        continue;
      }
      // Nothing left to build here: make sure no worker sleeps through a
      // free slot, then wait for the table.
      consumed_.notify_all();
      slot.ready.wait(ready, std::memory_order_seq_cst);
    }
  }

  void Release() {
    ++head_;
    consumed_.store(head_, std::memory_order_seq_cst);
    if (head_ % wake_interval_ == 0) consumed_.notify_all();
  }

  // Stops the workers and joins them; a worker in the middle of a table
  // finishes that table first. Safe to call more than once.
  void Stop() {
    if (workers_.empty()) return;
    stopping_.store(true, std::memory_order_relaxed);
    consumed_.store(StoppedMark, std::memory_order_seq_cst);
    consumed_.notify_all();
    for (std::thread& worker : workers_) worker.join();
    workers_.clear();
  }

 private:
  static constexpr std::uint32_t StoppedMark = 0x80000000u;
  // More builders than this cannot keep up with the one walking thread
  // anyway (its walk costs over a fifteenth of a build per triple), and
  // each slot takes 190 KB.
  static constexpr int MostThreads = 32;

  // Takes the next (n, m) in search order if its index is below `limit`.
  // False when none is left, when stopping, or when the next is too far ahead.
  bool Claim(TableClaim& claim, std::uint32_t limit) {
    std::uint64_t word = next_claim_.load(std::memory_order_relaxed);
    for (;;) {
      if (stopping_.load(std::memory_order_relaxed)) return false;
      claim = Unpack(word);
      if (claim.n > LargestSearchN || claim.index >= limit) return false;
      // The (n, m) after this one: its last triple stepped once.
      Problem next{claim.n, claim.m, claim.n};
      StepToNextTriple(next);
      std::uint64_t stepped = Pack(TableClaim{claim.index + 1, next.n, next.m});
      if (next_claim_.compare_exchange_weak(word, stepped, std::memory_order_relaxed))
        return true;
    }
  }

  void Build(const TableClaim& claim) {
    Slot& slot = slots_[claim.index % depth_];
    BuildRotationTable(slot.table(), claim.n, claim.m);
    slot.most_fixed = MostFixed(slot.table());
    slot.ready.store(claim.index + 1, std::memory_order_seq_cst);
    slot.ready.notify_all();
  }

  void Work() {
    TableClaim claim;
    while (Claim(claim, UINT32_MAX)) {
      // The slot is free once the consumer has released the table one ring back.
      std::uint32_t consumed = consumed_.load(std::memory_order_seq_cst);
      while (claim.index >= consumed + depth_) {
        consumed_.wait(consumed, std::memory_order_seq_cst);
        consumed = consumed_.load(std::memory_order_seq_cst);
      }
      if (stopping_.load(std::memory_order_relaxed)) return;
      Build(claim);
    }
  }

  const int threads_;
  const std::uint32_t depth_;
  const std::uint32_t wake_interval_;
  std::unique_ptr<Slot[]> slots_;
  std::uint32_t head_ = 0;  // the consumer's own: the next index it acquires
  alignas(64) std::atomic<std::uint64_t> next_claim_{0};
  alignas(64) std::atomic<std::uint32_t> consumed_{0};
  std::atomic<bool> stopping_{false};
  std::vector<std::thread> workers_;
};

// The triples of one (n, m), from triple.f to n (or the start's one f
// beyond n), as SearchTriple over the rotation engine walks them. The walk
// is the one part of the search that does not run in parallel: a table
// with no f that reaches the best count is walked for its progress lines
// and polls alone, and the fixed counts are read straight from the table.
// FixedCount is kept as the rotation engine leaves it wherever anyone can
// look: at a poll, which may quit, and at the table's end.
void WalkTable(const Slot& slot, Problem& triple, SearchState& state, Dialogue& polling,
               Dialogue& dialogue) {
  Console& console = dialogue.console();
  const RotationTable& table = slot.table();
  const int n = table.n;
  const int first_f = triple.f;
  const int last_f = first_f > n ? first_f : n;
  // The first multiple of ProgressInterval from first_f on.
  int next_progress = (first_f + ProgressInterval - 1) / ProgressInterval * ProgressInterval;
  auto poll = [&] {
    polling.PollEscape();
    dialogue.LastKey = polling.LastKey;
  };
  if (slot.most_fixed < state.BestFixedCount) {
    // triple.f is brought up to date only where anyone can see it.
    for (int f = first_f; f <= last_f; ++f) {
      if (f == next_progress) {
        triple.f = static_cast<std::int16_t>(f);
        WriteProgressLine(console, triple);
        next_progress += ProgressInterval;
      }
      if (console.KeyWaiting()) {
        triple.f = static_cast<std::int16_t>(f);
        if (f > first_f) state.FixedCount = FixedCountOf(table, f - 1);
        poll();
      }
    }
    triple.f = static_cast<std::int16_t>(last_f);
    state.FixedCount = FixedCountOf(table, last_f);
    return;
  }
  for (int f = first_f;; ++f) {
    triple.f = static_cast<std::int16_t>(f);
    if (f == next_progress) {
      WriteProgressLine(console, triple);
      next_progress += ProgressInterval;
    }
    if (console.KeyWaiting()) poll();
    const std::int16_t count = FixedCountOf(table, f);
    state.FixedCount = count;
    if (count >= state.BestFixedCount) OfferRecord(console, triple, RotatedFacts(table, f), state);
    if (f == last_f) return;
  }
}

}  // namespace

void Search(ParallelEngine& engine, Problem& triple, SearchState& state, Dialogue& dialogue) {
  TablePipeline pipeline(engine.threads, triple);
  // Esc ends the process from inside a poll: the workers stop first.
  Dialogue polling(dialogue.console(), [&] {
    pipeline.Stop();
    dialogue.LastKey = polling.LastKey;
    dialogue.Quit();
  });
  polling.LastKey = dialogue.LastKey;
  do {
    WalkTable(pipeline.Acquire(), triple, state, polling, dialogue);
    pipeline.Release();
  } while (StepToNextTriple(triple));
}

}  // namespace cirvel
