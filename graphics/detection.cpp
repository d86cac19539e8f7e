/*
 * Picks the graphics device a program draws on and opens it. The opener returned by RealDevices
 * takes one of two paths: device 0 surveys the surroundings, condenses them into a Situation, and
 * lets Detect turn that into a Decision; an explicit number is checked and made into a Decision
 * directly. Both paths end in OpenByDecision, which alone creates devices. Detect does no input or
 * output of its own, so the probing has to be finished before it is called. The caller's device
 * and mode variables carry the result back, an error code included.
 */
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

// The encoding is tested first: a Linux console without UTF-8 gets Ascii, not HalfBlocks.
core::SymbolKind SymbolsFor(bool utf8, bool linux_console) {
  if (!utf8) return core::SymbolKind::Ascii;
  return linux_console ? core::SymbolKind::HalfBlocks : core::SymbolKind::Braille;
}

}  // namespace

// The order of the tests is the order of preference: window, terminal pixels, terminal characters.
// With neither display nor terminal the Decision goes back as constructed, and OpenDetected takes
// a negative device in it to mean nothing was found.
Decision Detect(const Situation& situation) {
  Decision decision;
  if (situation.display) {
    decision.device = core::WindowDevice;
    decision.mode = LargestFittingWindowMode(situation.display_width, situation.display_height);
    return decision;
  }
  if (!situation.terminal) return decision;
  decision.protocol = situation.known_protocol;
  // A protocol already known wins over the sixel answer, which only fills the gap.
  if (decision.protocol == core::PixelProtocol::None && situation.answers_sixel)
    decision.protocol = core::PixelProtocol::Sixel;
  if (decision.protocol != core::PixelProtocol::None) {
    decision.device = core::TerminalPixelDevice;
    return decision;
  }
  decision.device = core::TerminalCharacterDevice;
  decision.symbols = SymbolsFor(situation.utf8, situation.linux_console);
  decision.colours = situation.colours;
  return decision;
}

// The last mode that fits wins, so the result is the largest only as long as sizes grow with the
// mode number. If modes 1 and 2 fit and 3 does not, the result is 2; if none fits, it is still 1.
std::int16_t LargestFittingWindowMode(int display_width, int display_height) {
  std::int16_t best = 1;
  for (std::int16_t mode = 1; mode <= 3; ++mode) {
    core::DeviceInfo info;
    window::WindowModeInfo(mode, info);
    if (info.width <= display_width && info.height <= display_height) best = mode;
  }
  return best;
}

namespace {

// Primary device attributes: every terminal answers, so even a long wait
// costs nothing where the answer comes at once, and a slow line that
// brings it in pieces still gets its sixel picture.
bool TerminalAnswersSixel(console::TerminalAccess& terminal) {
  std::string answer = terminal.Query(
      "\x1b[c", [](std::string_view bytes) { return terminal::EndsSequence(bytes, "\x1b[?", 'c'); },
      1000);
  return terminal::AttributesListSixel(answer);
}

std::unique_ptr<core::Device> OpenByDecision(console::GraphicsHooks& console,
                                             const Decision& decision) {
  // May be null. Only the terminal devices need it, so a window can open without one.
  console::TerminalAccess* terminal = console.Terminal();
  switch (decision.device) {
    case core::WindowDevice: return window::OpenWindowDevice(decision.mode);
    case core::TerminalPixelDevice:
      if (!terminal) return nullptr;
      return terminal::OpenTerminalPixelDevice(*terminal, decision.mode, decision.protocol);
    case core::TerminalCharacterDevice:
      if (!terminal) return nullptr;
      return terminal::OpenTerminalCharacterDevice(*terminal, decision.mode, decision.symbols,
                                                   decision.colours);
    default: return nullptr;
  }
}

// What the terminal offers; the display was probed before.
void SurveyTerminal(console::GraphicsHooks& console, Situation& situation) {
  console::TerminalAccess* terminal = console.Terminal();
  if (!terminal) return;
  situation.terminal = true;
  situation.linux_console = terminal::IsLinuxConsole(*terminal);
  const console::TerminalConventions conventions = terminal->Conventions();
  situation.utf8 = conventions.utf8;
  situation.colours = conventions.colours;
  situation.known_protocol = terminal::ProtocolFromEnvironment(*terminal);
  // The query writes to the terminal and waits for a reply, so it is skipped when the environment
  // already names a protocol.
  if (situation.known_protocol == core::PixelProtocol::None)
    situation.answers_sixel = TerminalAnswersSixel(*terminal);
}

// Detection opens the first device the situation offers; a window that
// cannot be made after all leaves the terminal's devices.
std::unique_ptr<core::Device> OpenDetected(console::GraphicsHooks& console) {
  Situation situation;
  situation.display = window::ProbeDisplay(situation.display_width, situation.display_height);
  // With a display present the terminal is left unqueried, since a window is tried first.
  if (!situation.display) SurveyTerminal(console, situation);
  Decision decision = Detect(situation);
  if (decision.device < 0) return nullptr;
  std::unique_ptr<core::Device> opened = OpenByDecision(console, decision);
  // Only a failed window goes on to a second attempt; a terminal device that fails to open ends
  // detection with null.
  if (opened || decision.device != core::WindowDevice) return opened;
  // Without this Detect would choose the window again. The survey was skipped the first time
  // round, so it has to run now.
  situation.display = false;
  SurveyTerminal(console, situation);
  decision = Detect(situation);
  if (decision.device < 0) return nullptr;
  return OpenByDecision(console, decision);
}

// The filled-in info and palette are discarded; only the lookups' success counts.
bool ModeExists(std::int16_t device, std::int16_t mode) {
  core::DeviceInfo info;
  core::PaletteType palette;
  switch (device) {
    case core::WindowDevice: return window::WindowModeInfo(mode, info);
    case core::TerminalPixelDevice: return terminal::TerminalPaletteOfMode(mode, palette);
    case core::TerminalCharacterDevice: return mode >= 0 && mode <= 4;
    default: return false;
  }
}

}  // namespace

// The opener keeps a reference to `console`, which must outlive it. On failure it returns null
// with the reason in `device` and leaves `mode` as it was.
core::DeviceOpener RealDevices(console::GraphicsHooks& console) {
  return [&console](std::int16_t& device, std::int16_t& mode) -> std::unique_ptr<core::Device> {
    if (device == 0) {
      std::unique_ptr<core::Device> detected = OpenDetected(console);
      if (!detected) {
        device = core::NotDetected;
        return nullptr;
      }
      device = detected->Info().device;
      mode = detected->Info().mode;
      return detected;
    }
    // Tested ahead of the mode, so that an unknown device is reported as InvalidDevice and not as
    // InvalidMode.
    if (device < core::WindowDevice || device > core::TerminalCharacterDevice) {
      device = core::InvalidDevice;
      return nullptr;
    }
    if (!ModeExists(device, mode)) {
      device = core::InvalidMode;
      return nullptr;
    }
    Decision decision;
    decision.device = device;
    decision.mode = mode;
    // A missing terminal is not rejected here: OpenByDecision returns null for it, which becomes
    // NotDetected below.
    console::TerminalAccess* terminal = console.Terminal();
    if (device == core::TerminalPixelDevice && terminal) {
      // Asked for by number: the user knows the terminal shows images.
      decision.protocol = terminal::ProtocolFromEnvironment(*terminal);
      // Unlike detection, this path does not query the terminal; it settles on sixel.
      if (decision.protocol == core::PixelProtocol::None)
        decision.protocol = core::PixelProtocol::Sixel;
    }
    if (device == core::TerminalCharacterDevice && terminal) {
      const console::TerminalConventions conventions = terminal->Conventions();
      decision.symbols = SymbolsFor(conventions.utf8, terminal::IsLinuxConsole(*terminal));
      decision.colours = conventions.colours;
    }
    std::unique_ptr<core::Device> opened = OpenByDecision(console, decision);
    // A device asked for by number has no fallback to another one.
    if (!opened) {
      device = core::NotDetected;
      return nullptr;
    }
    device = opened->Info().device;
    mode = opened->Info().mode;
    return opened;
  };
}

}  // namespace cirvel::graphics
