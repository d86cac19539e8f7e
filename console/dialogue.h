// The banner, the problem statement, the pause, the Esc poll and the
// bounded-integer prompt that all five programs talk through.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "console.h"

namespace cirvel {

class Dialogue {
 public:
  // Run when the user quits with Esc. In the programs it ends the process;
  // a test may throw instead, to watch it happen.
  using QuitAction = std::function<void()>;

  Dialogue(Console& console, QuitAction quit) : console_(console), quit_(std::move(quit)) {}

  Console& console() { return console_; }

  // The last key character read by PollEscape, PauseOrQuit or a key loop.
  std::uint8_t LastKey = 0;

  void WriteIndented(std::int16_t count, std::string_view text);
  void WriteCentered(std::string_view text);
  void ShowBanner(std::string_view title);
  void ShowProblem();
  // Title line, problem statement, method line and an empty line.
  void ShowStartUp(std::string_view title, std::string_view method_line);
  // Call only after KeyWaiting reported a key.
  void PollEscape();
  void PauseOrQuit();
  std::int16_t InputInteger(std::string_view prompt, std::int16_t low, std::int16_t high,
                            std::int16_t default_value);

  void Quit() { quit_(); }

 private:
  Console& console_;
  QuitAction quit_;
};

// The lines that differ by program.
namespace Texts {
constexpr std::string_view Version = "Version 1.10, last revised: 1994-04-23, 0600 hours";
constexpr std::string_view ModMethod =
    "    This program uses the mod function to speed up the solution.";
constexpr std::string_view PromptMaxDetail = "Input max n for detailed output";
constexpr std::string_view PromptN = "Input n, the total number of objects";
constexpr std::string_view PromptM = "Input m, positions to move for each choice";
constexpr std::string_view PromptF = "Input f, object number to select first";
}  // namespace Texts

}  // namespace cirvel
