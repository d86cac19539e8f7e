// What the graphics layer asks of a console beyond text: keys typed into a
// device (a window) arrive through the console's own key reading, the
// picture is presented before every wait for a key, and the devices that
// draw into the terminal reach it directly. The terminal and web consoles
// offer it, and the console of given keys (and the tests' scripted
// console); Cirvel1-3 never see it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/terminal_conventions.h"

namespace cirvel::console {

class KeyQueue;

// A further source of keys beside the console's own device, such as a
// desktop window. Pump moves the keys that have arrived into the queue; the
// console calls it from KeyWaiting and while it waits for a key.
class KeySource {
 public:
  virtual ~KeySource() = default;
  virtual void Pump(KeyQueue& queue) = 0;
};

// Direct access to the terminal behind a console, for the graphics devices
// that draw into the terminal itself. Absent (nullptr) on consoles that have
// no terminal.
class TerminalAccess {
 public:
  virtual ~TerminalAccess() = default;
  struct Size {
    int rows = 0, columns = 0;
    int pixel_width = 0, pixel_height = 0;  // 0 when the terminal does not say
  };
  virtual Size WindowSize() = 0;
  // Writes bytes exactly as given, after flushing pending text.
  virtual void WriteRaw(std::string_view bytes) = 0;
  // Sends a query and collects the terminal's answer: bytes are gathered
  // until `complete` accepts them or `timeout_ms` passes. Keys typed
  // meanwhile stay queued as keys; only the answer is taken. Returns the
  // answer, or an empty string when none came.
  virtual std::string Query(std::string_view request,
                            const std::function<bool(std::string_view)>& complete,
                            int timeout_ms) = 0;
  // The picture's screen (alternate screen, cursor hidden, no line wrap),
  // entered and left through the terminal's owner, which leaves it on every
  // way out and enters it again when a stopped job resumes.
  virtual void EnterPictureScreen() = 0;
  virtual void LeavePictureScreen() = 0;
  // The value of an environment variable, or empty.
  virtual std::string Environment(const char* name) = 0;
  // What the terminal's type, the user's settings and the locale allow;
  // everything, unless the terminal says otherwise.
  virtual TerminalConventions Conventions() { return {}; }
};

class GraphicsHooks {
 public:
  virtual ~GraphicsHooks() = default;
  // A second source of keys, and a step run before every wait for a key.
  // Either may be null.
  virtual void SetSecondKeySource(KeySource* source) = 0;
  virtual void SetBeforeWait(std::function<void()> step) = 0;
  // Run from a wait for keys when the screen no longer shows what was drawn
  // (a stopped job resumed) or the window changed its size. May be null.
  virtual void SetScreenLost(std::function<void()> redraw) = 0;
  // The terminal behind the console, or null when it has none.
  virtual TerminalAccess* Terminal() = 0;
};

}  // namespace cirvel::console
