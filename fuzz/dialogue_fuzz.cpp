// The bounded-integer prompt with any keys typed at it: whatever is typed,
// it gives a value within its bounds (the default for Enter alone) and
// echoes exactly that value, or goes on asking.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "console/dialogue.h"
#include "tests/support/scripted_console.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  auto low = static_cast<std::int16_t>(data[0] | data[1] << 8);
  auto high = static_cast<std::int16_t>(data[2] | data[3] << 8);
  if (low > high) std::swap(low, high);
  const std::int16_t default_value = low;
  cirvel::test::ScriptedConsole console;
  console.Script(std::string_view(reinterpret_cast<const char*>(data) + 4, size - 4));
  cirvel::console::Dialogue dialogue(console, [] { __builtin_trap(); });
  std::int16_t value;
  try {
    value = dialogue.InputInteger("n", low, high, default_value);
  } catch (const cirvel::test::ScriptExhausted&) {
    return 0;  // still asking when the keys ran out
  }
  if (value < low || value > high) __builtin_trap();
  const std::string echo = "Input = " + std::to_string(value) + "\n\n";
  const std::string& transcript = console.Transcript();
  if (transcript.size() < echo.size() ||
      transcript.compare(transcript.size() - echo.size(), echo.size(), echo) != 0)
    __builtin_trap();
  return 0;
}
