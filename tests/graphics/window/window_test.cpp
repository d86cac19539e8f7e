// The desktop window under SDL's offscreen video driver: it opens, shows the
// framebuffer, and delivers its keys in the console's codes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/dialogue.h"
#include "console/graphics_hooks.h"
#include "explorer/explorer_state.h"
#include "explorer/explorer_texts.h"
#include "explorer/setup_graphics.h"
#include "graphics/core/device.h"
#include "graphics/core/device_kinds.h"
#include "graphics/core/graph.h"
#include "graphics/core/palette.h"
#include "graphics/core/raster.h"
#include "graphics/detection.h"
#include "graphics/window/device.h"
#include "graphics/window/display.h"
#include "graphics/window/modes.h"
#include "josephus/problem.h"
#include "tests/support/graph_inspection.h"
#include "tests/support/scripted_console.h"

#if defined(CIRVEL_SANITIZED)
#include <sanitizer/lsan_interface.h>
#endif

namespace cirvel::graphics::window {
namespace {

// What the window a device opened by OpenWindowDevice shows.
const ShownWindow& AsWindow(core::Device& device) { return dynamic_cast<ShownWindow&>(device); }

class WindowDeviceTest : public ::testing::Test {
 protected:
  // Debian's SDL leaves allocations behind in display libraries it loads and
  // unloads again while making a window, even in a program that does
  // nothing else; they are not this project's to find.
  void SetUp() override {
#if defined(CIRVEL_SANITIZED)
    __lsan_disable();
#endif
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
  }
  void TearDown() override {
    unsetenv("SDL_VIDEODRIVER");
#if defined(CIRVEL_SANITIZED)
    __lsan_enable();
#endif
  }

  // The window's key source polls SDL at most once a millisecond of SDL's
  // clock: the next poll is due once that clock has moved on.
  static void UntilTheNextPollIsDue() {
    const Uint64 start = SDL_GetTicks64();
    while (SDL_GetTicks64() == start) SDL_Delay(1);
  }
  // A character as itself, an extended key as 0 and its scan code.
  static std::string PumpedKeys(console::KeySource& keys) {
    UntilTheNextPollIsDue();
    console::KeyQueue queue;
    keys.Pump(queue);
    std::string typed;
    while (!queue.Empty()) {
      const console::KeyPress key = queue.Pop();
      if (key.extended()) typed.push_back('\0');
      typed.push_back(static_cast<char>(key.code()));
    }
    return typed;
  }
};

TEST_F(WindowDeviceTest, OffscreenAndDummyDriversAreNoDisplay) {
  int width = 0, height = 0;
  EXPECT_FALSE(ProbeDisplay(width, height));
  // Nor does asking for the window by number open one there.
  EXPECT_EQ(OpenWindowDevice(1), nullptr);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  EXPECT_FALSE(ProbeDisplay(width, height));
  EXPECT_FALSE(IsDisplayDriver("KMSDRM"));
  EXPECT_FALSE(IsDisplayDriver("offscreen"));
  EXPECT_FALSE(IsDisplayDriver(nullptr));
  EXPECT_TRUE(IsDisplayDriver("x11"));
  EXPECT_TRUE(IsDisplayDriver("wayland"));
  // Without any display's address SDL is not even started.
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  EXPECT_FALSE(ProbeDisplay(width, height));
}

// SDL started without a display's address tries its other drivers, which
// write complaints onto the dialogue's terminal or take the Linux console.
TEST_F(WindowDeviceTest, WindowAskedForByNumberWithoutADisplaysAddressDoesNotStartSdl) {
  unsetenv("SDL_VIDEODRIVER");
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  const bool started_before = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  for (std::int16_t mode = 0; mode <= 5; ++mode) EXPECT_EQ(OpenWindowDevice(mode), nullptr);
  if (!started_before) {
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  }
  test::ScriptedConsole console;
  core::Graph graph(console, RealDevices(console));
  std::int16_t device = core::WindowDevice, mode = 1;
  graph.InitGraph(device, mode);
  EXPECT_LT(device, 0);
}

TEST_F(WindowDeviceTest, OpensDrawsAndPresentsTheFramebuffer) {
  std::unique_ptr<core::Device> window = OpenWindowDevice(1, true);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  EXPECT_EQ(window->Info().device, 1);
  EXPECT_EQ(window->Info().width, 640);
  EXPECT_EQ(window->Info().height, 480);
  window->EnterGraphics();
  core::Framebuffer picture;
  picture.Resize(640, 480);
  picture.Fill(1);
  core::PlotLine(picture, 10, 20, 100, 20, 14, 1);
  window->Present(picture, core::TextLayer{});
  std::uint32_t rgb = 0;
  ASSERT_TRUE(AsWindow(*window).ShownPixel(50, 20, rgb));
  EXPECT_EQ(rgb, 0xFFFF55u);  // yellow
  ASSERT_TRUE(AsWindow(*window).ShownPixel(50, 21, rgb));
  EXPECT_EQ(rgb, 0x0000AAu);  // blue
  window->LeaveGraphics();
  window->EnterGraphics();
}

TEST_F(WindowDeviceTest, TallPixelsAreShownStretchedToTheirShape) {
  std::unique_ptr<core::Device> window = OpenWindowDevice(0, true);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  window->EnterGraphics();
  core::Framebuffer picture;
  picture.Resize(640, 350);
  picture.Fill(1);
  for (int y : {0, 100, 349}) core::PlotLine(picture, 0, y, 639, y, 14, 1);
  window->Present(picture, core::TextLayer{});
  int width = 0, height = 0;
  AsWindow(*window).ShownSize(width, height);
  EXPECT_EQ(width % 640, 0);
  EXPECT_EQ(height, width / 640 * 452);  // 350 rows, each 1 / 0.775 of a column wide
  for (int y : {0, 99, 100, 101, 348, 349}) {
    std::uint32_t rgb = 0;
    ASSERT_TRUE(AsWindow(*window).ShownPixel(320, y, rgb));
    EXPECT_EQ(rgb, picture.At(320, y) == 14 ? 0xFFFF55u : 0x0000AAu) << "row " << y;
  }
}

TEST_F(WindowDeviceTest, TallPixelAndSmallPaletteModesExist) {
  core::DeviceInfo info;
  ASSERT_TRUE(WindowModeInfo(0, info));
  EXPECT_EQ(info.height, 350);
  EXPECT_EQ(info.xasp, 7750);
  ASSERT_TRUE(WindowModeInfo(4, info));
  EXPECT_EQ(info.palette.size, 4);
  ASSERT_TRUE(WindowModeInfo(5, info));
  EXPECT_EQ(info.palette.size, 2);
  EXPECT_FALSE(WindowModeInfo(6, info));
  EXPECT_EQ(OpenWindowDevice(6, true), nullptr);
}

TEST_F(WindowDeviceTest, KeysArriveInTheConsolesCodes) {
  std::unique_ptr<core::Device> window = OpenWindowDevice(1, true);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  console::KeySource* keys = window->Keys();
  ASSERT_NE(keys, nullptr);
  PumpedKeys(*keys);  // whatever SDL queued on opening

  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::strcpy(text.text.text, "+-N");
  SDL_PushEvent(&text);
  auto key_down = [](SDL_Keycode code) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = code;
    SDL_PushEvent(&event);
  };
  key_down(SDLK_UP);
  key_down(SDLK_PAGEDOWN);
  key_down(SDLK_HOME);
  key_down(SDLK_RETURN);
  key_down(SDLK_BACKSPACE);
  key_down(SDLK_ESCAPE);
  key_down(SDLK_a);  // a letter arrives as its text event, not twice
  EXPECT_EQ(PumpedKeys(*keys), std::string("+-N\0H\0Q\0G\r\b\x1b", 12));
}

TEST_F(WindowDeviceTest, EveryControlKeyArrivesAsItsPcCode) {
  std::unique_ptr<core::Device> window = OpenWindowDevice(1, true);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  console::KeySource* keys = window->Keys();
  PumpedKeys(*keys);
  struct Case {
    SDL_Keycode key;
    std::string code;
  };
  auto extended = [](int scan) { return std::string(1, '\0') + static_cast<char>(scan); };
  const Case cases[] = {{SDLK_UP, extended(72)},
                        {SDLK_DOWN, extended(80)},
                        {SDLK_LEFT, extended(75)},
                        {SDLK_RIGHT, extended(77)},
                        {SDLK_PAGEUP, extended(73)},
                        {SDLK_PAGEDOWN, extended(81)},
                        {SDLK_HOME, extended(71)},
                        {SDLK_END, extended(79)},
                        {SDLK_INSERT, extended(82)},
                        {SDLK_DELETE, extended(83)},
                        {SDLK_F1, extended(59)},
                        {SDLK_F10, extended(68)},
                        {SDLK_F11, extended(133)},
                        {SDLK_F12, extended(134)},
                        {SDLK_ESCAPE, "\x1b"},
                        {SDLK_RETURN, "\r"},
                        {SDLK_KP_ENTER, "\r"},
                        {SDLK_BACKSPACE, "\b"},
                        {SDLK_TAB, "\t"},
                        {SDLK_LSHIFT, ""}};
  for (const Case& c : cases) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = c.key;
    SDL_PushEvent(&event);
    EXPECT_EQ(PumpedKeys(*keys), c.code) << SDL_GetKeyName(c.key);
  }
}

volatile std::sig_atomic_t Interrupts = 0;
void CountInterrupt(int) { Interrupts = Interrupts + 1; }

TEST_F(WindowDeviceTest, BreakTypedInTheWindowInterruptsLikeTheTerminal) {
  std::unique_ptr<core::Device> window = OpenWindowDevice(1, true);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  console::KeySource* keys = window->Keys();
  PumpedKeys(*keys);
  auto previous = std::signal(SIGINT, CountInterrupt);
  Interrupts = 0;
  auto key_down = [](SDL_Keycode code, Uint16 mod) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = code;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
  };
  key_down(SDLK_c, KMOD_NONE);
  EXPECT_EQ(PumpedKeys(*keys), "");  // a plain letter comes as its text event
  EXPECT_EQ(Interrupts, 0);
  key_down(SDLK_c, KMOD_LCTRL);
  EXPECT_EQ(PumpedKeys(*keys), "");
  EXPECT_EQ(Interrupts, 1);
  key_down(SDLK_PAUSE, KMOD_RCTRL);
  EXPECT_EQ(PumpedKeys(*keys), "");
  EXPECT_EQ(Interrupts, 2);
  std::signal(SIGINT, previous);
}

TEST_F(WindowDeviceTest, ClosingTheWindowActsAsEsc) {
  std::unique_ptr<core::Device> window = OpenWindowDevice(1, true);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  PumpedKeys(*window->Keys());
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&close);
  EXPECT_EQ(PumpedKeys(*window->Keys()), "\x1b");
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_EQ(PumpedKeys(*window->Keys()), "\x1b");
}

TEST_F(WindowDeviceTest, WindowKeysReachTheConsoleThroughTheGraph) {
  test::ScriptedConsole console;
  core::Graph graph(console, [](std::int16_t& device, std::int16_t& mode) {
    std::unique_ptr<core::Device> window = OpenWindowDevice(mode, true);
    if (window) device = 1;
    return window;
  });
  std::int16_t device = 1, mode = 1;
  graph.InitGraph(device, mode);
  ASSERT_TRUE(test::IsOpen(graph));
  UntilTheNextPollIsDue();
  while (console.KeyWaiting()) console.NextKey();
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = SDLK_LEFT;
  SDL_PushEvent(&event);
  UntilTheNextPollIsDue();
  EXPECT_TRUE(console.KeyWaiting());
  EXPECT_EQ(console.NextKey(), console::Key::Left);
  graph.CloseGraph();
}

// What happened to windows, in order: 'S' shown, 'H' hidden, as SDL
// reports it to every watcher.
struct WindowHistory {
  std::string events;
  static int Watch(void* self, SDL_Event* event) {
    auto* history = static_cast<WindowHistory*>(self);
    if (event->type != SDL_WINDOWEVENT) return 0;
    char kind = event->window.event == SDL_WINDOWEVENT_SHOWN    ? 'S'
                : event->window.event == SDL_WINDOWEVENT_HIDDEN ? 'H'
                                                                : 0;
    if (kind == 0) return 0;
    history->events.push_back(kind);
    return 0;
  }
};

TEST_F(WindowDeviceTest, SetUpShowsTheWindowOnlyOnceThereIsAPicture) {
  test::ScriptedConsole console;
  core::Graph graph(console, [](std::int16_t& device, std::int16_t& mode) {
    std::unique_ptr<core::Device> window = OpenWindowDevice(mode == 0 ? 1 : mode, true);
    if (window) device = 1, mode = window->Info().mode;
    return window;
  });
  console::Dialogue dialogue(console, [&] { explorer::QuitGraphics(graph, console); });
  explorer::ExplorerState state;
  auto arrays = std::make_unique<josephus::GraphicsPermutation>();
  explorer::ExplorerProgram program{explorer::Texts::Cirvel4Title, nullptr};
  explorer::Explorer explorer{dialogue, graph, state, *arrays, program};
  WindowHistory history;
  SDL_AddEventWatch(&WindowHistory::Watch, &history);
  // The pause after the device report, then n, m and f.
  console.Script(" 10\r2\r1\r");
  explorer::SetUpGraphics(explorer);
  ASSERT_TRUE(test::IsOpen(graph));
  EXPECT_EQ(history.events, "") << "detection and the dialogue show nothing";
  graph.ClearViewPort();
  graph.Present();
  SDL_PumpEvents();
  EXPECT_EQ(history.events, "S");
  graph.RestoreCrtMode();
  graph.CloseGraph();
  SDL_PumpEvents();
  SDL_DelEventWatch(&WindowHistory::Watch, &history);
  EXPECT_EQ(history.events, "SH");
}

}  // namespace
}  // namespace cirvel::graphics::window
