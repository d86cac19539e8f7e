// The memory device as tests open it: one that records what the graphics
// layer asked of it (graphics mode, presentations and the frame shown), and
// an opener that keeps a record of the openings and fails as often as told.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graphics/core/device.h"
#include "graphics/core/memory_device.h"
#include "graphics/core/raster.h"

namespace cirvel::test {

struct MemorySettings {
  // What the device offers once opened; InitGraph reports its numbers.
  graphics::core::DeviceInfo info = graphics::core::MemoryDeviceInfo();
  // This many InitGraph calls fail (device NotDetected) before one opens.
  int failures = 0;
};

class RecordingMemoryDevice : public graphics::core::MemoryDevice {
 public:
  RecordingMemoryDevice(const graphics::core::DeviceInfo& info, std::shared_ptr<int> alive)
      : graphics::core::MemoryDevice(info), alive_(std::move(alive)) {}
  void EnterGraphics() override { in_graphics_ = true; }
  void LeaveGraphics() override {
    in_graphics_ = false;
    ++left_;
  }
  void Present(const graphics::core::Framebuffer& pixels,
               const graphics::core::TextLayer&) override {
    shown_ = pixels;
    ++presentations_;
  }
  void TextDrawn(std::string_view text) override { texts_drawn_.emplace_back(text); }

  bool InGraphics() const { return in_graphics_; }
  int Presentations() const { return presentations_; }
  int TimesLeft() const { return left_; }
  // The last frame presented.
  const graphics::core::Framebuffer& Shown() const { return shown_; }
  // Every text drawn in pixels, in order.
  const std::vector<std::string>& TextsDrawn() const { return texts_drawn_; }

 private:
  // Keeps the device's lifetime observable to its opener without owning it.
  std::shared_ptr<int> alive_;
  bool in_graphics_ = false;
  int presentations_ = 0, left_ = 0;
  graphics::core::Framebuffer shown_;
  std::vector<std::string> texts_drawn_;
};

// Opens recording memory devices for a Graph and keeps a record of the
// openings.
class MemoryDevices {
 public:
  explicit MemoryDevices(MemorySettings settings = {}) : settings_(settings) {}
  // Must not outlive this object.
  graphics::core::DeviceOpener Opener() {
    return [this](std::int16_t& device,
                  std::int16_t& mode) -> std::unique_ptr<graphics::core::Device> {
      requests_.emplace_back(device, mode);
      if (settings_.failures > 0) {
        --settings_.failures;
        device = graphics::core::NotDetected;
        return nullptr;
      }
      const graphics::core::DeviceInfo& info = settings_.info;
      auto alive = std::make_shared<int>(0);
      alive_ = alive;
      auto opened = std::make_unique<RecordingMemoryDevice>(info, std::move(alive));
      current_ = opened.get();
      device = info.device;
      mode = info.mode;
      return opened;
    };
  }

  MemorySettings& Settings() { return settings_; }
  // Every (device, mode) InitGraph asked for, in order.
  const std::vector<std::pair<std::int16_t, std::int16_t>>& Requests() const { return requests_; }
  // The device opened last, while it is open; null otherwise.
  RecordingMemoryDevice* Current() const { return alive_.expired() ? nullptr : current_; }

 private:
  MemorySettings settings_;
  std::vector<std::pair<std::int16_t, std::int16_t>> requests_;
  RecordingMemoryDevice* current_ = nullptr;
  std::weak_ptr<int> alive_;
};

}  // namespace cirvel::test
