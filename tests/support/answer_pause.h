// Answers a pause ("Type any key to continue, or Esc to quit ...") of a
// program on a pseudo-terminal.
//
// A pause drops the keys typed ahead of it, and the screen may still show
// an earlier pause's prompt: a key sent when a prompt is seen may reach the
// program before this pause and be dropped. So the key is sent again until
// the program writes what follows the pause; a key a prompt ignores (a
// cursor key) does no harm where a repeat lands after the pause.
#pragma once

#include <string_view>

namespace cirvel::test {

class PtyScreen;

inline constexpr std::string_view Up = "\x1b[A";
inline constexpr std::string_view Down = "\x1b[B";
inline constexpr std::string_view PausePrompt = "Type any key to continue, or Esc to quit ...";

// Waits for the pause, then sends `key` until the program writes `next_text`
// anew; false when it never did.
bool AnswerPause(PtyScreen& screen, std::string_view next_text, std::string_view key = Down);

}  // namespace cirvel::test
