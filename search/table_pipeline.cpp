#include "search/table_pipeline.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <system_error>

#include "console/process_console.h"
#include "josephus/problem.h"
#include "search/search.h"
#include "search/table_claim.h"
#include "search/table_walk.h"

#ifdef __EMSCRIPTEN_PTHREADS__
#include <emscripten/threading.h>

#include <climits>
#include <limits>
#endif

namespace cirvel::search {

namespace {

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

// Sleeps while `counter` holds `value`, and wakes every thread that sleeps
// on `counter`. libc++ has no futex in WebAssembly: its wait polls with
// sleeps that grow to 8 ms and its notify wakes nobody, so a worker would
// sleep through most of a ring's tables. The page's own futex wakes at once.
#ifdef __EMSCRIPTEN_PTHREADS__
void SleepWhile(std::atomic<std::uint32_t>& counter, std::uint32_t value) {
  static_assert(sizeof counter == sizeof(std::uint32_t) &&
                std::atomic<std::uint32_t>::is_always_lock_free);
  while (counter.load(std::memory_order_seq_cst) == value)
    emscripten_futex_wait(&counter, value, std::numeric_limits<double>::infinity());
}
void WakeAll(std::atomic<std::uint32_t>& counter) { emscripten_futex_wake(&counter, INT_MAX); }
#else
void SleepWhile(std::atomic<std::uint32_t>& counter, std::uint32_t value) {
  counter.wait(value, std::memory_order_seq_cst);
}
void WakeAll(std::atomic<std::uint32_t>& counter) { counter.notify_all(); }
#endif

}  // namespace

TablePipeline::TablePipeline(int threads, const josephus::Problem& start)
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
  console::StartHelperThreads([this, workers] {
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
  });
}

const Slot& TablePipeline::Acquire() {
  Slot& slot = slots_[head_ % depth_];
  for (;;) {
    std::uint32_t ready = slot.ready.load(std::memory_order_seq_cst);
    if (ready == head_ + 1) return slot;
    TableClaim claim;
    if (Claim(claim, head_ + depth_) == Take::Claimed) {
      // The workers are behind: any that sleep are wanted.
      WakeAll(consumed_);
      Build(claim);
      continue;
    }
    // Nothing left to build here: the table is on its way.
    if (SpinBriefly([&] { return slot.ready.load(std::memory_order_seq_cst) == head_ + 1; }))
      return slot;
    // Make sure no worker sleeps through a free slot, then sleep too.
    WakeAll(consumed_);
    SleepWhile(slot.ready, ready);
  }
}

void TablePipeline::Release() {
  ++head_;
  if (head_ % wake_interval_ != 0) {
    consumed_.store(head_, std::memory_order_release);
    return;
  }
  consumed_.store(head_, std::memory_order_seq_cst);
  WakeAll(consumed_);
}

void TablePipeline::Stop() {
  if (workers_.empty()) return;
  stopping_.store(true, std::memory_order_relaxed);
  consumed_.store(StoppedMark, std::memory_order_seq_cst);
  WakeAll(consumed_);
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

TablePipeline::Take TablePipeline::Claim(TableClaim& claim, std::uint32_t limit) {
  std::uint64_t word = next_claim_.load(std::memory_order_relaxed);
  for (;;) {
    if (stopping_.load(std::memory_order_relaxed)) return Take::NoneLeft;
    claim = Unpack(word);
    if (claim.n > LargestSearchN) return Take::NoneLeft;
    if (claim.index >= limit) return Take::TooFarAhead;
    // The (n, m) after this one: its last triple stepped once.
    josephus::Problem next{claim.n, claim.m, claim.n};
    StepToNextTriple(next);
    std::uint64_t stepped = Pack(TableClaim{claim.index + 1, next.n, next.m});
    if (next_claim_.compare_exchange_weak(word, stepped, std::memory_order_relaxed))
      return Take::Claimed;
  }
}

void TablePipeline::Build(const TableClaim& claim) {
  Slot& slot = slots_[claim.index % depth_];
  josephus::BuildRotationTable(slot.table(), claim.n, claim.m);
  slot.most_fixed = MostFixed(slot.table());
  slot.ready.store(claim.index + 1, std::memory_order_seq_cst);
  WakeAll(slot.ready);
}

void TablePipeline::Work() {
  for (;;) {
    // A worker claims a table only once its slot is free, and then builds
    // it at once: a worker that slept holding the claim to a table would
    // hold up the consumer until it woke, and its wait would make every
    // other worker time out and sleep too, again one ring later.
    const std::uint32_t consumed = consumed_.load(std::memory_order_seq_cst);
    TableClaim claim;
    switch (Claim(claim, consumed + depth_)) {
      case Take::Claimed: Build(claim); continue;
      case Take::NoneLeft: return;
      case Take::TooFarAhead: break;
    }
    // The ring is full until the consumer releases a table.
    if (!SpinBriefly([&] { return consumed_.load(std::memory_order_seq_cst) != consumed; }))
      SleepWhile(consumed_, consumed);
  }
}

}  // namespace cirvel::search
