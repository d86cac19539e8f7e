// How the report's and the search's lines name their triple:
// "n = 10,  m = 3,  f = 12", and then " => 2" where f passes n, the object
// actually selected first. Formatted into the caller's memory.
#pragma once

#include <cstddef>
#include <string_view>

namespace cirvel::josephus {
struct Problem;
}  // namespace cirvel::josephus

namespace cirvel::suite {

struct TripleLead {
  char text[64];
  std::size_t length = 0;
  std::string_view View() const { return {text, length}; }
};

// `first_selected`: add " => " and the object selected first when f > n.
TripleLead FormatTripleLead(const josephus::Problem& problem, bool first_selected);

}  // namespace cirvel::suite
