// ParseInteger on arbitrary text, checked against a slower reading of the
// same syntax through the C library's wide conversions.
#include <cstdint>
#include <cctype>
#include <cstdlib>
#include <string>

#include "console/parse_integer.h"

namespace {

// The value the prompt syntax gives, or false when the text breaks it.
bool ReferenceValue(const std::string& text, std::int32_t& value) {
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) return false;
  bool negative = false;
  if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
  bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  std::string digits = text.substr(i);
  if (digits.empty()) return false;
  for (char c : digits) {
    bool ok = hex ? std::isxdigit(static_cast<unsigned char>(c)) != 0 : (c >= '0' && c <= '9');
    if (!ok) return false;
  }
  std::size_t significant = digits.find_first_not_of('0');
  if (significant == std::string::npos) {
    value = 0;
    return true;
  }
  std::string core = digits.substr(significant);
  if (core.size() > (hex ? 8u : 10u)) return false;
  unsigned long long magnitude = std::strtoull(core.c_str(), nullptr, hex ? 16 : 10);
  if (!hex && magnitude > 2147483647ull) return false;
  std::uint32_t bits = static_cast<std::uint32_t>(magnitude);
  if (negative) bits = 0u - bits;
  value = static_cast<std::int32_t>(bits);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  cirvel::console::ParsedInteger parsed = cirvel::console::ParseInteger(text);
  if (parsed.bad < 0 || static_cast<std::size_t>(parsed.bad) > size + 1) __builtin_trap();
  std::int32_t expected = 0;
  bool valid = ReferenceValue(text, expected);
  if (valid != (parsed.bad == 0)) __builtin_trap();
  if (valid && parsed.value != expected) __builtin_trap();
  // Everything before the bad character is a valid beginning: cut there,
  // the text is valid or ends too early, never bad sooner.
  if (parsed.bad > 0) {
    cirvel::console::ParsedInteger cut =
        cirvel::console::ParseInteger(text.substr(0, static_cast<std::size_t>(parsed.bad - 1)));
    if (cut.bad != 0 && cut.bad < parsed.bad) __builtin_trap();
  }
  return 0;
}
