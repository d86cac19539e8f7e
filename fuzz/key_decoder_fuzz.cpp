// The key decoder on arbitrary bytes, read in arbitrary pieces: the pieces
// never change the keys, and every 0 delivered is followed by its scan code.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "key_decoder.h"

namespace {

std::string Drain(cirvel::KeyQueue& keys) {
  std::string out;
  bool expect_scan_code = false;
  while (!keys.Empty()) {
    bool scan = keys.NextIsScanCode();
    if (scan != expect_scan_code) __builtin_trap();
    std::uint8_t c = keys.Pop();
    expect_scan_code = !scan && c == 0;
    out.push_back(static_cast<char>(c));
  }
  if (expect_scan_code) __builtin_trap();
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte chooses where reads end; the rest is what the terminal sent.
  std::uint8_t cut_pattern = data[0];
  std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  if (bytes.size() > 1000) return 0;  // the queue holds at most twice that

  cirvel::KeyDecoder whole;
  cirvel::KeyQueue whole_keys;
  whole.Feed(bytes, whole_keys);
  whole.FlushPendingAfterTimeout(whole_keys);
  if (whole.Pending()) __builtin_trap();

  cirvel::KeyDecoder pieces;
  cirvel::KeyQueue piece_keys;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if ((cut_pattern >> (i % 8)) & 1) {
      pieces.Feed(bytes.substr(start, i + 1 - start), piece_keys);
      start = i + 1;
    }
  }
  pieces.Feed(bytes.substr(start), piece_keys);
  pieces.FlushPendingAfterTimeout(piece_keys);

  std::string a = Drain(whole_keys);
  std::string b = Drain(piece_keys);
  if (a != b) __builtin_trap();
  // No key comes from nothing: at most two characters per byte, and no Esc
  // that the input did not send.
  if (a.size() > 2 * bytes.size()) __builtin_trap();
  std::size_t escs_in = 0, escs_out = 0;
  for (char c : bytes) escs_in += c == '\x1b';
  for (std::size_t i = 0; i < a.size(); ++i)
    escs_out += a[i] == '\x1b' && (i == 0 || a[i - 1] != '\0');
  if (escs_out > escs_in) __builtin_trap();
  return 0;
}
