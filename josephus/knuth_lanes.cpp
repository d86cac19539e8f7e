#include "josephus/knuth_lanes.h"

#include <cstdint>
#include <functional>

#include "josephus/knuth_step.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CIRVEL_X86 1
#endif

namespace cirvel::josephus {

namespace {

constexpr int ScalarLanes = 16;

std::uint64_t ScalarStepUntilDone(double* D, double n, double m, double m_minus_one) {
  for (;;) {
    std::uint64_t done = 0;
    for (int w = 0; w < ScalarLanes; ++w) {
      D[w] = KnuthStep(D[w], n, m, m_minus_one);
      done |= static_cast<std::uint64_t>(D[w] <= n) << w;
    }
    if (done != 0) return done;
  }
}

#ifdef CIRVEL_X86

// Enough vectors in flight that the divider, not the chain of one lane's
// operations (about 25 cycles a step), sets the pace.
constexpr int Vectors = 8;

// The count m(D - n) - 1 is formed as one fused m·D - (mn + 1): every value
// is an integer below 2^53, so both ways give it exactly. The truncation
// toward zero (without raising the inexact flag) is what the 64-bit
// conversion of KnuthStep does for these positive values below 2^44.
constexpr int Truncate = _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC;

[[gnu::target("avx2,fma")]] std::uint64_t Avx2StepUntilDone(double* D, double n, double m,
                                                            double m_minus_one) {
  const __m256d vn = _mm256_set1_pd(n), vm = _mm256_set1_pd(m);
  const __m256d divisor = _mm256_set1_pd(m_minus_one), mn1 = _mm256_set1_pd(m * n + 1);
  __m256d d[Vectors];
  for (int v = 0; v < Vectors; ++v) d[v] = _mm256_loadu_pd(D + 4 * v);
  std::uint64_t done = 0;
  while (done == 0) {
    for (int v = 0; v < Vectors; ++v) {
      d[v] = _mm256_round_pd(_mm256_div_pd(_mm256_fmsub_pd(vm, d[v], mn1), divisor), Truncate);
      const auto lanes = _mm256_movemask_pd(_mm256_cmp_pd(d[v], vn, _CMP_LE_OQ));
      done |= static_cast<std::uint64_t>(lanes) << (4 * v);
    }
  }
  for (int v = 0; v < Vectors; ++v) _mm256_storeu_pd(D + 4 * v, d[v]);
  return done;
}

[[gnu::target("avx512f")]] std::uint64_t Avx512StepUntilDone(double* D, double n, double m,
                                                             double m_minus_one) {
  const __m512d vn = _mm512_set1_pd(n), vm = _mm512_set1_pd(m);
  const __m512d divisor = _mm512_set1_pd(m_minus_one), mn1 = _mm512_set1_pd(m * n + 1);
  __m512d d[Vectors];
  for (int v = 0; v < Vectors; ++v) d[v] = _mm512_loadu_pd(D + 8 * v);
  std::uint64_t done = 0;
  while (done == 0) {
    for (int v = 0; v < Vectors; ++v) {
      // The zero-masked form, every lane kept: GCC 12's plain one reads an
      // uninitialised source.
      d[v] = _mm512_maskz_roundscale_pd(
          0xFF, _mm512_div_pd(_mm512_fmsub_pd(vm, d[v], mn1), divisor), Truncate);
      done |= static_cast<std::uint64_t>(_mm512_cmp_pd_mask(d[v], vn, _CMP_LE_OQ)) << (8 * v);
    }
  }
  for (int v = 0; v < Vectors; ++v) _mm512_storeu_pd(D + 8 * v, d[v]);
  return done;
}

const KnuthUnit Avx2Unit{"AVX2", 4 * Vectors, Avx2StepUntilDone};
const KnuthUnit Avx512Unit{"AVX-512", 8 * Vectors, Avx512StepUntilDone};

#endif

const KnuthUnit ScalarUnit{"scalar", ScalarLanes, ScalarStepUntilDone};

}  // namespace

const KnuthUnit& ScalarKnuthUnit() { return ScalarUnit; }

KnuthUnits AvailableKnuthUnits() {
  KnuthUnits units{{&ScalarUnit}, 1};
#ifdef CIRVEL_X86
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma"))
    units.unit[units.count++] = &Avx2Unit;
  if (__builtin_cpu_supports("avx512f")) units.unit[units.count++] = &Avx512Unit;
#endif
  return units;
}

const KnuthUnit& WidestKnuthUnit() {
  static const KnuthUnit& widest = [] {
    const KnuthUnits units = AvailableKnuthUnits();
    return std::ref(*units.unit[units.count - 1]);
  }();
  return widest;
}

}  // namespace cirvel::josephus
