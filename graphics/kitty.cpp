/*
 * Cuts a PNG file into pieces and wraps each, as base64, in its own escape sequence.
 */
#include "kitty.h"

#include "ansi.h"
#include "base64.h"

namespace cirvel::graph {

void AppendKittyImage(const std::vector<std::uint8_t>& file, int across, int down,
                      std::string& out) {
  // 3072 bytes give 4096 characters; as a multiple of three, a full piece needs no padding.
  constexpr std::size_t Piece = 4096 / 4 * 3;
  const std::uint8_t* data = file.data();
  const std::uint8_t* end = data + file.size();
  out += "\x1b_Ga=T,f=100,c=";
  ansi::AppendDecimal(out, across);
  out += ",r=";
  ansi::AppendDecimal(out, down);
  out += ",q=2,";
  // An empty file still gets one sequence, marked m=0.
  do {
    const std::uint8_t* piece_end = static_cast<std::size_t>(end - data) > Piece ? data + Piece : end;
    out += piece_end == end ? "m=0;" : "m=1;";
    AppendBase64(out, data, piece_end);
    out += "\x1b\\";
    data = piece_end;
    if (data != end) out += "\x1b_G";
  } while (data != end);
}

}  // namespace cirvel::graph
