/*
 * Serves keys from two queues: typed_, filled by the second source on each Pump, is read first,
 * and given_ only when that is empty; KeyWaiting looks at typed_ alone.
 */
#include "console/given_keys_console.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace cirvel::console {

void PushKeys(KeyQueue& queue, std::string_view keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    auto c = static_cast<std::uint8_t>(keys[i]);
    // A 0 that ends the string has no scan code after it and is queued as character 0.
    if (c == 0 && i + 1 < keys.size()) {
      queue.Push(KeyPress::Extended(static_cast<std::uint8_t>(keys[++i])));
    } else {
      queue.Push(KeyPress::Char(c));
    }
  }
}

void GivenKeysConsole::Pump() {
  if (second_source_) second_source_->Pump(typed_);
}

bool GivenKeysConsole::LookForKey() {
  Pump();
  return !typed_.Empty();
}

KeyPress GivenKeysConsole::NextKey() {
  Pump();
  if (!typed_.Empty()) return typed_.Pop();
  // Runs even when a given key is ready, and before that key is taken.
  if (before_wait_) before_wait_();
  if (given_.Empty()) throw std::logic_error("the program waited for a key it was not given");
  return given_.Pop();
}

void GivenKeysConsole::HaltProgram(int code) {
  throw std::logic_error("the program ended with exit code " + std::to_string(code) +
                         " on a console of given keys");
}

}  // namespace cirvel::console
