// The text console every program writes to and reads keys from.
//
// A key is one value: a character, or an extended key (arrows, function
// keys) named by its PC scan code. Backends decode whatever their device
// sends into keys and queue them in a KeyQueue; the line editor, number
// formatting and the cursor bookkeeping are written once, here and in
// console.cpp.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cirvel::console {

class KeyPress {
 public:
  constexpr KeyPress() = default;
  static constexpr KeyPress Char(std::uint8_t c) { return {c, false}; }
  static constexpr KeyPress Extended(std::uint8_t scan_code) { return {scan_code, true}; }

  // The character, or the extended key's scan code.
  constexpr std::uint8_t code() const { return code_; }
  constexpr bool extended() const { return extended_; }

  friend constexpr bool operator==(KeyPress, KeyPress) = default;

 private:
  constexpr KeyPress(std::uint8_t code, bool extended) : code_(code), extended_(extended) {}
  std::uint8_t code_ = 0;
  bool extended_ = false;
};

namespace Key {
constexpr KeyPress Backspace = KeyPress::Char(8);
constexpr KeyPress Tab = KeyPress::Char(9);
constexpr KeyPress Enter = KeyPress::Char(13);
constexpr KeyPress Esc = KeyPress::Char(27);
constexpr KeyPress F1 = KeyPress::Extended(59);
constexpr KeyPress F10 = KeyPress::Extended(68);
constexpr KeyPress Home = KeyPress::Extended(71);
constexpr KeyPress Up = KeyPress::Extended(72);
constexpr KeyPress PgUp = KeyPress::Extended(73);
constexpr KeyPress Left = KeyPress::Extended(75);
constexpr KeyPress Right = KeyPress::Extended(77);
constexpr KeyPress End = KeyPress::Extended(79);
constexpr KeyPress Down = KeyPress::Extended(80);
constexpr KeyPress PgDn = KeyPress::Extended(81);
constexpr KeyPress Ins = KeyPress::Extended(82);
constexpr KeyPress Del = KeyPress::Extended(83);
constexpr KeyPress F11 = KeyPress::Extended(133);
constexpr KeyPress F12 = KeyPress::Extended(134);
// F1..F12; F1..F10 have consecutive scan codes, F11 and F12 do not.
constexpr KeyPress Function(int number) {
  if (number == 11) return F11;
  if (number == 12) return F12;
  return KeyPress::Extended(static_cast<std::uint8_t>(F1.code() + number - 1));
}
}  // namespace Key

// Keys waiting to be read. Fixed capacity: keys beyond it are dropped,
// never stored.
class KeyQueue {
 public:
  static constexpr std::size_t Capacity = 4096;

  bool Empty() const { return count_ == 0; }
  std::size_t Size() const { return count_; }
  void Push(KeyPress key);
  // Requires !Empty().
  KeyPress Pop();
  void Clear() { head_ = count_ = 0; }

 private:
  KeyPress keys_[Capacity] = {};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
};

class Console {
 public:
  virtual ~Console() = default;

  // Background 0..7, foreground 0..15 (PC colour numbers).
  virtual void SetBackground(int colour) = 0;
  virtual void SetForeground(int colour) = 0;
  // Fills the screen with the background colour; cursor to column 1, row 1.
  virtual void ClearScreen() = 0;

  // True while a key is waiting. Consumes nothing. Cheap: long loops call
  // it once a step, so while the console's quiet flag is up (nothing can
  // have arrived) the answer is one load, without a call; the same while
  // the console has said it need not look for some more calls.
  bool KeyWaiting() {
    if (quiet_->load(std::memory_order_relaxed)) return false;
    if (looks_to_skip_ > 0) {
      --looks_to_skip_;
      return false;
    }
    return LookForKey();
  }
  // Of the next `calls` calls of KeyWaiting, how many would answer false
  // without a look, taken as made: all while the quiet flag is up, else
  // those the console has said it need not make. A loop that polls once a
  // step passes them at once.
  int PassQuietCalls(int calls) {
    if (quiet_->load(std::memory_order_relaxed)) return calls;
    const int passed = calls < looks_to_skip_ ? calls : looks_to_skip_;
    looks_to_skip_ -= passed;
    return passed;
  }
  // The flag KeyWaiting trusts: a console that wraps another can trust the
  // other's.
  const std::atomic<bool>* QuietFlag() const { return quiet_; }
  // Waits for a key and returns it without echo.
  virtual KeyPress NextKey() = 0;

  // 1-based.
  virtual void MoveCursor(int column, int row) = 0;
  virtual int CursorRow() = 0;

  virtual void WriteText(std::string_view text) = 0;
  // Printable ASCII, then the cursor back to the start of its line: a line
  // rewritten in place, as WriteText then MoveCursor(1, CursorRow()) write
  // it. A console may take the text's kind on trust.
  virtual void WriteAndReturn(std::string_view printable) {
    WriteText(printable);
    MoveCursor(1, CursorRow());
  }
  void WriteChar(char c) { WriteText(std::string_view(&c, 1)); }
  // Shortest decimal form, "-" before negatives.
  void WriteNumber(long value);
  // Fixed-point with `decimals` digits after the point, right-aligned in a
  // field of at least `width` characters.
  void WriteReal(double value, int width, int decimals);
  virtual void EndLine() = 0;

  // Reads one line with echo: characters 32..126 are kept, up to 126 of
  // them; Backspace deletes the last one; Esc erases the whole line; Enter
  // ends it. Extended keys are ignored.
  std::string ReadLine();

  // Gets written text onto the screen now.
  virtual void Flush() = 0;
  // Flushes output, gives the terminal back and ends the process.
  [[noreturn]] virtual void HaltProgram(int code) = 0;

 protected:
  // KeyWaiting's answer whenever the quiet flag is down.
  virtual bool LookForKey() = 0;
  // Up only while no key can be waiting: then KeyWaiting answers false
  // without LookForKey. By default a flag that is never up, so that
  // LookForKey answers every time.
  void TrustQuietFlag(const std::atomic<bool>* quiet) { quiet_ = quiet; }
  // For a console with no flag that another thread keeps: KeyWaiting
  // answers false without LookForKey for the next `calls` calls.
  void SkipLooks(int calls) { looks_to_skip_ = calls; }

  // Erases the last echoed character of a line being typed.
  virtual void EraseLastChar() = 0;

 private:
  static inline const std::atomic<bool> NeverQuiet{false};
  const std::atomic<bool>* quiet_ = &NeverQuiet;
  int looks_to_skip_ = 0;
};

}  // namespace cirvel::console
