// The parallel engine's ring of rotation tables and the worker threads that
// build the coming (n, m) into it, in search order, at most one ring ahead
// of the thread that walks them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <thread>
#include <type_traits>
#include <vector>

#include "josephus/rotation_table.h"

namespace cirvel::josephus {
struct Problem;
}  // namespace cirvel::josephus

namespace cirvel::search {

struct TableClaim;

// The name the workers carry in ps and top.
constexpr char WorkerName[] = "Cirvel3 tables";

struct alignas(64) Slot {
  // index + 1 of the (n, m) whose table this slot holds; 0 for none yet.
  std::atomic<std::uint32_t> ready{0};
  // The largest fixed count of any f of the table.
  std::int16_t most_fixed = 0;
  // The table, left unwritten until a builder fills it: a build writes
  // every entry that is read later, and zeroing 190 kB a slot when a search
  // starts would cost the walking thread the time and the page faults.
  alignas(64) unsigned char storage[sizeof(josephus::RotationTable)];

  josephus::RotationTable& table() {
    return *std::launder(reinterpret_cast<josephus::RotationTable*>(storage));
  }
  const josephus::RotationTable& table() const {
    return *std::launder(reinterpret_cast<const josephus::RotationTable*>(storage));
  }
};
static_assert(std::is_trivially_destructible_v<josephus::RotationTable>);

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
  TablePipeline(int threads, const josephus::Problem& start);

  ~TablePipeline() { Stop(); }
  TablePipeline(const TablePipeline&) = delete;
  TablePipeline& operator=(const TablePipeline&) = delete;

  // The table of the next (n, m) in search order, once it is built.
  const Slot& Acquire();

  void Release();

  // Stops the workers and joins them; a worker in the middle of a table
  // finishes that table first. Safe to call more than once.
  void Stop();

 private:
  static constexpr std::uint32_t StoppedMark = 0x80000000u;
  // More builders than this cannot keep up with the one walking thread
  // anyway (its walk costs over a fifteenth of a build per triple), and
  // each slot takes 190 KB.
  static constexpr int MostThreads = 32;

  enum class Take { Claimed, TooFarAhead, NoneLeft };
  // Takes the next (n, m) in search order if its index is below `limit`.
  // NoneLeft when none is left or when stopping.
  Take Claim(TableClaim& claim, std::uint32_t limit);

  void Build(const TableClaim& claim);

  void Work();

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

}  // namespace cirvel::search
