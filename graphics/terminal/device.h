// What the terminal's two devices share: the picture on the alternate
// screen with the cursor hidden, the text screen given back as it was, and
// a fresh screen after the terminal's size changed.
#pragma once

#include <string>
#include <string_view>

#include "console/graphics_hooks.h"
#include "graphics/core/device.h"
#include "graphics/terminal/protocol_sniffing.h"

namespace cirvel::graphics::core {
struct Framebuffer;
}  // namespace cirvel::graphics::core

namespace cirvel::graphics::terminal {

// The picture lives on the alternate screen, which the terminal's owner
// enters and leaves, so the text screen comes back as it was. The Linux
// console has no alternate screen: there the text is cleared on return.

class TerminalDevice : public core::Device {
 public:
  TerminalDevice(console::TerminalAccess& terminal, const core::DeviceInfo& info)
      : terminal_(terminal), info_(info) {
    linux_console_ = IsLinuxConsole(terminal_);
  }
  const core::DeviceInfo& Info() const override { return info_; }

  void EnterGraphics() override {
    terminal_.EnterPictureScreen();
    terminal_.WriteRaw("\x1b[2J");
    console::TerminalAccess::Size size = terminal_.WindowSize();
    shown_columns_ = size.columns;
    shown_rows_ = size.rows;
    Cleared();
  }
  void LeaveGraphics() override {
    if (!LeaveImages().empty()) terminal_.WriteRaw(LeaveImages());
    terminal_.LeavePictureScreen();
    if (linux_console_) terminal_.WriteRaw("\x1b[2J\x1b[H");
  }

  // The next frame clears the screen and is drawn whole, as after a resize.
  void ScreenLost() override { shown_columns_ = shown_rows_ = -1; }

  void Present(const core::Framebuffer& pixels, const core::TextLayer& text) override {
    console::TerminalAccess::Size size = terminal_.WindowSize();
    out_.clear();
    // After a resize the old picture's remains would stay beside the new one.
    if (size.columns != shown_columns_ || size.rows != shown_rows_) {
      out_ += "\x1b[2J";
      Cleared();
    }
    shown_columns_ = size.columns;
    shown_rows_ = size.rows;
    out_ += "\x1b[H";
    Encode(pixels, text, size, out_);
    terminal_.WriteRaw(out_);
  }

 protected:
  virtual void Encode(const core::Framebuffer& pixels, const core::TextLayer& text,
                      const console::TerminalAccess::Size& size, std::string& out) = 0;
  virtual void Cleared() {}
  virtual std::string_view LeaveImages() const { return {}; }
  console::TerminalAccess& terminal_;
  core::DeviceInfo info_;

 private:
  bool linux_console_ = false;
  int shown_columns_ = -1, shown_rows_ = -1;
  std::string out_;
};

}  // namespace cirvel::graphics::terminal
