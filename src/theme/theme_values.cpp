// The theme's small values read from text: flags, anchors, action names,
// paths, the scale of a design on a monitor, and the header as the options
// dialog describes it.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "text/big5.h"
#include "text/big5_literal.h"
#include "theme/theme_model.h"
#include "theme/theme_xml.h"

namespace yb::theme {

// Empty or all-space text gives def. The text "0", the Big5 words 非, 否 and 不, and FALSE or NO as
// compared on the UpperCaseBig5 form give false. Any other text, such as "2" or "abc", gives true.
bool ParseFlag(std::string_view text, bool def) {
    std::string t(TrimBig5(text));
    if (t.empty()) return def;
    std::string upper = UpperCaseBig5(t);
    if (t == "0" || t == Big5Literal("非") || t == Big5Literal("否") || t == Big5Literal("不") ||
        upper == "FALSE" || upper == "NO")
        return false;
    return true;
}

// The single digits 1 to 4 each name a fixed pair of sides and ignore start, so "1" gives top and
// right. Any other text adds each comma-separated side name to start, and unknown items add
// nothing: "top, left" with start 0 gives kAnchorTop | kAnchorLeft.
uint8_t ParseAnchors(std::string_view text, uint8_t start) {
    std::string t(TrimBig5(text));
    if (t == "1") return kAnchorTop | kAnchorRight;
    if (t == "2") return kAnchorLeft | kAnchorBottom;
    if (t == "3") return kAnchorRight | kAnchorBottom;
    if (t == "4") return kAnchorLeft | kAnchorTop;
    uint8_t anchors = start;
    // rest views t, which lives until the return, so the view stays valid while the loop narrows
    // it.
    std::string_view rest = t;
    while (!rest.empty()) {
        size_t comma = rest.find(',');
        std::string item = UpperCaseBig5(TrimBig5(rest.substr(0, comma)));
        if (item == "TOP")
            anchors |= kAnchorTop;
        else if (item == "BOTTOM")
            anchors |= kAnchorBottom;
        else if (item == "LEFT")
            anchors |= kAnchorLeft;
        else if (item == "RIGHT")
            anchors |= kAnchorRight;
        // The last item has no comma; substr(0, npos) above has already taken all of rest.
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    return anchors;
}

// A value whose upper form starts with SCRIPT and then a colon gives a script reference, keeping
// the name's own case. Everything else becomes an action name: "Save as..." drops its dots, turns
// the space into an underscore and returns "AC_SAVE_AS". "Scripting" has no colon, so it gives
// "AC_SCRIPTING".
ActionRef ResolveActionText(std::string_view value) {
    std::string trimmed(TrimBig5(value));
    std::string upper = UpperCaseBig5(trimmed);
    if (upper.rfind("SCRIPT", 0) == 0) {
        // The six bytes of SCRIPT are cut from trimmed, not from upper, so the script name keeps
        // its case.
        std::string rest(TrimBig5(std::string_view(trimmed).substr(6)));
        if (!rest.empty() && rest.front() == ':')
            return {true, std::string(TrimBig5(rest.substr(1)))};
    }
    while (!upper.empty() && upper.back() == '.') upper.pop_back();
    for (size_t i = 0; i < upper.size(); ++i) {
        // On a Big5 lead byte, the trail byte is skipped so it is never rewritten as if it were
        // ASCII.
        if (static_cast<unsigned char>(upper[i]) >= 0x80) {
            ++i;
            continue;
        }
        if (upper[i] == ' ' || upper[i] == '-') upper[i] = '_';
    }
    // Each "__" is erased whole rather than shortened. "A - B" becomes "A___B" and then "A_B",
    // while "A  B" becomes "A__B" and then "AB".
    for (size_t at; (at = upper.find("__")) != std::string::npos;) upper.erase(at, 2);
    return {false, "AC_" + upper};
}

// A lone slash or backslash means base itself. A RES: path in any case is kept as it is, and under
// a RES: base the path is only prefixed. Otherwise backslashes become slashes, and a path with no
// colon and no leading slash is appended to base with no separator added. For example, base
// "themes/a/" with "img\bg.gif" gives "themes/a/img/bg.gif".
std::string ResolveThemePath(std::string_view path, const std::string& base) {
    std::string p(TrimBig5(path));
    if (p == "\\" || p == "/") return base;
    if (p.size() >= 4 && UpperCaseBig5(p.substr(0, 4)) == "RES:") return p;
    if (base == "RES:") return "RES:" + p;
    std::string converted = p;
    std::replace(converted.begin(), converted.end(), '\\', '/');
    if (converted.find(':') == std::string::npos && converted.front() != '/')
        return base + converted;
    return converted;
}

// A non-positive design or monitor size resets all three scales to 1. Otherwise h.Scale is the
// percentage of the ratio's distance from 1 that is applied. An 800-wide design on a 1600-wide
// monitor with Scale 50 gives sx 2 and ScaleX (2 - 1) * 50 / 100 + 1 = 1.5.
void ComputeScale(int32_t monitorWidth, int32_t monitorHeight, tThemeHeader& h) {
    if (h.ScreenWidth <= 0 || h.ScreenHeight <= 0 || monitorWidth <= 0 || monitorHeight <= 0) {
        h.ScaleX = h.ScaleY = h.ScaleFactor = 1.0;
        return;
    }
    double sx = static_cast<double>(monitorWidth) / h.ScreenWidth;
    double sy = static_cast<double>(monitorHeight) / h.ScreenHeight;
    h.ScaleX = (sx - 1) * h.Scale / 100.0 + 1;
    h.ScaleY = (sy - 1) * h.Scale / 100.0 + 1;
    // A negative or absurd scale must not turn the layout inside out.
    h.ScaleX = std::clamp(h.ScaleX, 0.05, 20.0);
    h.ScaleY = std::clamp(h.ScaleY, 0.05, 20.0);
    // The smaller axis scale lets a uniform scale fit in both directions.
    h.ScaleFactor = std::min(h.ScaleX, h.ScaleY);
}

// When ok is false, the default-built info is returned unfilled. The caption is the title and the
// design size, such as "Autumn  (1024X768)". A missing title falls back to the file name after its
// last slash or backslash.
tThemeFileInfo DescribeHeader(const tThemeHeader& h, const std::string& fileName, bool ok) {
    tThemeFileInfo info;
    if (!ok) return info;
    info.BackgroundColor = h.BackgroundColor;
    info.TransparentColor = h.TransparentColor;
    info.Scale = h.Scale;
    info.AllowBackgroundChange = h.AllowBackgroundChange;
    info.Shadow = h.Shadow;
    info.HasTransparentColor = h.HasTransparentColor;
    std::string title = h.Title;
    if (title.empty()) {
        size_t slash = fileName.find_last_of("/\\");
        title = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    }
    info.Caption =
        title + "  (" + std::to_string(h.ScreenWidth) + "X" + std::to_string(h.ScreenHeight) + ")";
    // Empty fields are skipped, and CRLF goes only between lines that are present, so there is no
    // leading or doubled break.
    auto add = [&](const std::string& label, const std::string& text) {
        if (text.empty()) return;
        if (!info.Description.empty()) info.Description += "\r\n";
        info.Description += label + text;
    };
    add(Big5Literal("作者："), h.Author);
    add(Big5Literal("版本："), h.Version);
    add("", h.Comment);
    info.FileName = std::string(TrimBig5(fileName));
    info.SnapshotFile = h.Snapshot;
    info.BackgroundFile = h.BackgroundFile;
    return info;
}

}  // namespace yb::theme
