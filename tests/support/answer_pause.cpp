#include "tests/support/answer_pause.h"

#include <cstddef>
#include <string>

#include "tests/support/pty_screen.h"

namespace cirvel::test {

bool AnswerPause(PtyScreen& screen, std::string_view next_text, std::string_view key) {
  // On a narrow terminal the prompt wraps onto the next row.
  const auto prompt_shown = [&] {
    std::string text = screen.ScreenText();
    std::erase(text, '\n');
    return text.find(PausePrompt) != std::string::npos;
  };
  if (!screen.WaitUntil(prompt_shown)) return false;
  // Whatever follows the pause is written only after it took a key.
  const std::size_t since = screen.Output().size();
  auto written = [&] { return screen.Output().find(next_text, since) != std::string::npos; };
  // How long to wait before sending the key again decides only how many
  // keys are sent, never what the test sees.
  for (int attempt = 0; attempt < 60; ++attempt) {
    screen.Send(key);
    if (screen.WaitUntil(written, 500)) return true;
  }
  return false;
}

}  // namespace cirvel::test
