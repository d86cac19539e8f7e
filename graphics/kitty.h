// kitty's graphics protocol: a PNG file sent in base64 pieces, shown over
// whole cells, and the deletion of the images sent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace cirvel::graph {

// An image of `across` x `down` cells at the cursor.
// kitty takes the base64 text in pieces of at most 4096 characters, each
// but the last marked m=1; only the first carries the image's keys, and
// q=2 keeps the terminal from answering into the key input.
void AppendKittyImage(const std::vector<std::uint8_t>& png_file, int across, int down,
                      std::string& out);

// kitty keeps every image sent until it is deleted.
constexpr std::string_view KittyDeleteImages = "\x1b_Ga=d,d=A\x1b\\";

}  // namespace cirvel::graph
