/*
 * Turns one key into the next parameter triple: two keys step through the walk of triple_order.h,
 * and the rest go to SingleStep, which changes one parameter and then brings all three back into
 * range.
 */
#include "explorer/explorer_keys.h"

#include "console/console.h"
#include "josephus/triple_order.h"

namespace cirvel::explorer {

namespace {

josephus::Problem SingleStep(josephus::Problem problem, std::uint8_t key) {
  // Plain int leaves room for m = 32768 before the wrap; a 16-bit value could not hold it.
  int n = problem.n, m = problem.m, f = problem.f;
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
  if (n > josephus::GraphicsPermutation::N) n = josephus::GraphicsPermutation::N;
  if (m > josephus::MaxM) m = 1;  // Up from 32767
  if (m < 1) m = josephus::MaxM;  // Down from 1
  // f is checked after n because its range is the new n: PgDn from (10, 3, 10) gives n = 9, so f =
  // 10 wraps to 1.
  if (f < 1) f = n;
  if (f > n) f = 1;
  return {static_cast<std::int16_t>(n), static_cast<std::int16_t>(m), static_cast<std::int16_t>(f)};
}

}  // namespace

josephus::Problem HandleKey(josephus::Problem problem, console::KeyPress key) {
  // Character or extended key alike.
  const std::uint8_t code = key.code();
  switch (code) {
    case ExplorerKey::Next: return josephus::NextExplorerTriple(problem);
    case ExplorerKey::Previous: return josephus::PreviousExplorerTriple(problem);
    default: return SingleStep(problem, code);
  }
}

}  // namespace cirvel::explorer
