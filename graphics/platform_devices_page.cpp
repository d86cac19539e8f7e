/*
 * Puts the web canvas in front of the real devices: detection and TerminalPixelDevice open the
 * canvas, and other requests, or a console without a terminal, go on to the opener of RealDevices.
 */
#include "graphics/platform_devices.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "console/graphics_hooks.h"
#include "graphics/canvas/canvas_device.h"
#include "graphics/core/device.h"
#include "graphics/core/device_kinds.h"
#include "graphics/detection.h"

namespace cirvel::graphics {

// Detection opens the canvas; the terminal's characters stay device 3, and
// the page has no window.
core::DeviceOpener PlatformDevices(console::GraphicsHooks& console) {
  core::DeviceOpener real = RealDevices(console);
  // The console is held by reference and must outlive the opener.
  return [&console, real = std::move(real)](std::int16_t& device,
                                            std::int16_t& mode) -> std::unique_ptr<core::Device> {
    console::TerminalAccess* terminal = console.Terminal();
    if ((device != 0 && device != core::TerminalPixelDevice) || terminal == nullptr)
      return real(device, mode);
    // Detection drops the mode asked for.
    if (device == 0) mode = 0;
    std::unique_ptr<core::Device> opened = canvas::OpenWebCanvasDevice(*terminal, mode);
    if (!opened) {
      // No other device is tried after the canvas fails.
      device = core::InvalidMode;
      return nullptr;
    }
    device = core::TerminalPixelDevice;
    return opened;
  };
}

}  // namespace cirvel::graphics
