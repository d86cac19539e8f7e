// The Josephus permutation found as order statistics among the objects
// left, and the choice between that and the linked circle by their cost.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "linked_circle.h"

namespace cirvel {

namespace rank_detail {

inline constexpr std::array<std::uint8_t, 256> BitsInByte = [] {
  std::array<std::uint8_t, 256> counts{};
  for (int b = 0; b < 256; ++b)
    for (int i = 0; i < 8; ++i) counts[b] = static_cast<std::uint8_t>(counts[b] + (b >> i & 1));
  return counts;
}();

// NthBitInByte[b][r]: the place of the (r + 1)-th set bit of b.
inline constexpr std::array<std::array<std::uint8_t, 8>, 256> NthBitInByte = [] {
  std::array<std::array<std::uint8_t, 8>, 256> places{};
  for (int b = 0; b < 256; ++b)
    for (int i = 0, r = 0; i < 8; ++i)
      if (b >> i & 1) places[b][r++] = static_cast<std::uint8_t>(i);
  return places;
}();

}  // namespace rank_detail

// EliminateByRank: the same ObjectAt[1..n] as Eliminate(n, m, f), the
// object of each selection found by its rank among those left instead of
// by walking links. The objects left are a bitset of 16-bit words, with
// counts of those left in every group of 256 objects and every supergroup
// of 4096; the object of a rank is found by subtracting counts down the
// levels and picking the bit in its word by table, and removed by clearing
// it and lowering its two counts. Cost per selection: at most 4 + 16 + 16
// counts for n <= 16384, and one division. A descent of a binary tree
// (Fenwick) costs twice as much here, its branches as random as the ranks.
// `scratch` has room for indices 1..n/16 + n/256 + n/4096 + 3, which is at
// most n for n >= 3. `after_selection` runs after every selection, as in
// Eliminate.
template <class Count, class AfterSelection>
void EliminateByRank(int n, int m, int f, std::int16_t* ObjectAt, Count* scratch,
                     AfterSelection&& after_selection) {
  using rank_detail::BitsInByte;
  using rank_detail::NthBitInByte;
  const int words = (n + 15) / 16, groups = (words + 15) / 16, supergroups = (groups + 15) / 16;
  Count* const bits = scratch + 1;  // object i is bit (i - 1) % 16 of word (i - 1) / 16
  Count* const in_group = bits + words;
  Count* const in_supergroup = in_group + groups;
  for (int w = 0; w < words; ++w)
    bits[w] = static_cast<Count>((1u << std::min(16, n - 16 * w)) - 1);
  for (int g = 0; g < groups; ++g) in_group[g] = static_cast<Count>(std::min(256, n - 256 * g));
  for (int s = 0; s < supergroups; ++s)
    in_supergroup[s] = static_cast<Count>(std::min(4096, n - 4096 * s));
  // The rank of the object to select among those left; after a removal the
  // same rank names the object that followed it (or wraps to 0).
  int rank = (f - 1) % n;
  for (int k = 1, left = n; k <= n; ++k, --left) {
    if (k > 1) {
      rank += (m - 1) % left;
      if (rank >= left) rank -= left;
    }
    int wanted = rank;  // among those left from the current place on
    int s = 0;
    while (wanted >= in_supergroup[s]) wanted -= in_supergroup[s++];
    int g = 16 * s;
    while (wanted >= in_group[g]) wanted -= in_group[g++];
    int w = 16 * g;
    unsigned word;
    for (;;) {
      word = static_cast<std::uint16_t>(bits[w]);
      const int count = BitsInByte[word & 0xFF] + BitsInByte[word >> 8];
      if (wanted < count) break;
      wanted -= count;
      ++w;
    }
    // Which byte of the word holds it, as arithmetic: a branch would
    // mispredict every other selection.
    const int low = BitsInByte[word & 0xFF];
    const int high = wanted >= low;
    const int bit = 8 * high + NthBitInByte[(word >> (8 * high)) & 0xFF][wanted - high * low];
    ObjectAt[k] = static_cast<std::int16_t>(16 * w + bit + 1);
    bits[w] = static_cast<Count>(word & ~(1u << bit));
    in_group[g] = static_cast<Count>(in_group[g] - 1);
    in_supergroup[s] = static_cast<Count>(in_supergroup[s] - 1);
    after_selection();
  }
}

template <class Count>
void EliminateByRank(int n, int m, int f, std::int16_t* ObjectAt, Count* tree) {
  EliminateByRank(n, m, f, ObjectAt, tree, NoPoll{});
}

// How many link steps of Eliminate cost as much as one selection by rank
// (bench_elimination, BM_EliminateLinked against BM_EliminateByRank):
// about 6 at n = 1000, 20 to 30 at n = 15000, where the choice matters.
constexpr long RankSelectionInLinkSteps = 20;

// Whether the linked circle is the cheaper way for (n, m): its link steps,
// the sum over the selections 2..n-1 of (m - 1) mod left, against n
// selections by rank. A skip shorter than the circle needs no division,
// and the count stops once it passes the cost of the selections by rank.
inline bool LinkedCircleIsCheaper(int n, int m) {
  const long budget = static_cast<long>(n) * RankSelectionInLinkSteps;
  const long skip = m - 1;
  long steps = 0;
  for (int left = n - 1; left >= 2; --left) {
    steps += skip < left ? skip : skip % left;
    if (steps > budget) return false;
  }
  return true;
}

// EliminateByRankInPlace: ObjectAt and SelectedAt exactly as Eliminate
// leaves them, by rank. The bitset and its counts live in SelectedAt, where
// the circle would keep its links, and the selection numbers are written
// once every selection is made. A circle of one or two objects has no room
// for them there; it takes no skip, and the linked circle does it.
template <class AfterSelection>
void EliminateByRankInPlace(int n, int m, int f, std::int16_t* ObjectAt,
                            std::int16_t* SelectedAt, AfterSelection&& after_selection) {
  if (n <= 2) {
    Eliminate(n, m, f, ObjectAt, SelectedAt, after_selection);
    return;
  }
  EliminateByRank(n, m, f, ObjectAt, SelectedAt, after_selection);
  for (int k = 1; k <= n; ++k) SelectedAt[ObjectAt[k]] = static_cast<std::int16_t>(k);
}

// EliminateByCost: ObjectAt and SelectedAt exactly as Eliminate leaves them,
// by the linked circle or by rank, whichever costs less for (n, m), with
// `after_selection` run after every selection in either case.
template <class AfterSelection>
void EliminateByCost(int n, int m, int f, std::int16_t* ObjectAt, std::int16_t* SelectedAt,
                     AfterSelection&& after_selection) {
  if (LinkedCircleIsCheaper(n, m)) {
    Eliminate(n, m, f, ObjectAt, SelectedAt, after_selection);
  } else {
    EliminateByRankInPlace(n, m, f, ObjectAt, SelectedAt, after_selection);
  }
}

}  // namespace cirvel
