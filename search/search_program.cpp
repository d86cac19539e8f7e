#include "search/search_program.h"
#include "suite/program_texts.h"

namespace cirvel {

Problem InputStartTriple(Dialogue& dialogue) {
  Problem triple;
  triple.n = dialogue.InputInteger(Texts::PromptN, 1, LargestSearchN, SearchDefaults.n);
  triple.m = dialogue.InputInteger(Texts::PromptM, 1, MaxM, SearchDefaults.m);
  triple.f = dialogue.InputInteger(Texts::PromptF, 1, MaxM, SearchDefaults.f);
  return triple;
}

}  // namespace cirvel
