#pragma once
// What the X11 window system needs done by hand where no window manager runs (a bare X server
// such as a virtual display): nothing there acts on the requests SDL sends for a window manager.

struct SDL_Window;

namespace X11Window {

// Lets Xlib be called from more than one thread (the window's events on the main thread, the
// OpenGL thread's swaps): before any other Xlib call of the process. Nothing outside X11.
void InitThreads();

// Moves and sizes the window over its whole display; nothing outside X11.
void CoverDisplay(SDL_Window* window);

}  // namespace X11Window
