// Theme geometry on outside bytes: a theme document is read from the input and
// every control it places is laid out for both modes on a client area whose
// size the input's last bytes choose, panels before their children as the
// window does; then every region text of the theme (controls' and the
// background's) is built, tracing a mask cut from the input for "AUTO".
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "text/big5.h"
#include "theme/placement.cpp"
#include "theme/region.cpp"
#include "theme/theme_reader.cpp"
#include "theme/theme_values.cpp"
#include "theme/theme_xml.cpp"

namespace {

int32_t SizeFrom(const uint8_t* data, size_t size, size_t back) {
    if (size < back) return 640;
    // Client areas from empty to far larger than any screen, negative ones too.
    return static_cast<int32_t>(static_cast<int8_t>(data[size - back])) * 97;
}

yb::theme::OpacityMask MaskFrom(const uint8_t* data, size_t size) {
    yb::theme::OpacityMask mask;
    mask.Width = size > 0 ? 1 + data[0] % 48 : 1;
    mask.Height = size > 1 ? 1 + data[1] % 48 : 1;
    mask.Opaque.resize(static_cast<size_t>(mask.Width) * mask.Height);
    for (size_t i = 0; i < mask.Opaque.size(); ++i)
        mask.Opaque[i] = size > 0 ? (data[(i * 7) % size] >> (i % 8)) & 1 : 0;
    return mask;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace yb::theme;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    ThemeReadOptions options;
    options.ThemeFolder = "/themes/";
    options.MonitorWidth = 1280;
    options.MonitorHeight = 1024;
    options.Labels = {"LB_TITLE"};
    options.Memos = {"ME_MEMO"};
    options.Grids = {"SG_POEM"};
    ThemeDocument theme;
    std::string error;
    if (!ReadTheme(bytes, options, theme, error)) return 0;

    const int32_t width = SizeFrom(data, size, 1);
    const int32_t height = SizeFrom(data, size, 2);
    for (const bool writing : {false, true}) {
        std::map<std::string, PlacedRect> placed;
        std::map<std::string, bool> resizes;
        for (const ThemeControl& control : theme.Controls) {
            const TControlPlacement& p = writing ? control.Editor : control.Reader;
            const bool picture =
                control.Kind == ControlKind::Panel || control.Kind == ControlKind::Image;
            const double factor = picture && !control.Resize ? 1.0 : theme.Header.ScaleFactor;
            const PlacedRect* parent = nullptr;
            bool parentResizes = false;
            if (auto it = placed.find(p.Parent); it != placed.end()) {
                parent = &it->second;
                parentResizes = resizes[p.Parent];
            }
            placed[control.Name] =
                PlaceControl(p, theme.Header, factor, parent, parentResizes, width, height);
            resizes[control.Name] = control.Resize;
        }
    }

    const OpacityMask mask = MaskFrom(data, size);
    const QRect draw(0, 0, mask.Width, mask.Height);
    for (const ThemeControl& control : theme.Controls) {
        if (control.Region.empty()) continue;
        std::string traceError;
        (void)BuildRegion(yb::UpperCaseBig5(yb::TrimBig5(control.Region)), draw,
                          theme.Header.ScaleX, theme.Header.ScaleY, QPoint(3, 4), &mask,
                          &traceError);
    }
    if (!theme.BackgroundRegion.empty())
        (void)BuildRegion(yb::UpperCaseBig5(yb::TrimBig5(theme.BackgroundRegion)),
                          QRect(0, 0, 800, 600), theme.Header.ScaleX, theme.Header.ScaleY,
                          QPoint(0, 0));
    return 0;
}
