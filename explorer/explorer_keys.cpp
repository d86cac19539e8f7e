#include "explorer_keys.h"

namespace cirvel {

std::int16_t MaxSkip(std::int16_t n) {
  if (n >= 9) return MaxM;
  std::int16_t product = 1;
  for (std::int16_t k = 2; k < n; ++k) product = static_cast<std::int16_t>(product * k);
  return product;
}

namespace {

// Sums are taken in int, so that stepping past 32767 is a comparison, not
// a 16-bit overflow.
Problem NextTriple(Problem triple) {
  int f = triple.f + 1, m = triple.m, n = triple.n;
  if (f > n) {
    f = 1;
    const int skip_limit = MaxSkip(triple.n);
    if (++m > skip_limit) {
      m = 1;
      n = n == ExplorerMaxN ? 1 : n + 1;
    }
  }
  return {static_cast<std::int16_t>(n), static_cast<std::int16_t>(m),
          static_cast<std::int16_t>(f)};
}

Problem PreviousTriple(Problem triple) {
  int f = triple.f - 1, m = triple.m, n = triple.n;
  if (f < 1) {
    f = n;
    if (--m < 1) {
      if (n > 1) --n;
      f = n;
      m = MaxSkip(static_cast<std::int16_t>(n));
    }
  }
  return {static_cast<std::int16_t>(n), static_cast<std::int16_t>(m),
          static_cast<std::int16_t>(f)};
}

Problem SingleStep(Problem triple, std::uint8_t key) {
  int n = triple.n, m = triple.m, f = triple.f;
  switch (key) {
    case ExplorerKey::PgUp: ++n; break;
    case ExplorerKey::PgDn: --n; break;
    case ExplorerKey::Up: ++m; break;
    case ExplorerKey::Down: --m; break;
    case ExplorerKey::Left: --f; break;
    case ExplorerKey::Right: ++f; break;
    default: break;
  }
  if (n < 1) n = 1;
  if (n > ExplorerMaxN) n = ExplorerMaxN;
  if (m > MaxM) m = 1;  // Up from 32767
  if (m < 1) m = MaxM;  // Down from 1
  if (f < 1) f = n;
  if (f > n) f = 1;
  return {static_cast<std::int16_t>(n), static_cast<std::int16_t>(m),
          static_cast<std::int16_t>(f)};
}

}  // namespace

Problem HandleKey(Problem triple, std::uint8_t key) {
  switch (key) {
    case ExplorerKey::Next: return NextTriple(triple);
    case ExplorerKey::Previous: return PreviousTriple(triple);
    default: return SingleStep(triple, key);
  }
}

}  // namespace cirvel
