#include "graphics/detection.h"

#include <memory>
#include <string>
#include <string_view>

#include "console/graphics_hooks.h"
#include "console/terminal_conventions.h"
#include "graphics/core/palette.h"
#include "graphics/terminal/answers.h"
#include "graphics/terminal/characters.h"
#include "graphics/terminal/modes.h"
#include "graphics/terminal/pixels.h"
#include "graphics/terminal/protocol_sniffing.h"
#include "graphics/window/device.h"
#include "graphics/window/display.h"
#include "graphics/window/modes.h"

namespace cirvel::graphics {

namespace {

SymbolKind SymbolsFor(bool utf8, bool linux_console) {
  if (!utf8) return SymbolKind::Ascii;
  return linux_console ? SymbolKind::HalfBlocks : SymbolKind::Braille;
}

}  // namespace

Decision Detect(const Situation& situation) {
  Decision decision;
  if (situation.display) {
    decision.device = WindowDevice;
    decision.mode = LargestFittingWindowMode(situation.display_width, situation.display_height);
    return decision;
  }
  if (!situation.terminal) return decision;
  decision.protocol = situation.known_protocol;
  if (decision.protocol == PixelProtocol::None && situation.answers_sixel)
    decision.protocol = PixelProtocol::Sixel;
  if (decision.protocol != PixelProtocol::None) {
    decision.device = TerminalPixelDevice;
    return decision;
  }
  decision.device = TerminalCharacterDevice;
  decision.symbols = SymbolsFor(situation.utf8, situation.linux_console);
  decision.colours = situation.colours;
  return decision;
}

std::int16_t LargestFittingWindowMode(int display_width, int display_height) {
  std::int16_t best = 1;
  for (std::int16_t mode = 1; mode <= 3; ++mode) {
    DeviceInfo info;
    WindowModeInfo(mode, info);
    if (info.width <= display_width && info.height <= display_height) best = mode;
  }
  return best;
}

namespace {

// Primary device attributes: every terminal answers, so even a long wait
// costs nothing where the answer comes at once, and a slow line that
// brings it in pieces still gets its sixel picture.
bool TerminalAnswersSixel(TerminalAccess& terminal) {
  std::string answer = terminal.Query(
      "\x1b[c", [](std::string_view bytes) { return EndsSequence(bytes, "\x1b[?", 'c'); }, 1000);
  return AttributesListSixel(answer);
}

std::unique_ptr<Device> OpenByDecision(GraphicsHooks& console, const Decision& decision) {
  TerminalAccess* terminal = console.Terminal();
  switch (decision.device) {
    case WindowDevice: return OpenWindowDevice(decision.mode);
    case TerminalPixelDevice:
      if (!terminal) return nullptr;
      return OpenTerminalPixelDevice(*terminal, decision.mode, decision.protocol);
    case TerminalCharacterDevice:
      if (!terminal) return nullptr;
      return OpenTerminalCharacterDevice(*terminal, decision.mode, decision.symbols,
                                         decision.colours);
    default: return nullptr;
  }
}

// What the terminal offers; the display was probed before.
void SurveyTerminal(GraphicsHooks& console, Situation& situation) {
  TerminalAccess* terminal = console.Terminal();
  if (!terminal) return;
  situation.terminal = true;
  situation.linux_console = IsLinuxConsole(*terminal);
  const TerminalConventions conventions = terminal->Conventions();
  situation.utf8 = conventions.utf8;
  situation.colours = conventions.colours;
  situation.known_protocol = ProtocolFromEnvironment(*terminal);
  if (situation.known_protocol == PixelProtocol::None)
    situation.answers_sixel = TerminalAnswersSixel(*terminal);
}

// Detection opens the first device the situation offers; a window that
// cannot be made after all leaves the terminal's devices.
std::unique_ptr<Device> OpenDetected(GraphicsHooks& console) {
  Situation situation;
  situation.display = ProbeDisplay(situation.display_width, situation.display_height);
  if (!situation.display) SurveyTerminal(console, situation);
  Decision decision = Detect(situation);
  if (decision.device < 0) return nullptr;
  std::unique_ptr<Device> opened = OpenByDecision(console, decision);
  if (opened || decision.device != WindowDevice) return opened;
  situation.display = false;
  SurveyTerminal(console, situation);
  decision = Detect(situation);
  if (decision.device < 0) return nullptr;
  return OpenByDecision(console, decision);
}

bool ModeExists(std::int16_t device, std::int16_t mode) {
  DeviceInfo info;
  PaletteType palette;
  switch (device) {
    case WindowDevice: return WindowModeInfo(mode, info);
    case TerminalPixelDevice: return TerminalPaletteOfMode(mode, palette);
    case TerminalCharacterDevice: return mode >= 0 && mode <= 4;
    default: return false;
  }
}

}  // namespace

DeviceOpener RealDevices(GraphicsHooks& console) {
  return [&console](std::int16_t& device, std::int16_t& mode) -> std::unique_ptr<Device> {
    if (device == 0) {
      std::unique_ptr<Device> detected = OpenDetected(console);
      if (!detected) {
        device = NotDetected;
        return nullptr;
      }
      device = detected->Info().device;
      mode = detected->Info().mode;
      return detected;
    }
    if (device < WindowDevice || device > TerminalCharacterDevice) {
      device = InvalidDevice;
      return nullptr;
    }
    if (!ModeExists(device, mode)) {
      device = InvalidMode;
      return nullptr;
    }
    Decision decision;
    decision.device = device;
    decision.mode = mode;
    TerminalAccess* terminal = console.Terminal();
    if (device == TerminalPixelDevice && terminal) {
      // Asked for by number: the user knows the terminal shows images.
      decision.protocol = ProtocolFromEnvironment(*terminal);
      if (decision.protocol == PixelProtocol::None) decision.protocol = PixelProtocol::Sixel;
    }
    if (device == TerminalCharacterDevice && terminal) {
      const TerminalConventions conventions = terminal->Conventions();
      decision.symbols = SymbolsFor(conventions.utf8, IsLinuxConsole(*terminal));
      decision.colours = conventions.colours;
    }
    std::unique_ptr<Device> opened = OpenByDecision(console, decision);
    if (!opened) {
      device = NotDetected;
      return nullptr;
    }
    device = opened->Info().device;
    mode = opened->Info().mode;
    return opened;
  };
}

}  // namespace cirvel::graphics
