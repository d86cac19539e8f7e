#include "suite/triple_lead.h"

#include <cstring>

#include "console/decimal_text.h"
#include "josephus/problem.h"

namespace cirvel {

TripleLead FormatTripleLead(const Problem& triple, bool first_selected) {
  TripleLead lead;
  char* p = lead.text;
  const auto text = [&p](std::string_view part) {
    std::memcpy(p, part.data(), part.size());
    p += part.size();
  };
  const auto number = [&p](long value) { p = WriteDecimal(value, p); };
  text("n = ");
  number(triple.n);
  text(",  m = ");
  number(triple.m);
  text(",  f = ");
  number(triple.f);
  if (first_selected && triple.f > triple.n) {
    text(" => ");
    number((triple.f - 1) % triple.n + 1);
  }
  lead.length = static_cast<std::size_t>(p - lead.text);
  return lead;
}

}  // namespace cirvel
