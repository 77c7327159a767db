#pragma once
// What the windowing system lets a program do with its windows. X11 shapes,
// places and stacks windows as asked; under Wayland the compositor places
// and stacks them, and a window mask only limits where the mouse reaches, so
// the shaped (transparent) screen modes fall back to the plain ones there.

#include <string>

namespace yb::app {

struct PlatformCaps {
    bool ShapedWindows = true;  ///< a window mask cuts the window's visible shape
    bool PlaceWindows = true;   ///< move() places a top-level window
    bool StayOnTop = true;      ///< the stay-on-top hint is honoured
};

/// The abilities of a Qt platform plugin by its name ("xcb", "wayland",
/// "wayland-egl", "offscreen", ...). Unknown platforms are taken as able.
PlatformCaps CapsForPlatform(const std::string& platformName);
/// The running application's (QGuiApplication::platformName()).
PlatformCaps CurrentPlatformCaps();

/// A theme's transparency setting (0 not allowed, 1 allowed, 2 forced) as the
/// platform can honour it: never where windows cannot be shaped.
int PlatformTransparency(int themeTransparency, const PlatformCaps& caps);

}  // namespace yb::app
