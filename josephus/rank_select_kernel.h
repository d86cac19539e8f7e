// The selection by rank inside: the objects left as a bit set under a
// two-level directory of counts, the ways of finding a rank in it, and the
// selections as templates on what runs after each one, which each way's
// source compiles for its instruction set (rank_select_*.cpp).
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "josephus/problem.h"
#include "josephus/rank_select.h"

#ifdef __x86_64__
#include <immintrin.h>
#define CIRVEL_RANK_X86 1
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#define CIRVEL_RANK_WASM 1
#endif

namespace cirvel::josephus {

namespace rank_detail {

// The largest circle the selection by rank takes.
constexpr int Capacity = 16384;
static_assert(TextCapacity <= Capacity && GraphicsCapacity <= Capacity);
constexpr int WordsPerBlock = 8;
constexpr int BlockSize = 64 * WordsPerBlock;
constexpr int Blocks = Capacity / BlockSize;

// The objects left: object i is bit (i - 1) % 64 of word (i - 1) / 64, and
// the words are grouped in blocks of 8. Beside them the objects left before
// each block, and before each word within its block; a block or word past
// the last object counts all those before it, so no rank ever lands there.
struct Scratch {
  alignas(64) std::array<std::int16_t, Blocks> left_before_block;
  alignas(64) std::array<std::array<std::int16_t, WordsPerBlock>, Blocks> left_before_word;
#ifdef CIRVEL_RANK_WASM
  // In WebAssembly the words as the places of their objects left, in
  // order: places[w][r] is the bit of word w that the (r + 1)-th one is.
  alignas(64) std::array<std::array<std::uint8_t, 64>, Capacity / 64> places;
#else
  alignas(64) std::array<std::uint64_t, Capacity / 64> bits;
#endif
};

// NthBitInByte[b][r]: the place of the (r + 1)-th set bit of b.
inline constexpr std::array<std::array<std::uint8_t, 8>, 256> NthBitInByte = [] {
  std::array<std::array<std::uint8_t, 8>, 256> places{};
  for (int b = 0; b < 256; ++b)
    for (int i = 0, r = 0; i < 8; ++i)
      if (b >> i & 1) places[b][r++] = static_cast<std::uint8_t>(i);
  return places;
}();

// The place of the (r + 1)-th set bit of `word`, which has more than r.
// Broadword (Vigna, "Broadword implementation of rank/select queries",
// 2008): the bits of each byte counted side by side, their running sums by
// one multiplication, the byte found by comparing every sum with r at once.
inline int NthSetBitBroadword(std::uint64_t word, int r) {
  constexpr std::uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
  std::uint64_t counts = word - (word >> 1 & 0x5555555555555555u);
  counts = (counts & 0x3333333333333333u) + (counts >> 2 & 0x3333333333333333u);
  counts = (counts + (counts >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  const std::uint64_t through = counts * Ones;  // byte i: the set bits of bytes 0..i
  // The high bit of byte i is set where r >= through[i]: no byte borrows,
  // as r + 128 - through[i] stays between 64 and 191.
  const std::uint64_t at_most_r =
      ((static_cast<std::uint64_t>(r) * Ones | Highs) - through) & Highs;
  const int byte = static_cast<int>((at_most_r >> 7) * Ones >> 56);
  const int before = static_cast<int>((through << 8) >> (8 * byte) & 0xFF);
  return 8 * byte + NthBitInByte[word >> (8 * byte) & 0xFF][r - before];
}

#ifdef CIRVEL_RANK_WASM
// WebAssembly has no bit deposit, and finding the bit in its word by
// arithmetic (NthSetBitBroadword) took half of each selection there. So
// each word keeps the places of its objects left, in order: the bit is one
// load, and its removal moves the places after it one down, the same few
// vector steps whatever r is, off the chain from one rank to the next.
//
// Takes places[r] out of a word's 64 places, those after it moving one
// down: each vector blended, from lane r on, with itself moved down a byte
// and the next vector's first byte after it.
inline void RemovePlace(std::uint8_t* places, int r) {
  const v128_t from = wasm_u8x16_splat(static_cast<std::uint8_t>(r));
  const v128_t lanes = wasm_u8x16_make(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  v128_t next = wasm_v128_load(places);
  for (int i = 0; i < 64; i += 16) {
    const v128_t here = next;
    if (i + 16 < 64) next = wasm_v128_load(places + i + 16);
    const v128_t moved =
        wasm_i8x16_shuffle(here, next, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const v128_t take =
        wasm_u8x16_ge(wasm_i8x16_add(lanes, wasm_u8x16_splat(static_cast<std::uint8_t>(i))), from);
    wasm_v128_store(places + i, wasm_v128_bitselect(moved, here, take));
  }
}
#endif

#ifdef CIRVEL_RANK_X86
// The same bit, alone in its word, by depositing the bit 1 << r onto the
// set bits of `word`.
[[gnu::target("bmi2")]] inline std::uint64_t NthSetBitDeposited(std::uint64_t word, int r) {
  return _pdep_u64(std::uint64_t{1} << r, word);
}
#endif

// Only the blocks that hold objects are filled; the others are never read
// but for their count.
inline void FillScratch(Scratch& s, int n) {
  for (int b = 0; b < Blocks; ++b)
    s.left_before_block[b] = static_cast<std::int16_t>(b * BlockSize < n ? b * BlockSize : n);
  for (int b = 0; b * BlockSize < n; ++b) {
    const int in_block = n - b * BlockSize;
    for (int w = 0; w < WordsPerBlock; ++w) {
      s.left_before_word[b][w] = static_cast<std::int16_t>(in_block < 64 * w ? in_block : 64 * w);
#ifdef CIRVEL_RANK_WASM
      // Every place at first; those past the last object are never reached.
      std::uint8_t* places = s.places[WordsPerBlock * b + w].data();
      for (int i = 0; i < 64; i += 16)
        wasm_v128_store(places + i, wasm_i8x16_add(wasm_i8x16_splat(static_cast<std::int8_t>(i)),
                                                   wasm_i8x16_make(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10,
                                                                   11, 12, 13, 14, 15)));
#else
      const int in_word = in_block - 64 * w;
      s.bits[WordsPerBlock * b + w] = in_word >= 64 ? ~std::uint64_t{0}
                                      : in_word > 0 ? (std::uint64_t{1} << in_word) - 1
                                                    : 0;
#endif
    }
  }
}

// Of the counts before[0 .. Count - 1], which never decrease, the index of
// the last one at most `rank`; every count above it is lowered by one.
#ifdef CIRVEL_RANK_X86
// Eight counts a vector (SSE2, in every x86-64): the counts above the rank
// are a suffix, so the index is found as the first of them.
template <int Count>
inline int LastAtMostAndLowerTheRest(std::int16_t* before, std::int16_t rank) {
  static_assert(Count % 16 == 8 || Count % 16 == 0);
  const __m128i r = _mm_set1_epi16(rank);
  std::uint64_t above = 0;
  for (int i = 0; i < Count; i += 16) {
    auto* const low = reinterpret_cast<__m128i*>(before + i);
    const __m128i low_counts = _mm_load_si128(low);
    const __m128i low_above = _mm_cmpgt_epi16(low_counts, r);
    _mm_store_si128(low, _mm_add_epi16(low_counts, low_above));
    __m128i high_above = low_above;
    if (i + 8 < Count) {
      auto* const high = reinterpret_cast<__m128i*>(before + i + 8);
      const __m128i high_counts = _mm_load_si128(high);
      high_above = _mm_cmpgt_epi16(high_counts, r);
      _mm_store_si128(high, _mm_add_epi16(high_counts, high_above));
    }
    above |= static_cast<std::uint64_t>(
                 static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(low_above, high_above))))
             << i;
  }
  return __builtin_ctzll(above | std::uint64_t{1} << Count) - 1;
}

// The same with AVX-512 (BW and VL) on 256-bit vectors: compares into masks,
// and the lowering under the mask.
template <int Count>
[[gnu::target("avx512bw,avx512vl")]] inline int LastAtMostAndLowerTheRestMasked(
    std::int16_t* before, std::int16_t rank) {
  static_assert(Count == 8 || Count % 16 == 0);
  std::uint64_t above = 0;
  if constexpr (Count == 8) {
    auto* const counts = reinterpret_cast<__m128i*>(before);
    const __m128i c = _mm_load_si128(counts);
    const __mmask8 a = _mm_cmpgt_epi16_mask(c, _mm_set1_epi16(rank));
    _mm_store_si128(counts, _mm_mask_sub_epi16(c, a, c, _mm_set1_epi16(1)));
    above = a;
  } else {
    const __m256i r = _mm256_set1_epi16(rank), one = _mm256_set1_epi16(1);
    for (int i = 0; i < Count; i += 16) {
      auto* const counts = reinterpret_cast<__m256i*>(before + i);
      const __m256i c = _mm256_load_si256(counts);
      const __mmask16 a = _mm256_cmpgt_epi16_mask(c, r);
      _mm256_store_si256(counts, _mm256_mask_sub_epi16(c, a, c, one));
      above |= static_cast<std::uint64_t>(a) << i;
    }
  }
  return __builtin_ctzll(above | std::uint64_t{1} << Count) - 1;
}
#elif defined(__wasm_simd128__)
// The SSE2 way in WebAssembly's 128-bit vectors: the plain loop below is
// left scalar by the compiler there, and costs three times as much.
template <int Count>
inline int LastAtMostAndLowerTheRest(std::int16_t* before, std::int16_t rank) {
  static_assert(Count % 16 == 8 || Count % 16 == 0);
  const v128_t r = wasm_i16x8_splat(rank);
  std::uint64_t above = 0;
  for (int i = 0; i < Count; i += 16) {
    const v128_t low_counts = wasm_v128_load(before + i);
    const v128_t low_above = wasm_i16x8_gt(low_counts, r);
    wasm_v128_store(before + i, wasm_i16x8_add(low_counts, low_above));
    v128_t high_above = low_above;
    if (i + 8 < Count) {
      const v128_t high_counts = wasm_v128_load(before + i + 8);
      high_above = wasm_i16x8_gt(high_counts, r);
      wasm_v128_store(before + i + 8, wasm_i16x8_add(high_counts, high_above));
    }
    above |= static_cast<std::uint64_t>(
                 wasm_i8x16_bitmask(wasm_i8x16_narrow_i16x8(low_above, high_above)))
             << i;
  }
  return __builtin_ctzll(above | std::uint64_t{1} << Count) - 1;
}
#else
template <int Count>
inline int LastAtMostAndLowerTheRest(std::int16_t* before, std::int16_t rank) {
  int last = -1;
  for (int i = 0; i < Count; ++i) {
    last += before[i] <= rank;
    before[i] = static_cast<std::int16_t>(before[i] - (before[i] > rank));
  }
  return last;
}
#endif

// The selections, each found by its rank: the block by comparing the rank
// with the counts before every block at once, the word the same way within
// the block, the bit in its word, each the `Way` way. Removing it lowers the
// counts of the blocks and words after it, which are exactly those that
// start after the rank.
// No branch depends on the rank, so none mispredicts.
template <RankWay Way, int Count>
[[gnu::always_inline]] inline int LastAtMost(std::int16_t* before, std::int16_t rank) {
#ifdef CIRVEL_RANK_X86
  if constexpr (Way == RankWay::Avx512) return LastAtMostAndLowerTheRestMasked<Count>(before, rank);
#endif
  return LastAtMostAndLowerTheRest<Count>(before, rank);
}

// `UsedBlocks`: the blocks compared, of which the objects fill no more than
// the first ones; the others are never reached.
template <RankWay Way, class AfterSelection, int UsedBlocks = Blocks>
[[gnu::always_inline]] inline void Selections(int n, int m, int f, std::int16_t* object_at,
                                              AfterSelection& after_selection) {
  Scratch s;
  FillScratch(s, n);
  const int skip = m - 1;
  // The rank of the object to select among those left; after a removal the
  // same rank names the object that followed it (or wraps to 0).
  int rank = (f - 1) % n;
  for (int k = 1, left = n; k <= n; ++k, --left) {
    if (k > 1) {
      rank += skip < left ? skip : skip % left;
      if (rank >= left) rank -= left;
    }
    const auto wanted = static_cast<std::int16_t>(rank);
    const int block = LastAtMost<Way, UsedBlocks>(s.left_before_block.data(), wanted);
    const auto in_block = static_cast<std::int16_t>(wanted - s.left_before_block[block]);
    std::int16_t* const before_word = s.left_before_word[block].data();
    const int word = LastAtMost<Way, WordsPerBlock>(before_word, in_block);
    const int in_word = in_block - before_word[word];
#ifdef CIRVEL_RANK_WASM
    std::uint8_t* const places = s.places[WordsPerBlock * block + word].data();
    const int bit = places[in_word];
    RemovePlace(places, in_word);
#else
    std::uint64_t& bits = s.bits[WordsPerBlock * block + word];
    // The bit alone, so that clearing it waits only for the deposit: the
    // next selection's word may be this one.
    std::uint64_t selected;
#ifdef CIRVEL_RANK_X86
    if constexpr (Way != RankWay::Portable) {
      selected = NthSetBitDeposited(bits, in_word);
    } else
#endif
    {
      selected = std::uint64_t{1} << NthSetBitBroadword(bits, in_word);
    }
    bits ^= selected;
    const int bit = __builtin_ctzll(selected);
#endif
    object_at[k] = static_cast<std::int16_t>(BlockSize * block + 64 * word + bit + 1);
    after_selection();
  }
}

template <class AfterSelection>
void PortableKernel(int n, int m, int f, std::int16_t* object_at, AfterSelection& after_selection) {
#ifdef CIRVEL_RANK_WASM
  // Without the bit deposit the block's search is a good part of each
  // selection: only the blocks that hold objects are compared, a vector of
  // counts for 4096 objects, two for 8192.
  if (n <= Capacity / 4) {
    Selections<RankWay::Portable, AfterSelection, Blocks / 4>(n, m, f, object_at, after_selection);
    return;
  }
  if (n <= Capacity / 2) {
    Selections<RankWay::Portable, AfterSelection, Blocks / 2>(n, m, f, object_at, after_selection);
    return;
  }
#endif
  Selections<RankWay::Portable>(n, m, f, object_at, after_selection);
}

#ifdef CIRVEL_RANK_X86
template <class AfterSelection>
[[gnu::target("bmi2")]] void Bmi2Kernel(int n, int m, int f, std::int16_t* object_at,
                                        AfterSelection& after_selection) {
  Selections<RankWay::Bmi2>(n, m, f, object_at, after_selection);
}

template <class AfterSelection>
[[gnu::target("avx512bw,avx512vl,bmi2")]] void Avx512Kernel(int n, int m, int f,
                                                            std::int16_t* object_at,
                                                            AfterSelection& after_selection) {
  Selections<RankWay::Avx512>(n, m, f, object_at, after_selection);
}
#endif

// The poll as the compiled ways run it after each selection: the flag
// tested in line, the call made only while it is down.
struct OutOfLinePoll {
  SelectionPoll poll;
  void operator()() const {
    if (!poll.quiet->load(std::memory_order_relaxed)) poll.run(poll.context);
  }
};

// Each way's selections, with and without the poll, compiled in its own
// source; the x86-64 ways only there.
void SelectionsPortable(int n, int m, int f, std::int16_t* object_at, SelectionPoll poll);
void SelectionsPortable(int n, int m, int f, std::int16_t* object_at);
#ifdef CIRVEL_RANK_X86
void SelectionsBmi2(int n, int m, int f, std::int16_t* object_at, SelectionPoll poll);
void SelectionsBmi2(int n, int m, int f, std::int16_t* object_at);
void SelectionsAvx512(int n, int m, int f, std::int16_t* object_at, SelectionPoll poll);
void SelectionsAvx512(int n, int m, int f, std::int16_t* object_at);
#endif

}  // namespace rank_detail

}  // namespace cirvel::josephus
