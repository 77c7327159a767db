#pragma once
// Where a themed control goes on the window for the current mode.

#include <cstdint>

#include "theme/theme_model.h"

namespace yb::theme {

struct PlacedRect {
    int32_t Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const PlacedRect&) const = default;
};

/// Places a control. `sizeFactor` is the theme's ScaleFactor, or 1.0 for a
/// picture that does not resize. `parent` is the already placed parent panel
/// (nullptr at top level) and `parentResizes` whether that panel resizes.
/// Right/Bottom anchors keep the scaled distance to the client area's edge.
PlacedRect PlaceControl(const TControlPlacement& placement, const tThemeHeader& header,
                        double sizeFactor, const PlacedRect* parent, bool parentResizes,
                        int32_t clientWidth, int32_t clientHeight);

}  // namespace yb::theme
