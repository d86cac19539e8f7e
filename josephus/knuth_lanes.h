// The inner loop of Knuth's equation over many selections side by side, on
// the widest vector unit the processor has, chosen when the program runs,
// so that one binary runs on every x86-64 and uses AVX-512 where it exists.
#pragma once

#include <cstdint>

namespace cirvel::josephus {

// The most lanes any unit runs.
constexpr int MostKnuthLanes = 64;

// A way of running the equation on `lanes` values at once. `step_until_done`
// applies KnuthStep to every D[0 .. lanes - 1] until at least one of them is
// at most n, and returns the set of those lanes (bit w for lane w). Each
// lane forms the same exact integer count and the same correctly rounded
// quotient as KnuthStep, and truncates it the same way, so the values are
// those of the scalar step, bit for bit. Every D must be above n on entry,
// and some lane must reach n.
struct KnuthUnit {
  const char* name;
  int lanes;
  std::uint64_t (*step_until_done)(double* D, double n, double m, double m_minus_one);
};

// Scalar steps over 16 lanes, for any x86-64 (and any other processor).
const KnuthUnit& ScalarKnuthUnit();
// Every unit this processor can run, narrowest first; the scalar one always.
struct KnuthUnits {
  const KnuthUnit* unit[3];
  int count;
};
KnuthUnits AvailableKnuthUnits();
// The widest of them, chosen once.
const KnuthUnit& WidestKnuthUnit();

}  // namespace cirvel::josephus
