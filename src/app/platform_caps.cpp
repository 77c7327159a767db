/*
 * Turns a Qt platform plugin name into the window abilities the program may rely on. Names
 * starting with "wayland" lose shaping, placing and stay-on-top, and any other name keeps all
 * three.
 */
#include "app/platform_caps.h"

#include <QGuiApplication>

namespace yb::app {

PlatformCaps CapsForPlatform(const std::string& platformName) {
    PlatformCaps caps;
    if (platformName.rfind("wayland", 0) == 0) {
        caps.ShapedWindows = false;
        caps.PlaceWindows = false;
        caps.StayOnTop = false;
    }
    return caps;
}

PlatformCaps CurrentPlatformCaps() {
    return CapsForPlatform(QGuiApplication::platformName().toStdString());
}

int PlatformTransparency(int themeTransparency, const PlatformCaps& caps) {
    return caps.ShapedWindows ? themeTransparency : 0;
}

}  // namespace yb::app
