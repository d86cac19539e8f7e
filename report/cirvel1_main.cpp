// Cirvel1: the report program on the linked circle.
#include "console/console.h"
#include "console/dialogue.h"
#include "console/process_console.h"
#include "josephus/problem.h"
#include "report/report_program.h"

namespace {

cirvel::ReportSettings Settings;
cirvel::TextPermutation Arrays;

}  // namespace

int main() {
  cirvel::Console& console = cirvel::OpenProcessConsole().text;
  static cirvel::Dialogue dialogue(console, [&console] { console.HaltProgram(0); });
  cirvel::RunReportProgram(cirvel::Cirvel1Program, dialogue, Settings, Arrays);
}
