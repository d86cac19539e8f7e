// Telling a terminal's answer to a query from the keys typed before it.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace cirvel {

// Where the terminal's answer begins in what arrived after a query, or npos
// while it is not complete. Keys typed before the answer come first: plain
// bytes and whole key sequences. Of the starts `complete` accepts, the last
// one after keys only is the answer, so that an arrow typed just before it
// stays a key, yet an answer made of several sequences is taken whole.
std::size_t AnswerStart(std::string_view gathered,
                        const std::function<bool(std::string_view)>& complete);

}  // namespace cirvel
