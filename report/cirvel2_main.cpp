// Cirvel2: the report program by Knuth's equation, with a trace line per selection.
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
  static cirvel::console::Dialogue dialogue(console, [&console] { console.HaltProgram(0); });
  cirvel::report::RunReportProgram(cirvel::report::Cirvel2Program, dialogue, Settings, Arrays);
}
