// Cirvel1: the report program on the linked circle.
#include "console/console.h"
#include "console/dialogue.h"
#include "console/process_console.h"
#include "josephus/problem.h"
#include "report/report_program.h"

namespace {

cirvel::report::ReportSettings Settings;
cirvel::josephus::TextPermutation Arrays;

}  // namespace

int main() {
  cirvel::console::Console& console = cirvel::console::OpenProcessConsole().text;
  // The lambda is the dialogue's quit action. RunReportProgram loops without end, so the program
  // finishes when the dialogue calls this and HaltProgram ends the process.
  static cirvel::console::Dialogue dialogue(console, [&console] { console.HaltProgram(0); });
  cirvel::report::RunReportProgram(cirvel::report::Cirvel1Program, dialogue, Settings, Arrays);
}
