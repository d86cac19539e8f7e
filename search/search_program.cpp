#include "search/search_program.h"
#include "suite/program_texts.h"

namespace cirvel {

Problem InputStartTriple(Dialogue& dialogue) {
  Problem problem;
  problem.n = dialogue.InputInteger(Texts::PromptN, 1, LargestSearchN, SearchDefaults.n);
  problem.m = dialogue.InputInteger(Texts::PromptM, 1, MaxM, SearchDefaults.m);
  problem.f = dialogue.InputInteger(Texts::PromptF, 1, MaxM, SearchDefaults.f);
  return problem;
}

}  // namespace cirvel
