// The banner, the problem statement, the pause, the Esc poll and the
// bounded-integer prompt that all five programs talk through.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

namespace cirvel::console {

class Console;
class KeyPress;

namespace Texts {
// The line below every program's title.
constexpr std::string_view Version = "Version 1.10, last revised: 1994-04-23, 0600 hours";
}  // namespace Texts

class Dialogue {
 public:
  // Run when the user quits with Esc. In the programs it ends the process;
  // a test may throw instead, to watch it happen.
  using QuitAction = std::function<void()>;

  Dialogue(Console& console, QuitAction quit) : console_(console), quit_(std::move(quit)) {}

  Console& console() { return console_; }

  void WriteIndented(std::int16_t count, std::string_view text);
  void WriteCentered(std::string_view text);
  void ShowBanner(std::string_view title);
  void ShowProblem();
  // Title line, problem statement, method line and an empty line.
  void ShowStartUp(std::string_view title, std::string_view method_line);
  // Drops every waiting key and quits when the last of them was Esc. Call
  // only after KeyWaiting reported a key.
  void PollEscape();
  // Keys typed before the prompt is written never answer it: they are
  // dropped (or quit, as in PollEscape), and a fresh key is waited for.
  // A key that comes once the prompt is on its way answers it.
  void PauseOrQuit();
  std::int16_t InputInteger(std::string_view prompt, std::int16_t low, std::int16_t high,
                            std::int16_t default_value);

  void Quit() { quit_(); }

 private:
  // Reads every waiting key; returns the last, or no key when none waited.
  KeyPress DropWaitingKeys();

  Console& console_;
  QuitAction quit_;
};

}  // namespace cirvel::console
