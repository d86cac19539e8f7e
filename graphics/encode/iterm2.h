// iTerm2's inline images: a whole PNG file in one escape sequence.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cirvel::graphics::encode {

// An image of `across` x `down` cells at the cursor.
// iTerm2 takes the whole file in one sequence, its size in cells.
void AppendIterm2Image(const std::vector<std::uint8_t>& png_file, int across, int down,
                       std::string& out);

}  // namespace cirvel::graphics::encode
