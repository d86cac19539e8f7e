#include "vt/key_decoder.h"

#include <optional>

#include "console/console.h"

namespace cirvel::vt {

namespace {

constexpr std::uint8_t EscByte = 0x1b;
constexpr std::uint8_t BellByte = 0x07;
// CAN and SUB cancel a sequence in the middle, as on every terminal.
constexpr std::uint8_t CancelByte = 0x18;
constexpr std::uint8_t SubstituteByte = 0x1a;
// Longer sequences are not keys; they are swallowed up to their final byte.
constexpr std::size_t MaxSequenceLength = 32;

// ESC O x and ESC [ x, where x is a letter: cursor keys, Home, End and F1-F4.
std::optional<console::KeyPress> KeyOfLetter(std::uint8_t letter) {
  switch (letter) {
    case 'A':
    case 'a': return console::Key::Up;  // rxvt sends a..d for Ctrl+arrows
    case 'B':
    case 'b': return console::Key::Down;
    case 'C':
    case 'c': return console::Key::Right;
    case 'D':
    case 'd': return console::Key::Left;
    case 'H': return console::Key::Home;
    case 'F': return console::Key::End;
    case 'P': return console::Key::Function(1);
    case 'Q': return console::Key::Function(2);
    case 'R': return console::Key::Function(3);
    case 'S': return console::Key::Function(4);
    default: return std::nullopt;
  }
}

// ESC [ n ~ (and rxvt's ^ $ @ for Ctrl, Shift and both): the VT220 key numbers.
std::optional<console::KeyPress> KeyOfVtNumber(int number) {
  switch (number) {
    case 1:
    case 7: return console::Key::Home;  // 7 and 8 are rxvt's Home and End
    case 2: return console::Key::Ins;
    case 3: return console::Key::Del;
    case 4:
    case 8: return console::Key::End;
    case 5: return console::Key::PgUp;
    case 6: return console::Key::PgDn;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return console::Key::Function(1 + (number - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return console::Key::Function(6 + (number - 17));
    case 23: return console::Key::F11;
    case 24: return console::Key::F12;
    default: return std::nullopt;
  }
}

bool IsParameterByte(std::uint8_t b) { return b >= 0x30 && b <= 0x3f; }
bool IsIntermediateByte(std::uint8_t b) { return b >= 0x20 && b <= 0x2f; }
bool IsFinalByte(std::uint8_t b) { return b >= 0x40 && b <= 0x7e; }
// DCS, APC and OSC: the strings terminals answer with (XTGETTCAP and
// DECRQSS, kitty's graphics replies, colour reports).
bool IsStringIntroducer(std::uint8_t b) { return b == 'P' || b == '_' || b == ']'; }

// True when a key was pushed.
bool PushKey(std::optional<console::KeyPress> key, console::KeyQueue& keys) {
  if (!key) return false;
  keys.Push(*key);
  return true;
}

}  // namespace

void KeyDecoder::Feed(std::string_view bytes, console::KeyQueue& keys) {
  for (char c : bytes) Feed(static_cast<std::uint8_t>(c), keys);
}

void KeyDecoder::StartCsi() {
  state_ = State::Csi;
  first_parameter_ = 0;
  first_parameter_given_ = false;
  in_first_parameter_ = true;
  parameters_odd_ = false;
  sequence_length_ = 2;
}

bool KeyDecoder::InsideSequence() const {
  switch (state_) {
    case State::Csi: return sequence_length_ > 2;
    case State::String:
    case State::StringEscape: return string_has_content_;
    default: return false;
  }
}

// Each state's reading of one byte: true when the byte is used up, false
// when it ends the sequence and is read again as an ordinary byte.
bool KeyDecoder::AfterEscape(std::uint8_t byte, console::KeyQueue& keys) {
  if (byte == '[') {
    StartCsi();
    return true;
  }
  if (byte == 'O') {
    state_ = State::Ss3;
    return true;
  }
  if (take_strings_ && IsStringIntroducer(byte)) {
    state_ = State::String;
    string_introducer_ = byte;
    string_has_content_ = false;
    return true;
  }
  // Esc and then an ordinary key (Alt+key, or Esc typed quickly before it).
  state_ = State::Ground;
  keys.Push(console::Key::Esc);
  return false;
}

bool KeyDecoder::InSs3(std::uint8_t byte, console::KeyQueue& keys) {
  state_ = State::Ground;
  if (!PushKey(KeyOfLetter(byte), keys)) ++sequences_dropped_;
  return true;
}

bool KeyDecoder::InCsiBracket(std::uint8_t byte, console::KeyQueue& keys) {
  // The Linux console's F1-F5.
  state_ = State::Ground;
  if (byte >= 'A' && byte <= 'E')
    keys.Push(console::Key::Function(1 + (byte - 'A')));
  else
    ++sequences_dropped_;
  return true;
}

bool KeyDecoder::InCsi(std::uint8_t byte, console::KeyQueue& keys) {
  ++sequence_length_;
  if (byte == '[' && sequence_length_ == 3) {
    state_ = State::CsiBracket;
    return true;
  }
  if (IsParameterByte(byte)) {
    if (byte >= '0' && byte <= '9') {
      if (in_first_parameter_ && first_parameter_ < 1000) {
        first_parameter_ = first_parameter_ * 10 + (byte - '0');
        first_parameter_given_ = true;
      }
    } else if (byte == ';' || byte == ':') {
      in_first_parameter_ = false;
    } else {
      parameters_odd_ = true;
    }
    return true;
  }
  // rxvt ends Shift+key with '$', which is otherwise an intermediate byte.
  const bool rxvt_shift = byte == '$' && !parameters_odd_ && first_parameter_given_;
  if (IsIntermediateByte(byte) && !rxvt_shift) {
    parameters_odd_ = true;
    return true;
  }
  if (IsFinalByte(byte) || rxvt_shift) {
    state_ = State::Ground;
    if (sequence_length_ > MaxSequenceLength || !FinishCsi(byte, keys)) ++sequences_dropped_;
    return true;
  }
  if (byte == EscByte) {
    // A sequence cut short; the Esc begins the next one.
    state_ = State::Ground;
    return false;
  }
  if (byte == CancelByte || byte == SubstituteByte) {
    state_ = State::Ground;
    return true;
  }
  // A control byte or a byte above 0x7e belongs in no key: the sequence
  // is malformed, an answer garbled on its way, and is swallowed up to
  // its final byte with everything it holds.
  parameters_odd_ = true;
  return true;
}

bool KeyDecoder::InString(std::uint8_t byte) {
  if (byte == EscByte) {
    state_ = State::StringEscape;
    return true;
  }
  // BEL ends an OSC string on every terminal that answers with one.
  if (byte == BellByte) {
    DropSequence();
    return true;
  }
  if (byte == CancelByte || byte == SubstituteByte) {
    state_ = State::Ground;
    return true;
  }
  string_has_content_ = true;
  return true;
}

bool KeyDecoder::InStringEscape(std::uint8_t byte, console::KeyQueue& keys) {
  DropSequence();
  if (byte == '\\') return true;  // ST, the string's end
  // Any other Esc ends the string and begins a sequence of its own.
  state_ = State::Escape;
  FeedByte(byte, keys);
  return true;
}

void KeyDecoder::InGround(std::uint8_t byte, console::KeyQueue& keys) {
  bool was_after_carriage_return = after_carriage_return_;
  after_carriage_return_ = false;
  switch (byte) {
    case EscByte: state_ = State::Escape; return;
    case '\r':
      after_carriage_return_ = true;
      keys.Push(console::Key::Enter);
      return;
    case '\n':
      // Files written on DOS end their lines with CR LF: one Enter.
      if (!was_after_carriage_return) keys.Push(console::Key::Enter);
      return;
    case 0x7f: keys.Push(console::Key::Backspace); return;
    case 0:
      // Ctrl+Space's NUL byte types nothing and ends no pause: it is no key.
      return;
    default: keys.Push(console::KeyPress::Char(byte)); return;
  }
}

void KeyDecoder::Feed(std::uint8_t byte, console::KeyQueue& keys) {
  if (answers_ == nullptr) {
    FeedByte(byte, keys);
    return;
  }
  const long dropped = sequences_dropped_;
  const State before = state_;
  sequence_.push_back(static_cast<char>(byte));
  FeedByte(byte, keys);
  if (sequences_dropped_ != dropped) {
    // A string ended by an Esc that begins something of its own leaves that
    // Esc and this byte out.
    const bool ended_by_escape = before == State::StringEscape && byte != '\\';
    if (ended_by_escape) sequence_.resize(sequence_.size() - 2);
    answers_->append(sequence_);
    sequence_.clear();
    if (ended_by_escape && state_ != State::Ground) {
      sequence_.push_back('\x1b');
      sequence_.push_back(static_cast<char>(byte));
    }
    return;
  }
  // An Esc begins a sequence, also one that cuts the last one short.
  if (byte == EscByte && state_ == State::Escape) sequence_.assign(1, '\x1b');
  if (state_ == State::Ground) sequence_.clear();
}

void KeyDecoder::FeedByte(std::uint8_t byte, console::KeyQueue& keys) {
  bool used = false;
  switch (state_) {
    case State::Ground: break;
    case State::Escape: used = AfterEscape(byte, keys); break;
    case State::Ss3: used = InSs3(byte, keys); break;
    case State::CsiBracket: used = InCsiBracket(byte, keys); break;
    case State::Csi: used = InCsi(byte, keys); break;
    case State::String: used = InString(byte); break;
    case State::StringEscape: used = InStringEscape(byte, keys); break;
  }
  if (!used) InGround(byte, keys);
}

bool KeyDecoder::FinishCsi(std::uint8_t final_byte, console::KeyQueue& keys) {
  if (parameters_odd_) return false;  // private sequences, such as terminal reports
  switch (final_byte) {
    case '~':
    case '^':
    case '$':
    case '@': return first_parameter_given_ && PushKey(KeyOfVtNumber(first_parameter_), keys);
    case 'R':
      // A cursor position report answers ESC [ 6 n with ESC [ row ; col R;
      // only row 1 could also be F3 with a modifier.
      if (first_parameter_given_ && first_parameter_ != 1) return false;
      return PushKey(KeyOfLetter(final_byte), keys);
    case 'a':
    case 'b':
    case 'c':
    case 'd': return false;  // lower case after CSI is not a key (ESC [ c is an attribute report)
    default: return PushKey(KeyOfLetter(final_byte), keys);
  }
}

void KeyDecoder::FlushPendingAfterTimeout(console::KeyQueue& keys) {
  switch (state_) {
    case State::Escape: keys.Push(console::Key::Esc); break;
    case State::String:
    case State::StringEscape:
      // Alt and the introducer's key, typed; a string with content was cut
      // short and goes whole.
      if (!string_has_content_) {
        keys.Push(console::Key::Esc);
        keys.Push(console::KeyPress::Char(string_introducer_));
      }
      if (state_ == State::StringEscape) keys.Push(console::Key::Esc);
      break;
    default: break;
  }
  state_ = State::Ground;
  after_carriage_return_ = false;
}

std::size_t KeySequenceLength(std::string_view bytes) {
  if (bytes.empty() || bytes[0] != EscByte) return 0;
  KeyDecoder decoder;
  console::KeyQueue keys;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    decoder.Feed(static_cast<std::uint8_t>(bytes[i]), keys);
    if (!decoder.Pending()) return !keys.Empty() && keys.Pop().extended() ? i + 1 : 0;
  }
  return 0;
}

}  // namespace cirvel::vt
