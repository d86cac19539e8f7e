// The dialogue shared by Cirvel1 and Cirvel2: start-up, the limit for the
// detailed output, then prompts, elimination and report until Esc.
#pragma once

#include <cstdint>
#include <string_view>

#include "josephus/problem.h"
#include "report/report_texts.h"
#include "suite/program_texts.h"

namespace cirvel::console {
class Dialogue;
}  // namespace cirvel::console

namespace cirvel::report {

enum class ReportEngine {
  LinkedCircle,   // Eliminate, silent while it runs
  KnuthEquation,  // KnuthEliminate, a trace line per selection
};

struct ReportProgram {
  std::string_view title;
  std::string_view method_line;
  ReportEngine engine;
};

constexpr ReportProgram Cirvel1Program{Texts::Cirvel1Title, suite::Texts::ModMethod,
                                       ReportEngine::LinkedCircle};
constexpr ReportProgram Cirvel2Program{Texts::Cirvel2Title, Texts::KnuthMethod,
                                       ReportEngine::KnuthEquation};

// What a report program keeps for the whole run besides its arrays.
struct ReportSettings {
  std::int16_t max_detail = 200;  // largest n that gets tables and cycles
  josephus::Problem problem;
};

// Banner, problem, method line, a pause and the one prompt for max_detail.
void StartReportProgram(const ReportProgram& program, console::Dialogue& dialogue,
                        ReportSettings& settings);

// One pass of the main loop: prompts for n, m and f, the elimination, the
// report and a pause.
void RunReportPass(const ReportProgram& program, console::Dialogue& dialogue,
                   ReportSettings& settings, josephus::TextPermutation& permutation);

// Start-up, then passes until the quit action ends the process.
[[noreturn]] void RunReportProgram(const ReportProgram& program, console::Dialogue& dialogue,
                                   ReportSettings& settings,
                                   josephus::TextPermutation& permutation);

}  // namespace cirvel::report
