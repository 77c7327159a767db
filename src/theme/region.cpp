/*
 * Turns opacity masks and region texts into QRegion window shapes. Tracer walks a padded cell
 * grid: flood fills claim each connected area of equal opacity, and Follow records the boundary
 * pixels of each area. OutlineToPolygon turns those pixels into pixel-edge polygons for
 * OutlinesToText and OutlinesToRegion. MaskFromImage derives the mask from a picture, and
 * BuildRegion either traces that mask for "AUTO" or parses a text of operators and shapes, with
 * Numbers reading the coordinates and each shape combined into the region from left to right.
 */
#include "theme/region.h"

#include <QPainterPath>
#include <QPolygon>
#include <cmath>

#include "text/big5.h"

namespace yb::theme {

namespace {

// Directions of a step. y grows downward, so kUp moves to y - 1, and adding 1 modulo 4 turns
// counter-clockwise on screen.
enum Dir { kRight = 0, kUp = 1, kLeft = 2, kDown = 3 };
constexpr int kDx[4] = {1, 0, -1, 0};
constexpr int kDy[4] = {0, -1, 0, 1};
// The bit cleared in the cell a step enters, per direction. Follow only enters a cell whose bit
// for that direction is still set, so a cell is entered at most once from each direction.
constexpr uint8_t kEnterBit[4] = {0x01, 0x04, 0x08, 0x02};
// Bits cleared in the cell just left, by (previous direction, new direction).
constexpr uint8_t kLeaveBits[4][4] = {
    {0x03, 0x01, 0x0F, 0x0B},
    {0x07, 0x05, 0x04, 0x0F},
    {0x0F, 0x0D, 0x0C, 0x08},
    {0x02, 0x0F, 0x0E, 0x0A},
};
// The most cells a flood fill may have queued at one time.
constexpr int kQueueSize = 20000;

// Cell bits: 0x10 marks an opaque pixel, 0x20 a cell not yet claimed by a flood fill, and the low
// four bits are the kEnterBit flags still open.
class Tracer {
  public:
    explicit Tracer(const OpacityMask& m) : w_(m.Width), h_(m.Height) {
        // A one-cell transparent border surrounds the mask, so walks and fills never leave the
        // vector.
        cells_.assign(static_cast<size_t>(w_ + 2) * (h_ + 2), 0x2F);
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x)
                if (m.Opaque[static_cast<size_t>(y) * w_ + x]) Cell(x, y) = 0x3F;
    }

    // Fills the background reachable from the border first, so no outline is made for it. Each
    // cell still unclaimed in column-major order then starts one outline, a hole when that cell is
    // transparent. The fill after Follow claims the rest of that area, so it is not traced again.
    bool Run(std::vector<TracedOutline>& out, std::string& error) {
        if (!Fill(-1, -1)) return Fail(error);
        for (int x = 0; x < w_; ++x) {
            for (int y = 0; y < h_; ++y) {
                if (!(Cell(x, y) & 0x20)) continue;
                TracedOutline outline;
                outline.Hole = !(Cell(x, y) & 0x10);
                Follow(x, y, outline.Points);
                if (!Fill(x, y)) return Fail(error);
                out.push_back(std::move(outline));
            }
        }
        return true;
    }

  private:
    static bool Fail(std::string& error) {
        error = "Queue is full.";
        return false;
    }
    // Maps x in -1..w_ and y in -1..h_ to the padded vector. With w_ = 3 the stride is 5, so (0,
    // 0) lands at index 6.
    uint8_t& Cell(int x, int y) { return cells_[static_cast<size_t>(y + 1) * (w_ + 2) + x + 1]; }
    bool Inside(int x, int y) const { return x >= -1 && x <= w_ && y >= -1 && y <= h_; }

    // Breadth-first fill over 4-neighbours that share the start cell's opacity and are still
    // unclaimed, clearing 0x20 on each. Returns false when the queue overflows, and the grid is
    // then left partly filled.
    bool Fill(int x0, int y0) {
        uint8_t cls = (Cell(x0, y0) & 0x10) | 0x20;
        std::vector<int> queue(kQueueSize);
        int head = 0, count = 0;
        auto put = [&](int x, int y) {
            if (count >= kQueueSize) return false;
            Cell(x, y) &= ~0x20;
            // Ring buffer of padded indexes. A cell is claimed when it is queued, so it is queued
            // only once.
            queue[(head + count) % kQueueSize] = (y + 1) * (w_ + 2) + x + 1;
            ++count;
            return true;
        };
        if (!put(x0, y0)) return false;
        while (count > 0) {
            int index = queue[head];
            head = (head + 1) % kQueueSize;
            --count;
            int x = index % (w_ + 2) - 1, y = index / (w_ + 2) - 1;
            auto visit = [&](int nx, int ny) {
                return (Cell(nx, ny) & 0x30) != cls || put(nx, ny);
            };
            // These bounds keep every neighbour inside the border: x - 1 >= -1 and x + 1 <= w_.
            if (x < w_ && !visit(x + 1, y)) return false;
            if (y < h_ && !visit(x, y + 1)) return false;
            if (x >= 0 && !visit(x - 1, y)) return false;
            if (y >= 0 && !visit(x, y - 1)) return false;
        }
        return true;
    }

    // Adds a traced position, dropping repeats and merging straight runs. After (0,0),(1,0),
    // appending (2,0) replaces (1,0). Appending (0,0) after (0,0),(2,0) is kept, because the run
    // reverses.
    static void Append(std::vector<QPoint>& points, QPoint n) {
        if (points.empty()) {
            points.push_back(n);
            return;
        }
        if (points.size() == 1) {
            if (n != points[0]) points.push_back(n);
            return;
        }
        QPoint s = points[points.size() - 2], l = points.back();
        if (n == l) return;
        bool collinear = (l.x() - s.x()) * (n.y() - l.y()) == (l.y() - s.y()) * (n.x() - l.x());
        auto sign = [](int v) { return (v > 0) - (v < 0); };
        bool turnsBack = sign(l.x() - s.x()) * sign(n.x() - l.x()) < 0 ||
                         sign(l.y() - s.y()) * sign(n.y() - l.y()) < 0;
        if (collinear && !turnsBack)
            points.back() = n;
        else
            points.push_back(n);
    }

    // At each step it tries a left turn, then straight, then a right turn, then a reversal. It
    // moves only into unclaimed cells of the start's opacity whose entering bit for that direction
    // is still set. The walk ends when no move is left.
    void Follow(int sx, int sy, std::vector<QPoint>& points) {
        uint8_t opacity = Cell(sx, sy) & 0x10;
        int x = sx, y = sy, dir = kRight;
        Cell(x, y) &= ~0x01;
        Append(points, QPoint(x, y));
        // Each move clears an entering bit, so the walk ends after at most
        // 4 moves per cell.
        for (size_t guard = cells_.size() * 4 + 4; guard > 0; --guard) {
            const int order[4] = {(dir + 1) % 4, dir, (dir + 3) % 4, (dir + 2) % 4};
            int next = -1;
            for (int d : order) {
                int nx = x + kDx[d], ny = y + kDy[d];
                if (!Inside(nx, ny)) continue;
                uint8_t c = Cell(nx, ny);
                if ((c & 0x10) == opacity && (c & 0x20) && (c & kEnterBit[d])) {
                    next = d;
                    break;
                }
            }
            if (next < 0) break;
            int px = x, py = y;
            x += kDx[next];
            y += kDy[next];
            Cell(x, y) &= ~kEnterBit[next];
            // Clears, in the cell just left, the entering bits that kLeaveBits lists for the turn
            // from dir to next.
            Cell(px, py) &= ~kLeaveBits[dir][next];
            dir = next;
            Append(points, QPoint(x, y));
            // Reaching the start again ends the walk unless the last step was leftward, in which
            // case the walk goes on.
            if (x == sx && y == sy && dir != kLeft) break;
        }
    }

    int w_, h_;
    std::vector<uint8_t> cells_;
};

// Reads numbers of a region text.
class Numbers {
  public:
    // Reads integers from the text, advancing the caller's position in place. Spaces, commas,
    // colons and semicolons separate the numbers.
    Numbers(std::string_view text, size_t& pos) : t_(text), pos_(pos) {}
    bool Next(int64_t& value) {
        while (pos_ < t_.size() &&
               (t_[pos_] == ' ' || t_[pos_] == ',' || t_[pos_] == ':' || t_[pos_] == ';'))
            ++pos_;
        bool negative = false;
        // A minus counts as a sign only when a digit follows, so in "-E" the minus stays an
        // operator for BuildRegion.
        if (pos_ < t_.size() && t_[pos_] == '-' && pos_ + 1 < t_.size() && isdigit(t_[pos_ + 1])) {
            negative = true;
            ++pos_;
        }
        // With no digit here it returns false, with the separators already skipped.
        if (pos_ >= t_.size() || !isdigit(static_cast<unsigned char>(t_[pos_]))) return false;
        int64_t v = 0;
        while (pos_ < t_.size() && isdigit(static_cast<unsigned char>(t_[pos_]))) {
            // Digits after the value reaches 100000000 are consumed but ignored, so "123456789012"
            // reads as 123456789.
            if (v < 100000000) v = v * 10 + (t_[pos_] - '0');
            ++pos_;
        }
        value = negative ? -v : v;
        return true;
    }

  private:
    static bool isdigit(unsigned char c) { return c >= '0' && c <= '9'; }
    std::string_view t_;
    size_t& pos_;
};

// Scales a coordinate and rounds half away from zero: 5 with factor 1.5 gives 8.
int Sx(int64_t v, double f) { return static_cast<int>(std::lround(static_cast<double>(v) * f)); }

}  // namespace

bool TraceOutlines(const OpacityMask& mask, std::vector<TracedOutline>& outlines,
                   std::string& error) {
    outlines.clear();
    error.clear();
    // An empty or undersized mask has no outlines and is not an error.
    if (mask.Width <= 0 || mask.Height <= 0 ||
        mask.Opaque.size() < static_cast<size_t>(mask.Width) * mask.Height)
        return true;
    Tracer tracer(mask);
    // A failed trace returns no partial outlines.
    if (!tracer.Run(outlines, error)) {
        outlines.clear();
        return false;
    }
    return true;
}

// Closes the path, then replaces each step from p to q with the pixel corners it runs along, using
// the step's direction to pick an offset from A for p and from B for q. For example,
// (0,0),(3,0),(0,0) gives (0,0),(4,0),(4,1),(0,1),(0,0), a 4 by 1 block.
std::vector<QPoint> OutlineToPolygon(const std::vector<QPoint>& in) {
    if (in.size() < 2) return in;
    std::vector<QPoint> points = in;
    if (points.back() != points.front()) points.push_back(points.front());
    static const QPoint A[10] = {{0, 0}, {1, 1}, {0, 1}, {0, 0},  {1, 1},
                                 {0, 0}, {0, 0}, {1, 0}, {1, -1}, {0, -1}};
    static const QPoint B[10] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 1},
                                 {0, 0}, {1, 0}, {0, 1}, {1, 1}, {1, 1}};
    std::vector<QPoint> out{points.front()};
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        QPoint p = points[i], q = points[i + 1];
        // d = xc + 3 * yc numbers the nine step directions 1..9; a rightward step is 6 and a
        // leftward step is 4.
        int xc = q.x() < p.x() ? 1 : q.x() == p.x() ? 2 : 3;
        int yc = q.y() < p.y() ? 0 : q.y() == p.y() ? 1 : 2;
        int d = xc + 3 * yc;
        // 5 is a step that does not move.
        if (d == 5) continue;
        QPoint a = p + A[d];
        if (a != out.back()) out.push_back(a);
        out.push_back(q + B[d]);
    }
    if (out.back() != out.front()) out.push_back(out.front());
    return out;
}

// Writes '-' for a hole and '+' otherwise before each shape, so BuildRegion replays the outlines
// in the same order.
std::string OutlinesToText(const std::vector<TracedOutline>& outlines) {
    std::string text;
    for (const TracedOutline& o : outlines) {
        text += o.Hole ? '-' : '+';
        // A single pixel becomes "R x,y;x+1,y+1;". BuildRegion reads this back as that one pixel,
        // because the far corner is exclusive.
        if (o.Points.size() == 1) {
            QPoint p = o.Points[0];
            text += "R" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ";" +
                    std::to_string(p.x() + 1) + "," + std::to_string(p.y() + 1) + ";";
            continue;
        }
        std::vector<QPoint> polygon = OutlineToPolygon(o.Points);
        text += "P" + std::to_string(polygon.size()) + ":";
        for (QPoint p : polygon) text += std::to_string(p.x()) + "," + std::to_string(p.y()) + ";";
    }
    return text;
}

QRegion OutlinesToRegion(const std::vector<TracedOutline>& outlines) {
    QRegion region;
    for (const TracedOutline& o : outlines) {
        QRegion shape;
        if (o.Points.size() == 1) {
            shape = QRegion(o.Points[0].x(), o.Points[0].y(), 1, 1);
        } else {
            std::vector<QPoint> polygon = OutlineToPolygon(o.Points);
            shape =
                QRegion(QPolygon(QList<QPoint>(polygon.begin(), polygon.end())), Qt::WindingFill);
        }
        // Outlines combine in the order given, so a hole subtracts only from the outlines before
        // it.
        region = o.Hole ? region.subtracted(shape) : region.united(shape);
    }
    return region;
}

OpacityMask MaskFromImage(const QImage& image, QSize size) {
    OpacityMask mask;
    // A null picture or an empty size gives a 0 by 0 mask.
    if (image.isNull() || size.isEmpty()) return mask;
    // The picture is stretched to size without keeping its aspect ratio.
    QImage scaled = image.size() == size ? image : image.scaled(size);
    scaled = scaled.convertToFormat(QImage::Format_ARGB32);
    mask.Width = size.width();
    mask.Height = size.height();
    mask.Opaque.resize(static_cast<size_t>(mask.Width) * mask.Height);
    // Whether alpha is used depends on the picture passed in. Without alpha, the scaled
    // bottom-left colour is the transparent key, and every pixel of exactly that colour is
    // transparent.
    bool alpha = image.hasAlphaChannel();
    QRgb key = scaled.pixel(0, mask.Height - 1);
    for (int y = 0; y < mask.Height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
        for (int x = 0; x < mask.Width; ++x)
            mask.Opaque[static_cast<size_t>(y) * mask.Width + x] =
                alpha ? qAlpha(row[x]) > 0 : row[x] != key;
    }
    return mask;
}

QRegion BuildRegion(std::string_view textIn, QRect drawRect, double fx, double fy, QPoint origin,
                    const OpacityMask* mask, std::string* error) {
    // The text is trimmed and upper-cased, so shape letters and "auto" are read regardless of
    // case.
    std::string text = UpperCaseBig5(TrimBig5(textIn));
    if (error) error->clear();
    if (text == "AUTO") {
        // Without a mask, "AUTO" covers all of drawRect. Traced outlines are in mask pixels and
        // are only moved by origin, not scaled by fx or fy.
        if (!mask) return QRegion(drawRect).translated(origin);
        std::vector<TracedOutline> outlines;
        std::string traceError;
        if (!TraceOutlines(*mask, outlines, traceError)) {
            if (error) *error = traceError;
            return QRegion();
        }
        return OutlinesToRegion(outlines).translated(origin);
    }
    // Shapes combine into a region that starts empty, so a leading "*" shape gives an empty result
    // and a leading "-" shape removes nothing.
    QRegion region;
    char op = '+';
    size_t pos = 0;
    while (pos < text.size()) {
        char c = text[pos++];
        // An operator waits for the next shape; a later operator replaces it.
        if (c == '+' || c == '*' || c == '#' || c == '-') {
            op = c;
            continue;
        }
        QRegion shape;
        bool built = true;
        Numbers numbers(text, pos);
        int64_t v[6];
        auto read = [&](int n) {
            for (int i = 0; i < n; ++i)
                if (!numbers.Next(v[i])) return false;
            return true;
        };
        switch (c) {
            case 'F':
                // F is drawRect as it stands, unscaled.
                shape = QRegion(drawRect);
                break;
            case 'N':
                // N is an empty shape: "*N" empties the region, and every other operator leaves it
                // unchanged.
                break;
            case 'R':
            case 'E':
                if (!read(4)) {
                    built = false;
                    break;
                }
                {
                    // Right and bottom are exclusive. "R0,0,10,10" with both factors 2 covers
                    // (0,0) to (19,19), 20 by 20 pixels. normalized() accepts the corners in
                    // either order.
                    QRect r(QPoint(Sx(v[0], fx), Sx(v[1], fy)),
                            QPoint(Sx(v[2], fx) - 1, Sx(v[3], fy) - 1));
                    shape =
                        QRegion(r.normalized(), c == 'E' ? QRegion::Ellipse : QRegion::Rectangle);
                }
                break;
            case 'S':
                if (!read(6)) {
                    built = false;
                    break;
                }
                {
                    QPainterPath path;
                    QRectF r(QPointF(Sx(v[0], fx), Sx(v[1], fy)),
                             QPointF(Sx(v[2], fx), Sx(v[3], fy)));
                    // The fifth and sixth numbers are the corner ellipse's width and height,
                    // halved into radii. Unlike R and E, this rectangle keeps its far edges as
                    // given, without the -1.
                    path.addRoundedRect(r.normalized(), Sx(v[4], fx) / 2.0, Sx(v[5], fy) / 2.0);
                    shape = QRegion(path.toFillPolygon().toPolygon());
                }
                break;
            case 'P':
            case 'Q': {
                int64_t n = 0;
                // The point count comes first and must be 1..kMaxPolygonPoints, followed by that
                // many x,y pairs. P fills by winding and Q by even-odd.
                if (!numbers.Next(n) || n < 1 || n > kMaxPolygonPoints) {
                    built = false;
                    break;
                }
                QPolygon polygon;
                polygon.reserve(static_cast<int>(n));
                for (int64_t i = 0; i < n && built; ++i) {
                    int64_t x, y;
                    if (!numbers.Next(x) || !numbers.Next(y))
                        built = false;
                    else
                        polygon << QPoint(Sx(x, fx), Sx(y, fy));
                }
                if (built) shape = QRegion(polygon, c == 'P' ? Qt::WindingFill : Qt::OddEvenFill);
                break;
            }
            default:
                continue;  // anything else between shapes is skipped
        }
        // A shape whose numbers fail is dropped, and the text already consumed is not read again.
        if (!built) continue;  // the pending operator applies to the next shape
        switch (op) {
            case '*':
                region = region.intersected(shape);
                break;
            case '#':
                region = region.xored(shape);
                break;
            case '-':
                region = region.subtracted(shape);
                break;
            default:
                region = region.united(shape);
                break;
        }
        // Each operator covers one shape; the shape after it defaults to union.
        op = '+';
    }
    return region.translated(origin);
}

}  // namespace yb::theme
