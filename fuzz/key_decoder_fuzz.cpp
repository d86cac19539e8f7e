// The key decoder on arbitrary bytes, read in arbitrary pieces: the pieces
// never change the keys, nor does collecting the answers among them, and
// every extended key is one the console names.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "vt/key_decoder.h"

namespace {

// The explorers act on a key's code alone, character or scan code, so an
// extended key of any other code (Esc's 27 above all) would act unasked.
bool IsNamedExtendedKey(cirvel::console::KeyPress key) {
  using namespace cirvel;
  for (int number = 1; number <= 12; ++number)
    if (key == console::Key::Function(number)) return true;
  for (console::KeyPress named :
       {console::Key::Home, console::Key::Up, console::Key::PgUp, console::Key::Left,
        console::Key::Right, console::Key::End, console::Key::Down, console::Key::PgDn,
        console::Key::Ins, console::Key::Del})
    if (key == named) return true;
  return false;
}

std::vector<cirvel::console::KeyPress> Drain(cirvel::console::KeyQueue& keys) {
  std::vector<cirvel::console::KeyPress> out;
  while (!keys.Empty()) {
    const cirvel::console::KeyPress key = keys.Pop();
    if (key.extended() ? !IsNamedExtendedKey(key) : key.code() == 0) __builtin_trap();
    out.push_back(key);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses where reads end; the rest is what the terminal sent.
  std::uint8_t cut_pattern = data[0];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (bytes.size() > 1000) return 0;  // the queue holds at least twice that

  cirvel::vt::KeyDecoder whole;
  cirvel::console::KeyQueue whole_keys;
  whole.Feed(bytes, whole_keys);
  whole.FlushPendingAfterTimeout(whole_keys);
  if (whole.Pending()) __builtin_trap();

  cirvel::vt::KeyDecoder pieces;
  cirvel::console::KeyQueue piece_keys;
  std::string answers;
  pieces.CollectAnswers(&answers);
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if ((cut_pattern >> (i % 8)) & 1) {
      pieces.Feed(bytes.substr(start, i + 1 - start), piece_keys);
      start = i + 1;
    }
  }
  pieces.Feed(bytes.substr(start), piece_keys);
  pieces.FlushPendingAfterTimeout(piece_keys);
  pieces.CollectAnswers(nullptr);
  // What is collected is whole sequences of what came, never more.
  if (answers.size() > bytes.size() || (!answers.empty() && answers[0] != '\x1b')) __builtin_trap();

  const std::vector<cirvel::console::KeyPress> a = Drain(whole_keys);
  const std::vector<cirvel::console::KeyPress> b = Drain(piece_keys);
  if (a != b) __builtin_trap();
  // No key comes from nothing: at most one key per byte, and no Esc that
  // the input did not send.
  if (a.size() > bytes.size()) __builtin_trap();
  std::size_t escs_in = 0, escs_out = 0;
  for (char c : bytes) escs_in += c == '\x1b';
  for (cirvel::console::KeyPress key : a) escs_out += key == cirvel::console::Key::Esc;
  if (escs_out > escs_in) __builtin_trap();
  return 0;
}
