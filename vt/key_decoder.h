// Turns the bytes a terminal sends for typed keys into the console's keys:
// plain characters as they are, and the escape sequences of cursor,
// editing and function keys as extended keys with their PC scan codes. The
// terminal's answers to queries (control sequences and control strings)
// are dropped whole, whatever bytes they hold.
//
// The decoder never looks at a clock. A lone Esc and the start of a sequence
// begin with the same byte; only a pause tells them apart, so while Pending()
// the caller waits a little for more bytes and, when none came, calls
// FlushPendingAfterTimeout(). Once InsideSequence(), the bytes can only come
// from the terminal, which may send an answer in pieces: the caller then
// waits far longer before it gives the sequence up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cirvel::console {
class KeyQueue;
}  // namespace cirvel::console

namespace cirvel::vt {

class KeyDecoder {
 public:
  void Feed(std::uint8_t byte, console::KeyQueue& keys);
  void Feed(std::string_view bytes, console::KeyQueue& keys);
  // True while the bytes fed so far end inside a possible escape sequence.
  bool Pending() const { return state_ != State::Ground; }
  // True when the pending bytes are more than an introducer a key could
  // begin with: a control sequence with bytes after its "ESC [", or a
  // control string with some content.
  bool InsideSequence() const;
  // True when the last byte fed is an Esc that may begin something: a lone
  // Esc, or one inside a string that may be its terminator.
  bool AtEscape() const { return state_ == State::Escape || state_ == State::StringEscape; }
  // No further byte came in time: a lone Esc becomes the Esc key, Esc and
  // a string's introducer become the two keys typed (Alt and a key), and a
  // sequence cut short is dropped whole; an Esc after a string cut short
  // is no terminator but the Esc key.
  void FlushPendingAfterTimeout(console::KeyQueue& keys);
  // How many complete sequences were dropped as no key: answers, late or
  // not, and keys this decoder does not know.
  long SequencesDropped() const { return sequences_dropped_; }
  // Whether "ESC P", "ESC _" and "ESC ]" begin control strings (on by
  // default). A script of keys holds no answers: there they are two keys.
  void TakeControlStrings(bool on) { take_strings_ = on; }
  // While `answers` is set, the bytes of every sequence dropped as no key
  // are appended to it, whole and in order: a query's answer, told from the
  // keys typed around and between its sequences by the decoding itself.
  // Null stops the collecting.
  void CollectAnswers(std::string* answers) {
    answers_ = answers;
    sequence_.clear();
  }

 private:
  enum class State { Ground, Escape, Csi, CsiBracket, Ss3, String, StringEscape };
  void FeedByte(std::uint8_t byte, console::KeyQueue& keys);
  // True when the sequence was a key.
  bool AfterEscape(std::uint8_t byte, console::KeyQueue& keys);
  bool InSs3(std::uint8_t byte, console::KeyQueue& keys);
  bool InCsiBracket(std::uint8_t byte, console::KeyQueue& keys);
  bool InCsi(std::uint8_t byte, console::KeyQueue& keys);
  bool InString(std::uint8_t byte);
  bool InStringEscape(std::uint8_t byte, console::KeyQueue& keys);
  void InGround(std::uint8_t byte, console::KeyQueue& keys);
  bool FinishCsi(std::uint8_t final_byte, console::KeyQueue& keys);
  void StartCsi();
  void DropSequence() {
    state_ = State::Ground;
    ++sequences_dropped_;
  }

  State state_ = State::Ground;
  // The first parameter of the sequence being read, and whether a second
  // one started (a modifier, which changes nothing here).
  int first_parameter_ = 0;
  bool first_parameter_given_ = false;
  bool in_first_parameter_ = true;
  // Private markers such as '?' or '<', intermediates, or bytes that belong
  // in no key sequence: the sequence is not a key.
  bool parameters_odd_ = false;
  std::size_t sequence_length_ = 0;
  // A control string: its introducer ('P', '_' or ']') and whether
  // anything followed it.
  std::uint8_t string_introducer_ = 0;
  bool string_has_content_ = false;
  bool after_carriage_return_ = false;
  bool take_strings_ = true;
  long sequences_dropped_ = 0;
  // Where dropped sequences are collected, and the bytes of the one being read.
  std::string* answers_ = nullptr;
  std::string sequence_;
};

// The length of the complete key sequence that `bytes` begin with; 0 when
// they begin with anything else, such as a terminal's answer to a query, or
// with a sequence not yet complete.
std::size_t KeySequenceLength(std::string_view bytes);

}  // namespace cirvel::vt
