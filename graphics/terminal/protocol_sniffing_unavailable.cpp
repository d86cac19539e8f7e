// A build without libchafa's terminal database: the environment names no
// pixel protocol, so a terminal shows pictures when its device attributes
// list sixel graphics, or when its pixels are asked for by number.
#include "graphics/terminal/protocol_sniffing.h"

#include "graphics/core/device_kinds.h"

namespace cirvel::graphics::terminal {

void StartChafa() {}

core::PixelProtocol ProtocolFromEnvironment(console::TerminalAccess&) {
  return core::PixelProtocol::None;
}

}  // namespace cirvel::graphics::terminal
