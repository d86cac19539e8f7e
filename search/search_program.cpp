/*
 * Asks for n, m and f in turn, f's upper bound not depending on the n just given, so a start may
 * have f beyond n.
 */
#include "search/search_program.h"
#include "suite/program_texts.h"

namespace cirvel::search {

josephus::Problem InputStartTriple(console::Dialogue& dialogue) {
  josephus::Problem problem;
  problem.n = dialogue.InputInteger(suite::Texts::PromptN, 1, LargestSearchN, SearchDefaults.n);
  problem.m = dialogue.InputInteger(suite::Texts::PromptM, 1, josephus::MaxM, SearchDefaults.m);
  problem.f = dialogue.InputInteger(suite::Texts::PromptF, 1, josephus::MaxM, SearchDefaults.f);
  return problem;
}

}  // namespace cirvel::search
