#include "search_parallel.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <system_error>
#include <thread>
#include <vector>

#include "rotation_table.h"
#include "table_walk.h"
#include "thread_signals.h"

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

// A moment of a spinning wait, which leaves the core's other thread and the
// memory bus alone.
inline void PauseSpinning() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// How long a thread waits by spinning before it goes to sleep. Waking a
// sleeping thread costs the waker a system call and, on a virtual machine,
// an interrupt sent to another processor: tens of microseconds for a ring
// of sleeping workers, which would be the walking thread's. A worker waits
// for its slot about a table's walk for each worker ahead of it (up to
// 150 microseconds at n = 16000 with 12 of them), so in a steady search
// nobody sleeps; a longer wait, such as at a pause, ends in sleep.
constexpr std::chrono::microseconds SpinTime{250};

// Spins until `done` or until SpinTime has passed; returns done().
template <class Done>
bool SpinBriefly(Done done) {
  const auto until = std::chrono::steady_clock::now() + SpinTime;
  for (;;) {
    for (int i = 0; i < 64; ++i) {
      if (done()) return true;
      PauseSpinning();
    }
    if (std::chrono::steady_clock::now() >= until) return done();
  }
}

// The ring of tables and the workers that fill it. The consumer (the
// thread that walks the triples) takes the tables in order with Acquire
// and gives each back with Release; slot index % Depth holds table index
// once the consumer has released index - Depth.
//
// The two counters threads sleep on (a slot's ready, consumed_) are stored
// sequentially consistent before a notify_all, and loaded so: notify_all
// skips the wake-up when it sees no sleeper, and only a full fence between
// the store and that look keeps a thread that has just gone to sleep from
// being missed. Between its wake-ups the consumer only releases consumed_:
// the full fence would wait, at every table, for the counter's cache line
// to come back from the spinning workers, and a worker asleep through such
// a store is woken at the next wake-up, or when the consumer would wait.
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
      // Nothing left to build here: the table is on its way.
      if (SpinBriefly([&] { return slot.ready.load(std::memory_order_seq_cst) == head_ + 1; }))
        return slot;
      // Make sure no worker sleeps through a free slot, then sleep too.
      consumed_.notify_all();
      slot.ready.wait(ready, std::memory_order_seq_cst);
    }
  }

  void Release() {
    ++head_;
    if (head_ % wake_interval_ != 0) {
      consumed_.store(head_, std::memory_order_release);
      return;
    }
    consumed_.store(head_, std::memory_order_seq_cst);
    consumed_.notify_all();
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
      if (next_claim_.compare_exchange_weak(word, stepped, std::memory_order_relaxed)) return true;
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
      if (claim.index >= consumed + depth_) {
        SpinBriefly([&] {
          consumed = consumed_.load(std::memory_order_seq_cst);
          return claim.index < consumed + depth_;
        });
      }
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

}  // namespace

void Search(ParallelEngine& engine, Problem& triple, SearchState& state, Dialogue& dialogue) {
  TablePipeline pipeline(engine.threads, triple);
  // Esc ends the process from inside a poll: the workers stop first.
  Dialogue polling(dialogue.console(), [&] {
    pipeline.Stop();
    dialogue.Quit();
  });
  do {
    const Slot& slot = pipeline.Acquire();
    WalkTable(slot.table(), slot.most_fixed, triple, state, polling, dialogue);
    pipeline.Release();
  } while (StepToNextTriple(triple));
}

}  // namespace cirvel
