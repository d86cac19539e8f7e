// The text console every program writes to and reads keys from.
//
// Keys are 8-bit characters. An extended key (arrows, function keys) is the
// character 0 followed by its scan code, the way a PC keyboard delivers it.
// Backends decode whatever their device sends into that convention and queue
// the characters in a KeyQueue; the line editor, number formatting and the
// cursor bookkeeping are written once, here and in console.cpp.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cirvel {

namespace Key {
constexpr std::uint8_t Extended = 0;
constexpr std::uint8_t Backspace = 8;
constexpr std::uint8_t Enter = 13;
constexpr std::uint8_t Esc = 27;
// Scan codes, each delivered after a 0.
constexpr std::uint8_t F1 = 59;  // F1..F10 are 59..68
constexpr std::uint8_t F10 = 68;
constexpr std::uint8_t Home = 71;
constexpr std::uint8_t Up = 72;
constexpr std::uint8_t PgUp = 73;
constexpr std::uint8_t Left = 75;
constexpr std::uint8_t Right = 77;
constexpr std::uint8_t End = 79;
constexpr std::uint8_t Down = 80;
constexpr std::uint8_t PgDn = 81;
constexpr std::uint8_t Ins = 82;
constexpr std::uint8_t Del = 83;
constexpr std::uint8_t F11 = 133;
constexpr std::uint8_t F12 = 134;
}  // namespace Key

// Key characters waiting to be read, each marked when it is the scan code of
// an extended key, so that a line editor can drop a scan code whose 0 was
// read elsewhere. Fixed capacity: keys beyond it are dropped, never stored.
class KeyQueue {
 public:
  static constexpr std::size_t Capacity = 4096;

  bool Empty() const { return count_ == 0; }
  std::size_t Size() const { return count_; }
  // A plain character.
  void PushChar(std::uint8_t c);
  // 0 and then the scan code.
  void PushExtended(std::uint8_t scan_code);
  // Requires !Empty().
  std::uint8_t Pop();
  // True when the next character is the scan code of an extended key.
  bool NextIsScanCode() const;
  // True when the next two characters are an extended key: 0 and its scan code.
  bool NextIsExtended() const;
  void Clear() { head_ = count_ = 0; }

 private:
  void Push(std::uint8_t c, bool scan);
  std::uint8_t chars_[Capacity] = {};
  bool scan_[Capacity] = {};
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

  // True while a key character is waiting, including the scan code of an
  // extended key whose 0 was already read. Consumes nothing. Cheap: long
  // loops call it once a step, so while the console's quiet flag is up
  // (nothing can have arrived) the answer is one load, without a call.
  bool KeyWaiting() {
    if (quiet_->load(std::memory_order_relaxed)) return false;
    return LookForKey();
  }
  // The flag KeyWaiting trusts: a console that wraps another can trust the
  // other's.
  const std::atomic<bool>* QuietFlag() const { return quiet_; }
  // Waits for a key character and returns it without echo.
  virtual std::uint8_t NextKey() = 0;

  // 1-based.
  virtual void MoveCursor(int column, int row) = 0;
  virtual int CursorRow() = 0;

  virtual void WriteText(std::string_view text) = 0;
  void WriteChar(char c) { WriteText(std::string_view(&c, 1)); }
  // Shortest decimal form, "-" before negatives.
  void WriteNumber(long value);
  // Fixed-point with `decimals` digits after the point, right-aligned in a
  // field of at least `width` characters.
  void WriteReal(double value, int width, int decimals);
  virtual void EndLine() = 0;

  // Reads one line with echo: characters 32..126 are kept, up to 126 of
  // them; Backspace deletes the last one; Esc erases the whole line; Enter
  // ends it. Extended keys, and a scan code left over from an extended key
  // whose 0 was read elsewhere, are ignored whole.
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

  // True when the next character NextKey would return is the scan code of an
  // extended key whose 0 was already delivered.
  virtual bool ScanCodePending() = 0;
  // Erases the last echoed character of a line being typed.
  virtual void EraseLastChar() = 0;

 private:
  static inline const std::atomic<bool> NeverQuiet{false};
  const std::atomic<bool>* quiet_ = &NeverQuiet;
};

}  // namespace cirvel
