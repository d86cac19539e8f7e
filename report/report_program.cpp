/*
 * Runs the dialogue of both report programs, with the ReportProgram value choosing the titles and
 * the elimination. The detail limit is asked once and kept in the settings, while n, m and f are
 * overwritten on every pass. Each pass eliminates first, because the report reads the arrays that
 * the elimination fills.
 */
#include "report/report_program.h"

#include "console/console.h"
#include "console/dialogue.h"
#include "report/knuth_elimination.h"
#include "report/report.h"
#include "report/report_texts.h"
#include "suite/program_elimination.h"

namespace cirvel::report {

void StartReportProgram(const ReportProgram& program, console::Dialogue& dialogue,
                        ReportSettings& settings) {
  dialogue.ShowStartUp(program.title, program.method_line);
  dialogue.PauseOrQuit();
  // An answer of 0 turns the tables and cycles off altogether, since n is at least 1.
  settings.max_detail =
      dialogue.InputInteger(Texts::PromptMaxDetail, 0, josephus::TextPermutation::N, 200);
}

void RunReportPass(const ReportProgram& program, console::Dialogue& dialogue,
                   ReportSettings& settings, josephus::TextPermutation& permutation) {
  console::Console& console = dialogue.console();
  josephus::Problem& problem = settings.problem;
  problem.n = dialogue.InputInteger(suite::Texts::PromptN, 1, josephus::TextPermutation::N, 1000);
  problem.m = dialogue.InputInteger(suite::Texts::PromptM, 1, josephus::MaxM, 2);
  // The limit is MaxM and not n: a start beyond n counts on round the circle, so f = 12 with n =
  // 10 starts at object 2.
  problem.f = dialogue.InputInteger(suite::Texts::PromptF, 1, josephus::MaxM, 1);
  const bool detailed = problem.n <= settings.max_detail;
  if (program.engine == ReportEngine::LinkedCircle) {
    suite::RunElimination(problem, permutation, suite::ReportElimination, dialogue);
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

void RunReportProgram(const ReportProgram& program, console::Dialogue& dialogue,
                      ReportSettings& settings, josephus::TextPermutation& permutation) {
  StartReportProgram(program, dialogue, settings);
  // The loop has no exit of its own; it ends when the dialogue's quit action ends the process.
  for (;;) RunReportPass(program, dialogue, settings, permutation);
}

}  // namespace cirvel::report
