// The choice among the ways of selecting by rank, made once when the
// program runs, and the call into the chosen one.
#include "josephus/rank_select.h"

#include <cstdint>

#include "josephus/rank_select_kernel.h"

namespace cirvel::josephus {

namespace {

struct CompiledWay {
  void (*polled)(int n, int m, int f, std::int16_t* object_at, SelectionPoll poll);
  void (*unpolled)(int n, int m, int f, std::int16_t* object_at);
};

// Indexed by RankWay. Off x86-64 only the portable way is compiled; the
// others stay null, and RankWayRuns answers no for them.
constexpr CompiledWay CompiledWays[3] = {
    {rank_detail::SelectionsPortable, rank_detail::SelectionsPortable},
#ifdef CIRVEL_RANK_X86
    {rank_detail::SelectionsBmi2, rank_detail::SelectionsBmi2},
    {rank_detail::SelectionsAvx512, rank_detail::SelectionsAvx512},
#endif
};

const CompiledWay& Compiled(RankWay way) { return CompiledWays[static_cast<int>(way)]; }

}  // namespace

bool RankWayRuns(RankWay way) {
#ifdef CIRVEL_RANK_X86
  __builtin_cpu_init();
  switch (way) {
    case RankWay::Portable: return true;
    case RankWay::Bmi2: return __builtin_cpu_supports("bmi2");
    case RankWay::Avx512:
      return __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512vl");
  }
  return false;
#else
  return way == RankWay::Portable;
#endif
}

// The AMD Zen 1 and 2 have BMI2 but run pdep in microcode, at up to a few
// hundred cycles.
RankWay FastestRankWay() {
  static const RankWay fastest = [] {
    if (RankWayRuns(RankWay::Avx512)) return RankWay::Avx512;
#ifdef CIRVEL_RANK_X86
    if (RankWayRuns(RankWay::Bmi2) && !__builtin_cpu_is("znver1") && !__builtin_cpu_is("znver2"))
      return RankWay::Bmi2;
#endif
    return RankWay::Portable;
  }();
  return fastest;
}

void SelectByRank(RankWay way, int n, int m, int f, std::int16_t* object_at, SelectionPoll poll) {
  Compiled(way).polled(n, m, f, object_at, poll);
}

void SelectByRank(RankWay way, int n, int m, int f, std::int16_t* object_at) {
  Compiled(way).unpolled(n, m, f, object_at);
}

}  // namespace cirvel::josephus
