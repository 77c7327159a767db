#include "theme/placement.h"

#include <cmath>

namespace yb::theme {

namespace {
int32_t R(double v) { return static_cast<int32_t>(std::lround(v)); }
}  // namespace

PlacedRect PlaceControl(const TControlPlacement& p, const tThemeHeader& h, double sizeFactor,
                        const PlacedRect* parent, bool parentResizes, int32_t clientWidth,
                        int32_t clientHeight) {
    PlacedRect r;
    r.Width = R(p.Width * sizeFactor);
    r.Height = R(p.Height * sizeFactor);
    if (parent) {
        double f = parentResizes ? h.ScaleFactor : 1.0;
        r.Left = parent->Left + R(p.Left * f);
        r.Top = parent->Top + R(p.Top * f);
        return r;
    }
    if (p.Anchors & kAnchorRight)
        r.Left =
            R((p.Left + p.Width) * h.ScaleX) + clientWidth - r.Width - R(h.ScreenWidth * h.ScaleX);
    else
        r.Left = R(p.Left * h.ScaleX);
    if (p.Anchors & kAnchorBottom)
        r.Top = R((p.Top + p.Height) * h.ScaleY) + clientHeight - r.Height -
                R(h.ScreenHeight * h.ScaleY);
    else
        r.Top = R(p.Top * h.ScaleY);
    return r;
}

}  // namespace yb::theme
