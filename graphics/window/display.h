// Whether a desktop is there to open a window on, and SDL's video kept up
// for the windows made on it.
#pragma once

namespace cirvel::graphics::window {

// True when SDL's video starts with a driver that shows windows to a user
// (x11 or wayland); then `width` and `height` get the display's usable
// area. SDL's offscreen, dummy and KMSDRM drivers do not count.
bool ProbeDisplay(int& width, int& height);

// The video driver name counts as a display.
bool IsDisplayDriver(const char* name);

// Without a display's address SDL would try its other drivers, whose
// complaints land on the terminal and whose KMSDRM would take the console.
bool DisplayAddressed();

// Starts SDL's video for a window, once: it stays up for the rest of the
// process. False when it cannot start.
bool KeepVideo();

}  // namespace cirvel::graphics::window
