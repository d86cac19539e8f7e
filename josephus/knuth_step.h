// The step of Knuth's equation that the eliminations and their vector
// lanes share.
#pragma once

#include <cstdint>

namespace cirvel::josephus {

// One step of Knuth's equation in the arithmetic the program has always
// used: D - n, times m, minus 1, divided by m - 1, truncated toward zero and
// kept a double. Every operand is an integer below 2^44, exact in a double,
// and the quotient is positive and lies at least 1/(m - 1) below the next
// integer, so the truncation is the exact floor; converting through 64 bits
// truncates as Int does.
inline double KnuthStep(double D, double n, double m, double m_minus_one) {
  const double quotient = (m * (D - n) - 1.0) / m_minus_one;
  return static_cast<double>(static_cast<std::int64_t>(quotient));
}

}  // namespace cirvel::josephus
