#include "theme/placement.h"

#include <algorithm>
#include <cmath>

namespace yb::theme {

namespace {

// Qt's limit for widget coordinates and sizes; a theme's numbers (even
// clamped when read) times large scale factors may go far beyond it.
constexpr double kMaxPlaced = 16777215.0;

int32_t R(double v) {
    if (!(v == v)) return 0;  // NaN
    return static_cast<int32_t>(std::lround(std::clamp(v, -kMaxPlaced, kMaxPlaced)));
}

}  // namespace

PlacedRect PlaceControl(const TControlPlacement& p, const tThemeHeader& h, double sizeFactor,
                        const PlacedRect* parent, bool parentResizes, int32_t clientWidth,
                        int32_t clientHeight) {
    // All in double and rounded step by step as before, so that no sum of
    // theme numbers can overflow an int.
    auto r64 = [](double v) { return static_cast<double>(R(v)); };
    PlacedRect r;
    r.Width = R(p.Width * sizeFactor);
    r.Height = R(p.Height * sizeFactor);
    if (parent) {
        const double f = parentResizes ? h.ScaleFactor : 1.0;
        r.Left = R(static_cast<double>(parent->Left) + r64(p.Left * f));
        r.Top = R(static_cast<double>(parent->Top) + r64(p.Top * f));
        return r;
    }
    if (p.Anchors & kAnchorRight)
        r.Left = R(r64((static_cast<double>(p.Left) + p.Width) * h.ScaleX) + clientWidth - r.Width -
                   r64(h.ScreenWidth * h.ScaleX));
    else
        r.Left = R(p.Left * h.ScaleX);
    if (p.Anchors & kAnchorBottom)
        r.Top = R(r64((static_cast<double>(p.Top) + p.Height) * h.ScaleY) + clientHeight -
                  r.Height - r64(h.ScreenHeight * h.ScaleY));
    else
        r.Top = R(p.Top * h.ScaleY);
    return r;
}

}  // namespace yb::theme
