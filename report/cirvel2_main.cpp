// Cirvel2: the report program by Knuth's equation, with a trace line per selection.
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
  cirvel::RunReportProgram(cirvel::Cirvel2Program, dialogue, Settings, Arrays);
}
