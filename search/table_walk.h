// The walk over one (n, m)'s triples in its rotation table, as the parallel
// engine's calling thread runs it: the progress lines, one poll a triple,
// the records, in search order.
#pragma once

#include <cstdint>

namespace cirvel::console {
class Dialogue;
}  // namespace cirvel::console

namespace cirvel::josephus {
struct Problem;
struct RotationTable;
}  // namespace cirvel::josephus

namespace cirvel::search {

struct SearchState;

// The largest fixed count of any f of the table. O(n).
std::int16_t MostFixed(const josephus::RotationTable& table);

// The triples of (table.n, table.m), from triple.f to n (or the start's one
// f beyond n), as SearchTriple over the rotation engine walks them;
// `most_fixed` is MostFixed(table). `polling` polls for Esc. fixed_count is
// kept as the rotation engine leaves it wherever anyone can look: at a poll,
// which may quit, and at the table's end, where triple.f is n (or the
// start's f).
void WalkTable(const josephus::RotationTable& table, std::int16_t most_fixed,
               josephus::Problem& problem, SearchState& state, console::Dialogue& polling,
               console::Dialogue& dialogue);

}  // namespace cirvel::search
