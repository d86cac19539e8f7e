#include "graphics/window/keys.h"

#include <csignal>

#include "console/console.h"

namespace cirvel::graphics {

namespace {

void TranslateKey(SDL_Keycode key, KeyQueue& queue) {
  switch (key) {
    case SDLK_ESCAPE: queue.Push(Key::Esc); return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: queue.Push(Key::Enter); return;
    case SDLK_BACKSPACE: queue.Push(Key::Backspace); return;
    case SDLK_TAB: queue.Push(Key::Tab); return;
    case SDLK_UP: queue.Push(Key::Up); return;
    case SDLK_DOWN: queue.Push(Key::Down); return;
    case SDLK_LEFT: queue.Push(Key::Left); return;
    case SDLK_RIGHT: queue.Push(Key::Right); return;
    case SDLK_HOME: queue.Push(Key::Home); return;
    case SDLK_END: queue.Push(Key::End); return;
    case SDLK_PAGEUP: queue.Push(Key::PgUp); return;
    case SDLK_PAGEDOWN: queue.Push(Key::PgDn); return;
    case SDLK_INSERT: queue.Push(Key::Ins); return;
    case SDLK_DELETE: queue.Push(Key::Del); return;
    case SDLK_F11: queue.Push(Key::F11); return;
    case SDLK_F12: queue.Push(Key::F12); return;
    default: break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F10)
    queue.Push(Key::Function(1 + static_cast<int>(key - SDLK_F1)));
}

}  // namespace

void WindowKeys::Pump(KeyQueue& queue) {
  // Polling SDL costs a round trip to the display server; once a
  // millisecond is plenty for typing.
  Uint64 now = SDL_GetTicks64();
  if (now == last_pump_ms_) return;
  last_pump_ms_ = now;
  SDL_Event event;
  while (SDL_PollEvent(&event)) Translate(event, queue);
}

void WindowKeys::Translate(const SDL_Event& event, KeyQueue& queue) {
  switch (event.type) {
    case SDL_QUIT: queue.Push(Key::Esc); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) queue.Push(Key::Esc);
      // A window uncovered again shows the last frame, which its surface keeps.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED && window && SDL_GetWindowSurface(window))
        SDL_UpdateWindowSurface(window);
      break;
    case SDL_TEXTINPUT:
      for (const char* p = event.text.text; *p; ++p) {
        auto c = static_cast<unsigned char>(*p);
        // Only ASCII has a code in the console's 8-bit convention.
        if (c >= 32 && c < 127) queue.Push(KeyPress::Char(c));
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

}  // namespace cirvel::graphics
