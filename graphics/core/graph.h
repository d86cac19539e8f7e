// Our own classic device-and-mode pixel-graphics interface: a framebuffer
// of palette indexes with a current position, drawing colour, line style and
// background, shown on a device (a desktop window, the terminal's pixels,
// the terminal's characters, or memory).
//
// The operations keep the classic names; coordinates are signed 16-bit
// columns 0..GetMaxX from the left and rows 0..GetMaxY from the top. Which
// pixels each operation lights is defined in raster.h.
//
// Tests read what a Graph holds (its settings, pixels and text cells) and
// give it a clock of their own through graph_inspection.h in tests/support.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>

#include "graphics/core/device.h"
#include "graphics/core/pending_lines.h"
#include "graphics/core/presentation_pacing.h"
#include "graphics/core/raster.h"

namespace cirvel::console {
class GraphicsHooks;
}  // namespace cirvel::console

namespace cirvel::test {
struct GraphInspection;
}  // namespace cirvel::test

namespace cirvel::graphics::core {

struct PaletteType;

constexpr int SolidLn = 0;
constexpr int NormWidth = 1;
constexpr int ThickWidth = 3;

class Graph {
 public:
  // `opener` opens the devices InitGraph asks for: the programs give it
  // RealDevices (detection.h), the snapshots MemoryDeviceOpener
  // (memory_device.h), tests MemoryDevices (tests/support).
  Graph(console::GraphicsHooks& console, DeviceOpener opener);
  ~Graph();
  Graph(const Graph&) = delete;
  Graph& operator=(const Graph&) = delete;

  void InitGraph(std::int16_t& device, std::int16_t& mode);
  std::uint16_t GetMaxX() const;
  std::uint16_t GetMaxY() const;
  void GetAspectRatio(std::uint16_t& xasp, std::uint16_t& yasp) const;
  void GetPalette(PaletteType& palette) const;
  int TextHeight(std::string_view text) const;
  int TextWidth(std::string_view text) const;
  void RestoreCrtMode();
  void SetGraphMode();
  void CloseGraph();
  // Colours are palette indexes, taken modulo the palette's size.
  void SetBkColor(int colour);
  void SetColor(int colour);
  void ClearViewPort();
  void SetLineStyle(int thickness);
  void MoveTo(int x, int y);
  void MoveRel(int dx, int dy);
  void LineTo(int x, int y);
  void Circle(int x, int y, int radius);
  // On a device whose text is its own characters (DeviceInfo::
  // text_as_characters) each character lands in the font cell under its
  // position and no pixels are drawn.
  void OutText(std::string_view text);
  // Text written from now on is a label that gives way to other text on a
  // device whose text is its own characters: it is left out whole where it
  // would cover or touch other text (another label too), and other text
  // written over it later removes it whole, so that no status line is
  // broken by a label. Pixels ignore it.
  void SetTextYields(bool yields) { text_yields_ = yields; }
  std::int16_t GetX() const;
  std::int16_t GetY() const;

  // What was drawn: the snapshots save it.
  const Framebuffer& Screen() const;

  // Shows what was drawn since the last presentation; the console calls it
  // before every wait for a key. Drawing presents about 30 times a second
  // by itself, reading the clock only every so many drawing calls and
  // around its presentations.
  void Present();
  // Shows the picture again in full: the console asks for it when the
  // terminal's screen was lost (a stopped job resumed) or resized. The
  // device measures its screen again first; when GetMaxX, GetMaxY or the
  // aspect ratio changed, the framebuffer takes the new size and, in
  // graphics mode, `screen_changed` (SetScreenChanged) draws the picture
  // anew before it is shown.
  void ShowAgain();
  // What redraws the program's picture on a screen whose measurements
  // changed; kept over InitGraph and CloseGraph. May be null: the picture
  // is then blank until the program draws again.
  void SetScreenChanged(std::function<void()> redraw) { screen_changed_ = std::move(redraw); }

 private:
  friend struct test::GraphInspection;
  void ResetSettings();
  // The framebuffer and text layer of the device's Info() as it is now.
  void AdoptScreen();
  void WriteCharacters(std::string_view text, int column, int row);
  // Removes the label that covers a text cell of `row`.
  void RemoveLabelAt(int column, int row);
  void Drew();
  // Draws the lines not yet drawn: before anything reads the framebuffer
  // or draws on it other than by a line.
  void DrawPendingLines() const;
  void Release();

  console::GraphicsHooks& console_;
  DeviceOpener opener_;
  std::unique_ptr<Device> device_;
  DeviceInfo info_;
  bool in_graphics_ = false;
  // Lines wait in pending_ until the framebuffer is read, which is why
  // reading it changes it.
  mutable Framebuffer screen_;
  mutable PendingLines pending_;
  TextLayer text_;
  int x_ = 0, y_ = 0;
  std::uint8_t colour_ = 15;
  std::uint8_t background_ = 0;
  int thickness_ = NormWidth;
  bool text_yields_ = false;
  bool dirty_ = false;
  // The screen was entered and has not been shown since.
  bool entered_ = false;
  PresentationPacing pacing_;
  std::function<void()> screen_changed_;
};

}  // namespace cirvel::graphics::core
