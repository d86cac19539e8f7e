#include "terminal/environment_conventions.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "terminal/terminfo.h"

namespace cirvel::terminal {

bool TakesControlSequences(const char* term) {
  return term == nullptr || std::strcmp(term, "dumb") != 0;
}

bool AllowsColours(const char* no_color) { return no_color == nullptr || *no_color == 0; }

bool IsUtf8(const char* character_set) {
  return character_set != nullptr &&
         (strcasecmp(character_set, "UTF-8") == 0 || strcasecmp(character_set, "utf8") == 0);
}

namespace {

// The character set of the user's LC_CTYPE locale. The program keeps the C
// locale it started in, so that nothing else changes its ways.
bool LocaleIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string kept = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) utf8 = IsUtf8(nl_langinfo(CODESET));
  std::setlocale(LC_CTYPE, kept.c_str());
  return utf8;
}

}  // namespace

console::TerminalConventions ConventionsOfEnvironment() {
  console::TerminalConventions conventions;
  const char* term = std::getenv("TERM");
  conventions.control_sequences = TakesControlSequences(term);
  conventions.colours = AllowsColours(std::getenv("NO_COLOR"));
  // A terminal type the database does not know is taken to erase as xterm does.
  if (term != nullptr) {
    conventions.background_colour_erase = TerminfoBoolean(term, "bce") != Capability::Absent;
  }
  conventions.utf8 = LocaleIsUtf8();
  return conventions;
}

}  // namespace cirvel::terminal
