#include "report/report_program.h"

#include "console/console.h"
#include "console/dialogue.h"
#include "report/knuth_elimination.h"
#include "report/report.h"
#include "report/report_texts.h"
#include "suite/program_elimination.h"

namespace cirvel {

void StartReportProgram(const ReportProgram& program, Dialogue& dialogue,
                        ReportSettings& settings) {
  dialogue.ShowStartUp(program.title, program.method_line);
  dialogue.PauseOrQuit();
  settings.max_detail = dialogue.InputInteger(Texts::PromptMaxDetail, 0, TextPermutation::N, 200);
}

void RunReportPass(const ReportProgram& program, Dialogue& dialogue, ReportSettings& settings,
                   TextPermutation& permutation) {
  Console& console = dialogue.console();
  Problem& problem = settings.problem;
  problem.n = dialogue.InputInteger(Texts::PromptN, 1, TextPermutation::N, 1000);
  problem.m = dialogue.InputInteger(Texts::PromptM, 1, MaxM, 2);
  problem.f = dialogue.InputInteger(Texts::PromptF, 1, MaxM, 1);
  const bool detailed = problem.n <= settings.max_detail;
  if (program.engine == ReportEngine::LinkedCircle) {
    RunElimination(problem, permutation, ReportElimination, dialogue);
    if (detailed) {
      console.EndLine();
      console.EndLine();
    }
  } else {
    KnuthEliminate(problem, permutation, dialogue);
    console.EndLine();
  }
  if (detailed) {
    PrintOrderTables(console, problem, permutation);
    PrintCycles(console, problem, permutation);
  }
  PrintFixedSummary(dialogue, problem, permutation);
  dialogue.PauseOrQuit();
}

void RunReportProgram(const ReportProgram& program, Dialogue& dialogue, ReportSettings& settings,
                      TextPermutation& permutation) {
  StartReportProgram(program, dialogue, settings);
  for (;;) RunReportPass(program, dialogue, settings, permutation);
}

}  // namespace cirvel
