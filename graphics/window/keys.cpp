#include "graphics/window/keys.h"

#include <csignal>

#include "console/console.h"

namespace cirvel::graphics::window {

namespace {

void TranslateKey(SDL_Keycode key, console::KeyQueue& queue) {
  switch (key) {
    case SDLK_ESCAPE: queue.Push(console::Key::Esc); return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: queue.Push(console::Key::Enter); return;
    case SDLK_BACKSPACE: queue.Push(console::Key::Backspace); return;
    case SDLK_TAB: queue.Push(console::Key::Tab); return;
    case SDLK_UP: queue.Push(console::Key::Up); return;
    case SDLK_DOWN: queue.Push(console::Key::Down); return;
    case SDLK_LEFT: queue.Push(console::Key::Left); return;
    case SDLK_RIGHT: queue.Push(console::Key::Right); return;
    case SDLK_HOME: queue.Push(console::Key::Home); return;
    case SDLK_END: queue.Push(console::Key::End); return;
    case SDLK_PAGEUP: queue.Push(console::Key::PgUp); return;
    case SDLK_PAGEDOWN: queue.Push(console::Key::PgDn); return;
    case SDLK_INSERT: queue.Push(console::Key::Ins); return;
    case SDLK_DELETE: queue.Push(console::Key::Del); return;
    case SDLK_F11: queue.Push(console::Key::F11); return;
    case SDLK_F12: queue.Push(console::Key::F12); return;
    default: break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F10)
    queue.Push(console::Key::Function(1 + static_cast<int>(key - SDLK_F1)));
}

}  // namespace

void WindowKeys::Pump(console::KeyQueue& queue) {
  // Polling SDL costs a round trip to the display server; once a
  // millisecond is plenty for typing.
  Uint64 now = SDL_GetTicks64();
  if (now == last_pump_ms_) return;
  last_pump_ms_ = now;
  SDL_Event event;
  while (SDL_PollEvent(&event)) Translate(event, queue);
}

void WindowKeys::Translate(const SDL_Event& event, console::KeyQueue& queue) {
  switch (event.type) {
    case SDL_QUIT: queue.Push(console::Key::Esc); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) queue.Push(console::Key::Esc);
      // A window uncovered again shows the last frame, which its surface keeps.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED && window && SDL_GetWindowSurface(window))
        SDL_UpdateWindowSurface(window);
      break;
    case SDL_TEXTINPUT:
      for (const char* p = event.text.text; *p; ++p) {
        auto c = static_cast<unsigned char>(*p);
        // Only ASCII has a code in the console's 8-bit convention.
        if (c >= 32 && c < 127) queue.Push(console::KeyPress::Char(c));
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
    default: break;
  }
}

}  // namespace cirvel::graphics::window
