// How the explorers' keys move through the parameter triples (n, m, f).
#pragma once

#include <cstdint>

#include "josephus/problem.h"

namespace cirvel::console {
class KeyPress;
}  // namespace cirvel::console

namespace cirvel::explorer {

// The codes the key loop acts on. Only a key's code counts, not whether it
// is a character or an extended key, so "H" moves like Up and "G" restarts
// like Home.
namespace ExplorerKey {
constexpr std::uint8_t Next = '+';
constexpr std::uint8_t Previous = '-';
constexpr std::uint8_t Esc = 27;
constexpr std::uint8_t Home = 71;
constexpr std::uint8_t Up = 72;     // m + 1
constexpr std::uint8_t PgUp = 73;   // n + 1
constexpr std::uint8_t Left = 75;   // f - 1
constexpr std::uint8_t Right = 77;  // f + 1
constexpr std::uint8_t Down = 80;   // m - 1
constexpr std::uint8_t PgDn = 81;   // n - 1
}  // namespace ExplorerKey

// The triple after handling `key` in the triple (n, m, f) with 1 <= n <= 15000, 1 <= m <= 32767, 1
// <= f <= n.
// "+" and "-" walk all triples in the order of triple_order.h; the single-step keys clamp n
// to 1..15000 and wrap m in 1..32767 and f in 1..n. Any other key (Home and Esc included) keeps the
// triple.
josephus::Problem HandleKey(josephus::Problem problem, console::KeyPress key);

}  // namespace cirvel::explorer
