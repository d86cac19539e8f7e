// One Josephus problem and the arrays that hold its permutation.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace cirvel::josephus {

// The largest m and f the programs take.
constexpr std::int16_t MaxM = 32767;

// The parameters of one problem: n objects, skip m - 1, select f first.
struct Problem {
  std::int16_t n = 1000;
  std::int16_t m = 2;
  std::int16_t f = 1;
};

// The two permutation arrays, indexed 1..Capacity (index 0 unused).
// object_at[k] is the object removed by the k-th selection; selected_at[i] the
// selection that removed object i; while Eliminate runs, selected_at holds
// the circle's successor links.
template <std::size_t Capacity>
struct Permutation {
  static constexpr std::int16_t N = static_cast<std::int16_t>(Capacity);
  std::array<std::int16_t, Capacity + 1> object_at{};
  std::array<std::int16_t, Capacity + 1> selected_at{};
  std::int16_t fixed_count = 0;
};

constexpr std::size_t TextCapacity = 16000;
constexpr std::size_t GraphicsCapacity = 15000;
using TextPermutation = Permutation<TextCapacity>;
using GraphicsPermutation = Permutation<GraphicsCapacity>;

struct NoPoll {
  void operator()() const {}
};

// A poll with nothing to do while its `quiet` flag is up (a console's flag
// that no key can be waiting). Whoever runs it may test the flag itself and
// call `poll` only when it is down, which lets code compiled apart call the
// poll through a pointer and still pay only a load while the flag is up.
template <class Poll>
struct PollUnlessQuiet {
  const std::atomic<bool>* quiet;
  Poll poll;
  void operator()() const {
    if (!quiet->load(std::memory_order_relaxed)) poll();
  }
};
template <class Poll>
PollUnlessQuiet(const std::atomic<bool>*, Poll) -> PollUnlessQuiet<Poll>;

// The number of k in 1..n with object_at[k] = k.
inline std::int16_t CountFixed(int n, const std::int16_t* object_at) {
  int count = 0;
  for (int k = 1; k <= n; ++k) count += object_at[k] == k;
  return static_cast<std::int16_t>(count);
}

}  // namespace cirvel::josephus
