#pragma once
// Window shapes: region texts ("R0,0,10,10-E2,2,8,8", "AUTO") and the outline
// tracing that turns a picture's opaque pixels into polygons.

#include <QImage>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace yb::theme {

/// Most points a polygon may have; longer polygons are refused.
inline constexpr int kMaxPolygonPoints = 10000;

/// A W x H opacity mask, row by row (non-zero = opaque).
struct OpacityMask {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Opaque;
};

struct TracedOutline {
    bool Hole = false;
    std::vector<QPoint> Points;  ///< traced pixel positions
};

/// Traces every outline of the mask in scan order (columns, then rows). False
/// with "Queue is full." when a flood fill needs more than 20000 queued cells.
bool TraceOutlines(const OpacityMask& mask, std::vector<TracedOutline>& outlines,
                   std::string& error);
/// The traced pixel positions turned into a polygon along pixel edges.
std::vector<QPoint> OutlineToPolygon(const std::vector<QPoint>& points);
/// The region text of the traced outlines ("+P5:0,0;4,0;4,1;0,1;0,0;").
std::string OutlinesToText(const std::vector<TracedOutline>& outlines);
/// The region of the traced outlines (outer ones added, holes subtracted).
QRegion OutlinesToRegion(const std::vector<TracedOutline>& outlines);

/// Opacity of a picture drawn into a `size` rectangle: pixels with alpha, or,
/// for a picture without alpha, pixels differing from its bottom-left pixel.
OpacityMask MaskFromImage(const QImage& image, QSize size);

/// Builds a region from a region text for a control at `origin` whose picture
/// is drawn into `drawRect` (control coordinates). "AUTO" traces `mask`; "F"
/// is `drawRect`. Factors scale every x/w and y/h. `error` gets the tracing
/// error, if any (the region is then empty).
QRegion BuildRegion(std::string_view text, QRect drawRect, double fx, double fy, QPoint origin,
                    const OpacityMask* mask = nullptr, std::string* error = nullptr);

}  // namespace yb::theme
