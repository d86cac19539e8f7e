// A console with no device behind it: the keys it is given are typed one at
// a time, each only when the program waits for a key, so that no pause drops
// them as typed ahead and no picture is cut short by a key seen as waiting;
// the text written to it is dropped. The explorers draw a picture on the
// memory device through it, for the snapshots and the web page's tests.
//
// In key strings a 0 byte followed by a scan code is one extended key;
// every other byte is a character.
#pragma once

#include <functional>
#include <string_view>
#include <utility>

#include "console/console.h"
#include "console/graphics_hooks.h"

namespace cirvel::console {

// Queues the keys of a key string.
void PushKeys(KeyQueue& queue, std::string_view keys);

class GivenKeysConsole final : public Console, public GraphicsHooks {
 public:
  // Keys typed one at a time, each once a wait asks for a key.
  void Give(std::string_view keys) { PushKeys(given_, keys); }

  void SetBackground(int) override {}
  void SetForeground(int) override {}
  void ClearScreen() override { row_ = 1; }
  KeyPress NextKey() override;
  void MoveCursor(int, int row) override { row_ = row; }
  int CursorRow() override { return row_; }
  void WriteText(std::string_view) override {}
  void EndLine() override { ++row_; }
  void Flush() override {}
  // There is no process of its own to end: the program's end is a fault of
  // the keys given, thrown as std::logic_error.
  [[noreturn]] void HaltProgram(int code) override;

  void SetSecondKeySource(KeySource* source) override { second_source_ = source; }
  void SetBeforeWait(std::function<void()> step) override { before_wait_ = std::move(step); }
  void SetScreenLost(std::function<void()>) override {}
  TerminalAccess* Terminal() override { return nullptr; }

 protected:
  bool LookForKey() override;
  void EraseLastChar() override {}

 private:
  void Pump();
  KeyQueue given_;
  // The keys a device typed itself (a window), not yet read.
  KeyQueue typed_;
  KeySource* second_source_ = nullptr;
  std::function<void()> before_wait_;
  int row_ = 1;
};

}  // namespace cirvel::console
