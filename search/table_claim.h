// The (n, m) a builder of the parallel engine takes next, and the one word
// the builders share to hand them out.
#pragma once

#include <cstdint>

namespace cirvel::search {

// One (n, m) of the search and its place in the order of tables.
struct TableClaim {
  std::uint32_t index = 0;
  std::int16_t n = 0, m = 0;
};

// Claims travel in one 64-bit word, so that taking the next (n, m) is one
// compare-and-swap: index in the upper half, then n and m.
inline std::uint64_t Pack(const TableClaim& claim) {
  return (static_cast<std::uint64_t>(claim.index) << 32) |
         (static_cast<std::uint64_t>(static_cast<std::uint16_t>(claim.n)) << 16) |
         static_cast<std::uint16_t>(claim.m);
}

inline TableClaim Unpack(std::uint64_t word) {
  TableClaim claim;
  claim.index = static_cast<std::uint32_t>(word >> 32);
  claim.n = static_cast<std::int16_t>(static_cast<std::uint16_t>(word >> 16));
  claim.m = static_cast<std::int16_t>(static_cast<std::uint16_t>(word));
  return claim;
}

}  // namespace cirvel::search
