// Our own classic device-and-mode pixel-graphics interface: a framebuffer
// of palette indexes with a current position, drawing colour, line style and
// background, shown on a device (a desktop window, the terminal's pixels,
// the terminal's characters, or memory for tests).
//
// The operations keep the classic names; coordinates are signed 16-bit
// columns 0..GetMaxX from the left and rows 0..GetMaxY from the top.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "console.h"

namespace cirvel::graph {

struct PaletteType {
  std::uint8_t Size = 0;
  std::int8_t Colors[16] = {};
};

constexpr int SolidLn = 0;
constexpr int NormWidth = 1;
constexpr int ThickWidth = 3;

class Device;  // a place the framebuffer is shown; see devices.h

// Opens the device asked for by number (0: detect), writing back the device
// and mode opened, or a negative device number on failure.
using DeviceOpener =
    std::function<std::unique_ptr<Device>(std::int16_t& device, std::int16_t& mode)>;

class Graph {
 public:
  // `opener` defaults to the real devices over `console`.
  explicit Graph(Console& console, DeviceOpener opener = {});
  ~Graph();

  void InitGraph(std::int16_t& device, std::int16_t& mode, std::string_view driver_path);
  std::uint16_t GetMaxX() const;
  std::uint16_t GetMaxY() const;
  void GetAspectRatio(std::uint16_t& Xasp, std::uint16_t& Yasp) const;
  void GetPalette(PaletteType& palette) const;
  int TextHeight(std::string_view text) const;
  int TextWidth(std::string_view text) const;
  void RestoreCrtMode();
  void SetGraphMode(std::int16_t mode);
  void CloseGraph();
  void SetBkColor(int colour);
  void SetColor(int colour);
  void ClearViewPort();
  void SetLineStyle(int style, int pattern, int thickness);
  void MoveTo(int x, int y);
  void MoveRel(int dx, int dy);
  void LineTo(int x, int y);
  void Circle(int x, int y, int radius);
  void OutText(std::string_view text);
  std::int16_t GetX() const;
  std::int16_t GetY() const;

  // For tests and snapshots: the palette index at a pixel (0 outside).
  int PixelAt(int x, int y) const;
  bool IsOpen() const;
  bool InGraphicsMode() const;
};

}  // namespace cirvel::graph
