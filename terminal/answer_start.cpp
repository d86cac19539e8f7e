/*
 * Scans the gathered bytes from the front, offering `complete` the rest from each escape that
 * starts a key.
 */
#include "answer_start.h"

#include "key_decoder.h"

namespace cirvel {

std::size_t AnswerStart(std::string_view gathered,
                        const std::function<bool(std::string_view)>& complete) {
  std::size_t answer = std::string_view::npos;
  std::size_t at = 0;
  while (at < gathered.size()) {
    if (gathered[at] != '\x1b') {
      ++at;
      continue;
    }
    if (complete(gathered.substr(at))) answer = at;
    std::size_t key = KeySequenceLength(gathered.substr(at));
    // Without a length there is no next start to try; one already accepted still stands.
    if (key == 0) break;
    at += key;
  }
  return answer;
}

}  // namespace cirvel
