// Turns the bytes a terminal sends for typed keys into the console's key
// characters: plain characters as they are, and the escape sequences of
// cursor, editing and function keys as 0 followed by a PC scan code.
//
// The decoder never looks at a clock. A lone Esc and the start of a sequence
// begin with the same byte; only a pause tells them apart, so while Pending()
// the caller waits a little for more bytes and, when none came, calls
// FlushPendingAfterTimeout().
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console.h"

namespace cirvel {

class KeyDecoder {
 public:
  void Feed(std::uint8_t byte, KeyQueue& keys);
  void Feed(std::string_view bytes, KeyQueue& keys);
  // True while the bytes fed so far end inside a possible escape sequence.
  bool Pending() const { return state_ != State::Ground; }
  // No further byte came in time: a lone Esc becomes the Esc key, and a
  // sequence cut short is dropped whole.
  void FlushPendingAfterTimeout(KeyQueue& keys);

 private:
  enum class State { Ground, Escape, Csi, CsiBracket, Ss3 };
  void FinishCsi(std::uint8_t final_byte, KeyQueue& keys);

  State state_ = State::Ground;
  // The first parameter of the sequence being read, and whether a second
  // one started (a modifier, which changes nothing here).
  int first_parameter_ = 0;
  bool first_parameter_given_ = false;
  bool in_first_parameter_ = true;
  bool parameters_odd_ = false;  // private markers such as '?' or '<'
  std::size_t sequence_length_ = 0;
  bool after_carriage_return_ = false;
};

// The length of the complete key sequence that `bytes` begin with; 0 when
// they begin with anything else, such as a terminal's answer to a query, or
// with a sequence not yet complete.
std::size_t KeySequenceLength(std::string_view bytes);

}  // namespace cirvel
