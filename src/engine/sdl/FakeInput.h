// Queues window-system events as if the user had produced them, for tests of a windowed
// SdlHost (under SDL's offscreen or dummy video driver). Only meaningful once a window host
// exists; positions are in window coordinates (pixels, origin top left).
#pragma once

namespace tw::sdl::fake {

enum class Key { Escape, Backspace, AndroidBack, Space };
enum class Window { Minimised, Restored, FocusLost, FocusGained, Close };

void mouseDown(int x, int y);
void mouseMove(int x, int y);
void mouseUp(int x, int y);
void key(Key k, bool down);
void window(Window change);
void quit();

} // namespace tw::sdl::fake
