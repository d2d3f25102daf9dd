/*
 * Builds synthetic SDL events and pushes them onto SDL's own queue, where SdlHost::pollEvents
 * picks them up on its next run. SDL_PushEvent copies the event, so the locals may go out of scope
 * at once. Nothing is handled inside these calls.
 */
#include "engine/sdl/FakeInput.h"

#include <SDL.h>

namespace tw::sdl::fake {
namespace {
void button(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}
} // namespace

void mouseDown(int x, int y) {
    button(SDL_MOUSEBUTTONDOWN, x, y);
}
void mouseUp(int x, int y) {
    button(SDL_MOUSEBUTTONUP, x, y);
}

void mouseMove(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

// The table follows the order of Key, so both must change together. The zeroed event has repeat 0,
// so a down counts as a fresh press in pollEvents.
void key(Key k, bool down) {
    static const SDL_Keycode codes[] = {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK, SDLK_SPACE};
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = codes[static_cast<int>(k)];
    SDL_PushEvent(&e);
}

// Indexed by the order of Window, like the key table.
void window(Window change) {
    static const Uint8 codes[] = {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
                                  SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
                                  SDL_WINDOWEVENT_CLOSE};
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = codes[static_cast<int>(change)];
    SDL_PushEvent(&e);
}

void quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

} // namespace tw::sdl::fake
