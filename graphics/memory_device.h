// The device for tests: a framebuffer in memory, readable pixel by pixel,
// that records what the graphics layer asked of it. It has no number a user
// can type.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "device.h"

namespace cirvel::graph {

struct MemorySettings {
  // What the device offers once opened; InitGraph reports its numbers.
  DeviceInfo info{.device = 9, .mode = 2};
  // This many InitGraph calls fail (device NotDetected) before one opens.
  int failures = 0;
};

class MemoryDevice : public Device {
 public:
  explicit MemoryDevice(const DeviceInfo& info) : info_(info) {}
  const DeviceInfo& Info() const override { return info_; }
  void EnterGraphics() override { in_graphics_ = true; }
  void LeaveGraphics() override {
    in_graphics_ = false;
    ++left_;
  }
  void Present(const Framebuffer& pixels, const TextLayer& text) override;

  bool InGraphics() const { return in_graphics_; }
  int Presentations() const { return presentations_; }
  int TimesLeft() const { return left_; }
  // The last frame presented.
  const Framebuffer& Shown() const { return shown_; }

 private:
  DeviceInfo info_;
  bool in_graphics_ = false;
  int presentations_ = 0, left_ = 0;
  Framebuffer shown_;
};

// Opens memory devices for a Graph and keeps a record of the openings.
class MemoryDevices {
 public:
  explicit MemoryDevices(MemorySettings settings = {}) : settings_(settings) {}
  // Must not outlive this object.
  DeviceOpener Opener();

  MemorySettings& Settings() { return settings_; }
  // Every (device, mode) InitGraph asked for, in order.
  const std::vector<std::pair<std::int16_t, std::int16_t>>& Requests() const { return requests_; }
  // The device opened last, while it is open; null otherwise.
  MemoryDevice* Current() const { return alive_.expired() ? nullptr : current_; }

 private:
  MemorySettings settings_;
  std::vector<std::pair<std::int16_t, std::int16_t>> requests_;
  MemoryDevice* current_ = nullptr;
  std::weak_ptr<int> alive_;
};

}  // namespace cirvel::graph
