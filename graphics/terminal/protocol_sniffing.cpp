/*
 * Finds a pixel protocol by showing libchafa's terminal database a small environment built from
 * the variables the terminal reports. ProtocolFromEnvironment gathers those that are set,
 * DetectTermInfo turns them into a terminal description, and ProtocolOf reduces that to one
 * protocol.
 */
#include "graphics/terminal/protocol_sniffing.h"

#include <chafa.h>
#include <glib.h>

#include <string>
#include <vector>

#include "console/graphics_hooks.h"

namespace cirvel::graphics::terminal {

namespace {
struct ChafaStart {
  ChafaStart() { chafa_set_n_threads(1); }
};
}  // namespace

// The function's static makes the thread setting happen once, on the first call; later calls do
// nothing.
void StartChafa() { static ChafaStart started; }

namespace {

// The variables libchafa's terminal database looks at.
constexpr const char* EnvironmentNames[] = {
    "TERM",   "TERM_PROGRAM",       "COLORTERM",  "VTE_VERSION",     "KITTY_WINDOW_ID",
    "MLTERM", "WEZTERM_EXECUTABLE", "WT_SESSION", "KONSOLE_VERSION", "LC_TERMINAL",
    "TMUX"};

ChafaTermInfo* DetectTermInfo(const std::vector<std::string>& assignments) {
  StartChafa();
  // These pointers borrow the strings in `assignments`, which must stay unchanged during
  // detection; the extra slot holds the null that ends the list.
  std::vector<gchar*> envp;
  envp.reserve(assignments.size() + 1);
  for (const std::string& a : assignments) envp.push_back(const_cast<gchar*>(a.c_str()));
  envp.push_back(nullptr);
  return chafa_term_db_detect(chafa_term_db_get_default(), envp.data());
}

// The order is the preference: a terminal with both kitty and sixel sequences gets Kitty.
core::PixelProtocol ProtocolOf(const ChafaTermInfo* info) {
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1))
    return core::PixelProtocol::Kitty;
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_ITERM2_IMAGE))
    return core::PixelProtocol::Iterm2;
  if (chafa_term_info_have_seq(info, CHAFA_TERM_SEQ_BEGIN_SIXELS))
    return core::PixelProtocol::Sixel;
  return core::PixelProtocol::None;
}

}  // namespace

core::PixelProtocol ProtocolFromEnvironment(console::TerminalAccess& terminal) {
  std::vector<std::string> assignments;
  for (const char* name : EnvironmentNames) {
    std::string value = terminal.Environment(name);
    // An empty value counts as unset.
    if (!value.empty()) assignments.push_back(std::string(name) + "=" + value);
  }
  ChafaTermInfo* info = DetectTermInfo(assignments);
  core::PixelProtocol protocol = ProtocolOf(info);
  chafa_term_info_unref(info);
  return protocol;
}

}  // namespace cirvel::graphics::terminal
