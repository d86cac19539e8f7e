// A console for tests: keys come from a script, output goes to a transcript.
//
// In key strings a 0 byte followed by a scan code is one extended key
// (write "\0H"s for Up, or use Extended(Key::Up)); every other byte is a
// character.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/graphics_hooks.h"
#include "tests/support/halted.h"
// Every test on the scripted console shows its keys in a failed comparison
// as the keys they are.
#include "tests/support/key_press_printer.h"  // IWYU pragma: export

namespace cirvel::test {

// Thrown by NextKey when the program waits for a key the script does not have.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the script has no more keys") {}
};

std::string Extended(console::KeyPress key);

class ScriptedConsole : public console::Console, public console::GraphicsHooks {
 public:
  // Keys already typed: KeyWaiting reports them at once.
  void TypeAhead(std::string_view keys);
  // Keys typed only once the program waits for one (NextKey with nothing
  // typed ahead); KeyWaiting does not see them before that.
  void Script(std::string_view keys);
  // Keys typed once the program has asked KeyWaiting `polls` more times:
  // the next call after those sees them.
  void ArriveAfterPolls(long polls, std::string_view keys);
  // Keys typed the moment a flush puts `text` on the screen, as the end of
  // what was written so far: what a script or a quick typist sends as soon
  // as it sees the text.
  void ArriveWhenFlushed(std::string_view text, std::string_view keys);

  // Everything written: text as is, EndLine as "\n", a return to column 1
  // of the current row as "\r", ClearScreen as "\f", an erased character as
  // "\b"; any other cursor move as "\x1b[row;colH".
  const std::string& Transcript() const { return transcript_; }
  void ClearTranscript() { transcript_.clear(); }
  int Background() const { return background_; }
  int Foreground() const { return foreground_; }
  long KeyWaitingCalls() const { return key_waiting_calls_; }
  int Waits() const { return waits_; }

  void SetBackground(int colour) override { background_ = colour; }
  void SetForeground(int colour) override { foreground_ = colour; }
  void ClearScreen() override;
  bool LookForKey() override;
  console::KeyPress NextKey() override;
  void MoveCursor(int column, int row) override;
  int CursorRow() override { return row_; }
  void WriteText(std::string_view text) override { transcript_.append(text); }
  void EndLine() override;
  void Flush() override;
  [[noreturn]] void HaltProgram(int code) override { throw Halted{code}; }
  void SetSecondKeySource(console::KeySource* source) override { second_source_ = source; }
  void SetBeforeWait(std::function<void()> step) override { before_wait_ = std::move(step); }
  void SetScreenLost(std::function<void()> redraw) override { screen_lost_ = std::move(redraw); }
  // What a wait does when a stopped job resumes or the window is resized.
  void LoseScreen() {
    if (screen_lost_) screen_lost_();
  }
  console::TerminalAccess* Terminal() override { return nullptr; }

 protected:
  void EraseLastChar() override { transcript_.push_back('\b'); }

 private:
  void Pump();
  console::KeyQueue typed_;
  console::KeyQueue scripted_;
  struct Arrival {
    long at_poll;
    std::string keys;
  };
  std::vector<Arrival> arrivals_;
  struct Sighting {
    std::string text;
    std::string keys;
  };
  std::vector<Sighting> sightings_;
  console::KeySource* second_source_ = nullptr;
  std::function<void()> before_wait_;
  std::function<void()> screen_lost_;
  std::string transcript_;
  int background_ = 0, foreground_ = 7;
  int row_ = 1;
  long key_waiting_calls_ = 0;
  int waits_ = 0;
};

}  // namespace cirvel::test
