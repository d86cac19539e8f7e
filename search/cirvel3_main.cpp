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
  cirvel::josephus::Problem triple;
  cirvel::search::SearchState search;
};

SearchProgram Cirvel3;

}  // namespace

int main() {
  cirvel::console::Console& console = cirvel::console::OpenProcessConsole().text;
  static cirvel::console::Dialogue dialogue(console, [&console] { console.HaltProgram(0); });
  dialogue.ShowStartUp(cirvel::search::Texts::SearchTitle, cirvel::search::Texts::SearchMethod);
  cirvel::search::ParallelEngine engine{cirvel::search::AvailableThreads()};
  cirvel::search::RunSearchLoop(engine, Cirvel3.triple, Cirvel3.search, dialogue);
}
