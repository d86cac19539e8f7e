// Cirvel3: searches the triples (n, m, f) for permutations with many fixed
// elements and prints every triple that reaches the best count so far.
#include "console/console.h"
#include "console/dialogue.h"
#include "console/process_console.h"
#include "josephus/problem.h"
#include "search/search.h"
#include "search/search_parallel.h"
#include "search/search_program.h"
#include "search/search_texts.h"

namespace {

struct SearchProgram {
  cirvel::Problem triple;
  cirvel::SearchState search;
};

SearchProgram Cirvel3;

}  // namespace

int main() {
  cirvel::Console& console = cirvel::OpenProcessConsole().text;
  static cirvel::Dialogue dialogue(console, [&console] { console.HaltProgram(0); });
  dialogue.ShowStartUp(cirvel::Texts::SearchTitle, cirvel::Texts::SearchMethod);
  cirvel::ParallelEngine engine{cirvel::AvailableThreads()};
  cirvel::RunSearchLoop(engine, Cirvel3.triple, Cirvel3.search, dialogue);
}
