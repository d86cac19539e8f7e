/*
 * Appends the parts of the lead at p, which moves along the struct's own buffer and gives the
 * length at the end.
 */
#include "suite/triple_lead.h"

#include <cstring>

#include "console/decimal_text.h"
#include "josephus/problem.h"

namespace cirvel::suite {

TripleLead FormatTripleLead(const josephus::Problem& problem, bool first_selected) {
  TripleLead lead;
  char* p = lead.text;
  const auto text = [&p](std::string_view part) {
    std::memcpy(p, part.data(), part.size());
    p += part.size();
  };
  const auto number = [&p](long value) { p = console::WriteDecimal(value, p); };
  text("n = ");
  number(problem.n);
  text(",  m = ");
  number(problem.m);
  text(",  f = ");
  number(problem.f);
  if (first_selected && problem.f > problem.n) {
    text(" => ");
    // Counts around the circle from 1: n = 10 and f = 20 give 19 % 10 + 1 = 10, where 20 % 10
    // would give 0.
    number((problem.f - 1) % problem.n + 1);
  }
  lead.length = static_cast<std::size_t>(p - lead.text);
  return lead;
}

}  // namespace cirvel::suite
