/*
 * Wraps a file's bytes as base64 between an OSC 1337 header and the BEL that ends it.
 */
#include "graphics/encode/iterm2.h"

#include "console/decimal_text.h"
#include "graphics/encode/base64.h"

namespace cirvel::graphics::encode {

void AppendIterm2Image(const std::vector<std::uint8_t>& file, int across, int down,
                       std::string& out) {
  out += "\x1b]1337;File=inline=1;width=";
  console::AppendDecimal(out, across);
  out += ";height=";
  console::AppendDecimal(out, down);
  // Zero lets the image stretch to fill the cells; the size counts the file's bytes before base64.
  out += ";preserveAspectRatio=0;size=";
  console::AppendDecimal(out, static_cast<int>(file.size()));
  out += ':';
  AppendBase64(out, file.data(), file.data() + file.size());
  out += '\a';
}

}  // namespace cirvel::graphics::encode
