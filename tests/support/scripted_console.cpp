/*
 * Feeds a program keys from two queues and records its output as one string. Typed keys are
 * visible to polling, while scripted ones stay hidden until NextKey finds nothing typed. Timed
 * arrivals, flush-triggered keys and the second source all go into the typed queue, so they are
 * taken before the script.
 */
#include "tests/support/scripted_console.h"

#include <cstddef>
#include <string>

#include "console/given_keys_console.h"

namespace cirvel::test {

std::string Extended(console::KeyPress key) {
  std::string keys(1, '\0');
  keys.push_back(static_cast<char>(key.code()));
  return keys;
}

void ScriptedConsole::TypeAhead(std::string_view keys) { console::PushKeys(typed_, keys); }
void ScriptedConsole::Script(std::string_view keys) { console::PushKeys(scripted_, keys); }
void ScriptedConsole::ArriveAfterPolls(long polls, std::string_view keys) {
  // After 5 calls, polls = 2 gives 8: calls 6 and 7 miss the keys, call 8 sees them.
  arrivals_.push_back({key_waiting_calls_ + polls + 1, std::string(keys)});
}

void ScriptedConsole::ArriveWhenFlushed(std::string_view text, std::string_view keys) {
  sightings_.push_back({std::string(text), std::string(keys)});
}

void ScriptedConsole::Flush() {
  for (std::size_t i = 0; i < sightings_.size();) {
    const std::string& text = sightings_[i].text;
    // Only the transcript's very end counts, so an EndLine written before the flush prevents the
    // match.
    if (transcript_.size() >= text.size() &&
        transcript_.compare(transcript_.size() - text.size(), text.size(), text) == 0) {
      console::PushKeys(typed_, sightings_[i].keys);
      // Each entry fires once; i stays put because the next entry slides into its place.
      sightings_.erase(sightings_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

void ScriptedConsole::Pump() {
  for (std::size_t i = 0; i < arrivals_.size();) {
    if (arrivals_[i].at_poll <= key_waiting_calls_) {
      console::PushKeys(typed_, arrivals_[i].keys);
      arrivals_.erase(arrivals_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  if (second_source_) second_source_->Pump(typed_);
}

bool ScriptedConsole::LookForKey() {
  // Counted before Pump, so keys due at this call are seen by it.
  ++key_waiting_calls_;
  Pump();
  return !typed_.Empty();
}

console::KeyPress ScriptedConsole::NextKey() {
  Pump();
  if (!typed_.Empty()) return typed_.Pop();
  ++waits_;
  if (before_wait_) before_wait_();
  if (scripted_.Empty()) throw ScriptExhausted();
  return scripted_.Pop();
}

void ScriptedConsole::ClearScreen() {
  transcript_.push_back('\f');
  row_ = 1;
}

void ScriptedConsole::EndLine() {
  transcript_.push_back('\n');
  ++row_;
}

void ScriptedConsole::MoveCursor(int column, int row) {
  if (column == 1 && row == row_) {
    transcript_.push_back('\r');
    return;
  }
  // Row comes first: column 5, row 3 gives "\x1b[3;5H".
  transcript_ += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  row_ = row;
}

}  // namespace cirvel::test
