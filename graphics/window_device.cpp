#include "window_device.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "device_kinds.h"

namespace cirvel::graph {

int WindowScale(int width, int height, int display_width, int display_height) {
  if (width <= 0 || height <= 0) return 1;
  return std::max(1, std::min(display_width / width, display_height / height));
}

namespace {

struct WindowMode {
  int width, height;
  std::uint16_t xasp;
  int colours;
};
constexpr WindowMode WindowModes[] = {
    {640, 350, 7750, 16},  {640, 480, StandardYasp, 16}, {800, 600, StandardYasp, 16},
    {1024, 768, StandardYasp, 16}, {320, 200, 8333, 4},  {640, 200, 4167, 2},
};
constexpr std::int16_t WindowModeCount = 6;

PaletteType PaletteOf(int colours) {
  if (colours == 4) return FourColourPalette();
  if (colours == 2) return TwoColourPalette();
  return DefaultPalette();
}

// SDL would otherwise take over Ctrl-C, which belongs to the console.
void StartVideo() { SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); }

// Once a window has been made SDL's video stays up for the rest of the
// process: shutting it down unloads the display libraries it loaded, which
// leaves their allocations behind, and a restart would only load them again.
bool KeepVideo() {
  static bool kept = false;
  if (kept) return true;
  StartVideo();
  kept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  return kept;
}

}  // namespace

bool WindowModeInfo(std::int16_t mode, DeviceInfo& info) {
  if (mode < 0 || mode >= WindowModeCount) return false;
  const WindowMode& m = WindowModes[mode];
  info.device = WindowDevice;
  info.mode = mode;
  info.width = m.width;
  info.height = m.height;
  info.xasp = m.xasp;
  info.palette = PaletteOf(m.colours);
  return true;
}

bool IsDisplayDriver(const char* name) {
  if (!name) return false;
  std::string_view driver(name);
  return driver == "x11" || driver == "wayland";
}

namespace {

// Without a display's address SDL would try its other drivers, whose
// complaints land on the terminal and whose KMSDRM would take the console.
bool DisplayAddressed() {
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("SDL_VIDEODRIVER");
}

}  // namespace

bool ProbeDisplay(int& width, int& height) {
  if (!DisplayAddressed()) return false;
  StartVideo();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  bool display = IsDisplayDriver(SDL_GetCurrentVideoDriver());
  SDL_Rect bounds{};
  if (display && SDL_GetDisplayUsableBounds(0, &bounds) == 0) {
    width = bounds.w;
    height = bounds.h;
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return display;
}

namespace {

// Window keys in the console's codes: characters as typed (SDL's text
// events already follow the keyboard layout), control keys by their key.
class WindowKeys : public KeySource {
 public:
  void Pump(KeyQueue& queue) override {
    // Polling SDL costs a round trip to the display server; once a
    // millisecond is plenty for typing.
    Uint64 now = SDL_GetTicks64();
    if (now == last_pump_ms_) return;
    last_pump_ms_ = now;
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event, queue);
  }

  void Translate(const SDL_Event& event, KeyQueue& queue) {
    switch (event.type) {
      case SDL_QUIT:
        queue.PushChar(Key::Esc);
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) queue.PushChar(Key::Esc);
        // A window uncovered again shows the last frame, which its surface keeps.
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED && window && SDL_GetWindowSurface(window))
          SDL_UpdateWindowSurface(window);
        break;
      case SDL_TEXTINPUT:
        for (const char* p = event.text.text; *p; ++p) {
          auto c = static_cast<unsigned char>(*p);
          // Only ASCII has a code in the console's 8-bit convention.
          if (c >= 32 && c < 127) queue.PushChar(c);
        }
        break;
      case SDL_KEYDOWN:
        // A break typed in the window ends the program as it does at the
        // terminal, whose driver turns it into SIGINT.
        if ((event.key.keysym.mod & KMOD_CTRL) &&
            (event.key.keysym.sym == SDLK_c || event.key.keysym.sym == SDLK_PAUSE)) {
          std::raise(SIGINT);
          break;
        }
        TranslateKey(event.key.keysym.sym, queue);
        break;
      default:
        break;
    }
  }

 private:
  static void TranslateKey(SDL_Keycode key, KeyQueue& queue) {
    switch (key) {
      case SDLK_ESCAPE: queue.PushChar(Key::Esc); return;
      case SDLK_RETURN:
      case SDLK_KP_ENTER: queue.PushChar(Key::Enter); return;
      case SDLK_BACKSPACE: queue.PushChar(Key::Backspace); return;
      case SDLK_TAB: queue.PushChar(9); return;
      case SDLK_UP: queue.PushExtended(Key::Up); return;
      case SDLK_DOWN: queue.PushExtended(Key::Down); return;
      case SDLK_LEFT: queue.PushExtended(Key::Left); return;
      case SDLK_RIGHT: queue.PushExtended(Key::Right); return;
      case SDLK_HOME: queue.PushExtended(Key::Home); return;
      case SDLK_END: queue.PushExtended(Key::End); return;
      case SDLK_PAGEUP: queue.PushExtended(Key::PgUp); return;
      case SDLK_PAGEDOWN: queue.PushExtended(Key::PgDn); return;
      case SDLK_INSERT: queue.PushExtended(Key::Ins); return;
      case SDLK_DELETE: queue.PushExtended(Key::Del); return;
      case SDLK_F11: queue.PushExtended(Key::F11); return;
      case SDLK_F12: queue.PushExtended(Key::F12); return;
      default: break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10)
      queue.PushExtended(static_cast<std::uint8_t>(Key::F1 + (key - SDLK_F1)));
  }

  Uint64 last_pump_ms_ = 0;

 public:
  SDL_Window* window = nullptr;
};

class SdlWindowDevice : public Device {
 public:
  explicit SdlWindowDevice(const DeviceInfo& info) : info_(info) {}
  ~SdlWindowDevice() override {
    if (frame_) SDL_FreeSurface(frame_);
    if (window_) SDL_DestroyWindow(window_);
  }

  bool Open(bool any_video_driver) {
    if (!any_video_driver && !DisplayAddressed()) return false;
    if (!KeepVideo()) return false;
    if (!any_video_driver && !IsDisplayDriver(SDL_GetCurrentVideoDriver())) return false;
    SDL_Rect bounds{0, 0, info_.width, info_.height};
    SDL_GetDisplayUsableBounds(0, &bounds);
    // Tall pixels are shown tall: the rows are stretched to the pixels'
    // shape, the columns enlarged by a whole factor.
    const int shaped_height =
        static_cast<int>((static_cast<long>(info_.height) * StandardYasp + info_.xasp / 2) / info_.xasp);
    scale_ = WindowScale(info_.width, shaped_height, bounds.w, bounds.h);
    shown_width_ = info_.width * scale_;
    shown_height_ = shaped_height * scale_;
    window_ = SDL_CreateWindow("Cirvel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               shown_width_, shown_height_, SDL_WINDOW_HIDDEN);
    if (!window_) return false;
    keys_.window = window_;
    frame_ = SDL_CreateRGBSurfaceWithFormat(0, info_.width, info_.height, 32,
                                            SDL_PIXELFORMAT_ARGB8888);
    if (!frame_) return false;
    SDL_StartTextInput();
    return true;
  }

  const DeviceInfo& Info() const override { return info_; }
  KeySource* Keys() override { return &keys_; }

  // The window appears with its first picture, never for the measuring
  // between detection and drawing: sway, given a window shown and hidden
  // again at once, crashes on the next activation of its surface.
  void EnterGraphics() override {}
  void LeaveGraphics() override {
    if (!shown_) return;
    SDL_HideWindow(window_);
    shown_ = false;
  }

  void Present(const Framebuffer& pixels, const TextLayer&) override {
    Uint32 colours[16];
    for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u | IndexRgb(info_.palette, i);
    if (SDL_LockSurface(frame_) != 0) return;
    for (int y = 0; y < pixels.height && y < frame_->h; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(frame_->pixels) +
                                            static_cast<std::ptrdiff_t>(y) * frame_->pitch);
      const std::uint8_t* source = &pixels.pixels[static_cast<std::size_t>(y) * pixels.width];
      for (int x = 0; x < pixels.width && x < frame_->w; ++x) row[x] = colours[source[x] & 15];
    }
    SDL_UnlockSurface(frame_);
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    SDL_Rect whole{0, 0, shown_width_, shown_height_};
    if (shown_width_ == info_.width && shown_height_ == info_.height) {
      SDL_BlitSurface(frame_, nullptr, target, &whole);
    } else {
      SDL_BlitScaled(frame_, nullptr, target, &whole);
    }
    if (!shown_) {
      SDL_ShowWindow(window_);
      SDL_RaiseWindow(window_);
      shown_ = true;
    }
    SDL_UpdateWindowSurface(window_);
  }

  SDL_Window* Window() const { return window_; }

  bool ShownPixel(int x, int y, std::uint32_t& rgb) {
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target || x < 0 || y < 0 || x >= info_.width || y >= info_.height) return false;
    // The middle of the pixel's stretched area.
    SDL_Rect one{(2 * x + 1) * shown_width_ / (2 * info_.width),
                 (2 * y + 1) * shown_height_ / (2 * info_.height), 1, 1};
    SDL_Surface* probe = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!probe) return false;
    SDL_BlitSurface(target, &one, probe, nullptr);
    rgb = *static_cast<Uint32*>(probe->pixels) & 0xFFFFFFu;
    SDL_FreeSurface(probe);
    return true;
  }

 private:
  DeviceInfo info_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* frame_ = nullptr;
  int scale_ = 1;
  int shown_width_ = 0, shown_height_ = 0;  // the window's size in screen pixels
  bool shown_ = false;
  WindowKeys keys_;
};

}  // namespace

bool WindowShownSize(Device& device, int& width, int& height) {
  auto* window = dynamic_cast<SdlWindowDevice*>(&device);
  if (window == nullptr) return false;
  SDL_GetWindowSize(window->Window(), &width, &height);
  return true;
}

bool WindowPixel(Device& device, int x, int y, std::uint32_t& rgb) {
  auto* window = dynamic_cast<SdlWindowDevice*>(&device);
  return window != nullptr && window->ShownPixel(x, y, rgb);
}

std::unique_ptr<Device> OpenWindowDevice(std::int16_t mode, bool any_video_driver) {
  DeviceInfo info;
  if (!WindowModeInfo(mode, info)) return nullptr;
  auto device = std::make_unique<SdlWindowDevice>(info);
  if (!device->Open(any_video_driver)) return nullptr;
  return device;
}

}  // namespace cirvel::graph
