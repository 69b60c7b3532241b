#include "app/render/X11Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
// Xlib last: its macros (None, Bool, Status) would rename what other headers declare.
#include <X11/Xlib.h>

namespace X11Window {

void InitThreads() { XInitThreads(); }

void CoverDisplay(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  SDL_Rect bounds;
  if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return;
  ::Display* display = info.info.x11.display;
  const ::Window xwindow = info.info.x11.window;
  XMoveResizeWindow(display, xwindow, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                    static_cast<unsigned>(bounds.h));
  XRaiseWindow(display, xwindow);
  XFlush(display);
}

}  // namespace X11Window
