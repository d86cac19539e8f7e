// A terminal for the graphics devices' tests: a size, an environment, the
// answers it gives to queries, and everything written to it.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "console/graphics_hooks.h"
#include "console/terminal_conventions.h"
#include "tests/support/scripted_console.h"
#include "vt/picture_screen.h"

namespace cirvel::test {

class FakeTerminal : public console::TerminalAccess {
 public:
  Size size{24, 80, 0, 0};
  std::map<std::string, std::string> environment;
  // Answers by query: a request gets the answers of the keys it contains,
  // in the order the request asks them; the device attributes are answered
  // by `attributes` unless `answers` has them.
  std::map<std::string, std::string> answers;
  std::string attributes = "\x1b[?62;22c";
  std::string written;
  console::TerminalConventions conventions;
  int queries = 0;
  bool picture_screen = false;

  Size WindowSize() override { return size; }
  void WriteRaw(std::string_view bytes) override { written.append(bytes); }
  void EnterPictureScreen() override {
    written.append(vt::PictureScreenOn);
    picture_screen = true;
  }
  void LeavePictureScreen() override {
    written.append(vt::PictureScreenOff);
    picture_screen = false;
  }
  std::string Query(std::string_view request, const std::function<bool(std::string_view)>& complete,
                    int) override {
    ++queries;
    written.append(request);
    std::map<std::size_t, std::string> asked;
    for (const auto& [key, answer] : answers) {
      const std::size_t at = request.find(key);
      if (at != std::string_view::npos) asked[at] = answer;
    }
    const std::size_t attributes_at = request.find("\x1b[c");
    if (attributes_at != std::string_view::npos && !asked.count(attributes_at))
      asked[attributes_at] = attributes;
    std::string told;
    for (const auto& [at, answer] : asked) told += answer;
    return complete(told) ? told : std::string();
  }
  console::TerminalConventions Conventions() override { return conventions; }
  std::string Environment(const char* name) override {
    auto found = environment.find(name);
    return found == environment.end() ? std::string() : found->second;
  }
};

// A scripted console whose terminal is a FakeTerminal.
class ConsoleWithTerminal : public ScriptedConsole {
 public:
  FakeTerminal terminal;
  console::TerminalAccess* Terminal() override { return &terminal; }
};

}  // namespace cirvel::test
