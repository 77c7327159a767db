/*
 * Reads colour text into TColor values, writes values back as text, resolves system colours to RGB
 * and blends two colours. Every text path starts with Prepare (trim, Big5 upper-case, drop a
 * trailing "色"). ReferenceOf then checks for a category name followed by a slot name, and
 * FromPrepared tries the name table, "#", "RGB(...)" and plain numbers before falling back to
 * kColorDefault. GetTables builds the name, category and slot tables once, converting their UTF-8
 * source text to Big5. The system colour table holds atomics that start at the defaults and can be
 * overwritten by SetSystemColorRgb.
 */
#include "text/colour.h"

#include <atomic>
#include <charconv>
#include <mutex>

#include "text/big5.h"
#include "text/codepage.h"
#include "text/colour_name_table.h"

namespace yb {

namespace {

// Names for "none"; they are looked up after the table above.
constexpr const char* kNoneNames[] = {"透明", "TRANSPARENT", "無", "NONE"};

// The position of each name is its category index, used by MakeCategoryReference when reading and
// by ColorToText when writing.
constexpr const char* kCategoryNamesUtf8[kColorCategoryCount] = {
    "正文", "譜號", "錯誤",   "灰譜",   "對偶",   "註釋",   "亮化",
    "淡化", "連接", "其它一", "其它二", "其它三", "其它四", "存疑"};
// The position of each name is its slot index within a category reference.
constexpr const char* kSlotNamesUtf8[kColorSlotCount] = {"文字", "背景", "反白文字", "反白背景"};

// "色" in Big5.
constexpr std::string_view kColourSuffix = "\xA6\xE2";

// Classic default values of the window system's colours (0xRRGGBB), indexed by colour number.
constexpr std::uint32_t kDefaultSystemColours[kSysColorCount] = {
    0xC8C8C8,  // 0 scroll bar
    0x3A6EA5,  // 1 desktop
    0x99B4D1,  // 2 active caption
    0xBFCDDB,  // 3 inactive caption
    0xF0F0F0,  // 4 menu
    0xFFFFFF,  // 5 window
    0x646464,  // 6 window frame
    0x000000,  // 7 menu text
    0x000000,  // 8 window text
    0x000000,  // 9 caption text
    0xB4B4B4,  // 10 active border
    0xF4F7FC,  // 11 inactive border
    0xABABAB,  // 12 application workspace
    0x3399FF,  // 13 highlight
    0xFFFFFF,  // 14 highlight text
    0xF0F0F0,  // 15 button face
    0xA0A0A0,  // 16 button shadow
    0x6D6D6D,  // 17 grey text
    0x000000,  // 18 button text
    0x434E54,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x696969,  // 21 3D dark shadow
    0xE3E3E3,  // 22 3D light
    0x000000,  // 23 tooltip text
    0xFFFFE1,  // 24 tooltip background
    0xB5B5B5,  // 25 (unused)
    0x0066CC,  // 26 hot-tracked item
    0xB9D1EA,  // 27 active caption gradient
    0xD7E4F2,  // 28 inactive caption gradient
    0x3399FF,  // 29 menu highlight
    0xF0F0F0,  // 30 menu bar
};

// Swaps the byte order from the source's 0xRRGGBB to the stored 0x00BBGGRR, so 0x3399FF becomes
// 0xFF9933.
constexpr TColor FromRrggbb(std::uint32_t v) {
    return RgbColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// The constructor stores every default through an atomic, so readers and SetSystemColorRgb can run
// on different threads without a lock.
struct SystemColours {
    SystemColours() {
        for (int i = 0; i < kSysColorCount; ++i) rgb[i].store(FromRrggbb(kDefaultSystemColours[i]));
    }
    std::array<std::atomic<TColor>, kSysColorCount> rgb;
};

// The function-local static is built on first call, so the defaults are in place before any read.
std::array<std::atomic<TColor>, kSysColorCount>& SystemTable() {
    static SystemColours table;
    return table.rgb;
}

struct Tables {
    std::vector<tColorName> names;
    std::array<std::string, kColorCategoryCount> categories;
    std::array<std::string, kColorSlotCount> slots;
};

// Gives table names the same trim, conversion and upper-casing that Prepare gives input, so
// FromPrepared can compare them with plain equality.
std::string Normalise(std::string_view utf8) { return UpperCaseBig5(TrimBig5(Utf8ToBig5(utf8))); }

// The static is initialised once, thread-safely, by the lambda. The "none" names come after the
// raw names, so a raw name with the same text wins, because lookup stops at the first match.
const Tables& GetTables() {
    static const Tables tables = [] {
        Tables t;
        t.names.reserve(colour_names::RawNames().size() + std::size(kNoneNames));
        for (const colour_names::RawName& raw : colour_names::RawNames()) {
            t.names.push_back({Normalise(raw.name), FromRrggbb(raw.rrggbb)});
        }
        for (const char* name : kNoneNames) t.names.push_back({Normalise(name), kColorNone});
        for (int i = 0; i < kColorCategoryCount; ++i)
            t.categories[i] = Utf8ToBig5(kCategoryNamesUtf8[i]);
        for (int i = 0; i < kColorSlotCount; ++i) t.slots[i] = Utf8ToBig5(kSlotNamesUtf8[i]);
        return t;
    }();
    return tables;
}

// Trimmed and upper-cased text; a trailing "色" removed from texts longer than 3 bytes.
std::string Prepare(std::string_view text) {
    std::string s = UpperCaseBig5(TrimBig5(text));
    if (s.size() > 3) {
        std::size_t last = 0;
        for (std::size_t i = 0; i < s.size(); i = NextCharPos(s, i)) last = i;
        if (std::string_view(s).substr(last) == kColourSuffix) s.erase(last);
    }
    return s;
}

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

// A whole-text integer: decimal with an optional minus sign, or hexadecimal after "$".
std::optional<TColor> ParseNumber(std::string_view s) {
    if (s.empty()) return std::nullopt;
    if (s[0] == '$') {
        std::string_view h = s.substr(1);
        if (h.empty() || h.size() > 8) return std::nullopt;
        std::uint32_t v = 0;
        auto [p, ec] = std::from_chars(h.data(), h.data() + h.size(), v, 16);
        if (ec != std::errc() || p != h.data() + h.size()) return std::nullopt;
        return v;
    }
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v, 10);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    if (v < INT32_MIN || v > static_cast<std::int64_t>(UINT32_MAX)) return std::nullopt;
    return static_cast<TColor>(static_cast<std::uint32_t>(v));
}

// After "#", three digits are doubled ("F0A" becomes "FF00AA"). Shorter text is zero-padded on the
// left ("12" becomes "000012", and a bare "#" gives black), and longer text is cut to six digits.
// The unchecked from_chars is fine because all six digits were validated first.
std::optional<TColor> ParseHash(std::string_view text) {
    std::string s(TrimBig5(text.substr(1)));
    if (s.size() == 3) s = {s[0], s[0], s[1], s[1], s[2], s[2]};
    if (s.size() < 6) s.insert(0, 6 - s.size(), '0');
    s.resize(6);
    for (char c : s) {
        if (!IsHexDigit(c)) return std::nullopt;
    }
    std::uint32_t v = 0;
    std::from_chars(s.data(), s.data() + 6, v, 16);
    return FromRrggbb(v);
}

// The parentheses must enclose exactly three decimal parts. Each is masked to its low byte (256
// becomes 0, -1 becomes 255), and part i shifts by 8*i, so red lands in the low byte.
std::optional<TColor> ParseRgb(std::string_view text) {
    std::string_view s = TrimBig5(text.substr(3));
    if (s.size() < 2 || s.front() != '(' || s.back() != ')') return std::nullopt;
    tStringRec parts = SplitBig5(s.substr(1, s.size() - 2), ",");
    if (parts.count != 3) return std::nullopt;
    TColor c = 0;
    for (int i = 0; i < 3; ++i) {
        std::string_view item = TrimBig5(parts.items[i]);
        int v = 0;
        auto [p, ec] = std::from_chars(item.data(), item.data() + item.size(), v, 10);
        if (item.empty() || ec != std::errc() || p != item.data() + item.size())
            return std::nullopt;
        c |= static_cast<TColor>(v & 0xFF) << (8 * i);
    }
    return c;
}

// The category name must be a strict prefix, and the rest must equal a slot name exactly. "正文背景"
// gives category 0, slot 1, which is 0x76000001. A failed slot match goes on to later categories.
std::optional<TColor> ReferenceOf(std::string_view prepared) {
    const Tables& t = GetTables();
    for (int cat = 0; cat < kColorCategoryCount; ++cat) {
        const std::string& cn = t.categories[cat];
        if (prepared.size() <= cn.size() || prepared.substr(0, cn.size()) != cn) continue;
        std::string_view rest = prepared.substr(cn.size());
        for (int slot = 0; slot < kColorSlotCount; ++slot) {
            if (rest == t.slots[slot]) return MakeCategoryReference(cat, slot);
        }
    }
    return std::nullopt;
}

// Names are tried before the numeric forms, so a name always beats a number-like reading of the
// same text. Anything no form accepts yields kColorDefault.
TColor FromPrepared(std::string_view s) {
    for (const tColorName& entry : GetTables().names) {
        if (entry.name == s) return entry.value;
    }
    if (s.empty()) return kColorDefault;
    std::optional<TColor> c;
    if (s[0] == '#') {
        c = ParseHash(s);
    } else if (s.substr(0, 3) == "RGB") {
        c = ParseRgb(s);
    } else {
        c = ParseNumber(s);
    }
    return c.value_or(kColorDefault);
}

}  // namespace

const std::array<std::string, kColorCategoryCount>& ColorCategoryNames() {
    return GetTables().categories;
}

const std::array<std::string, kColorSlotCount>& ColorSlotNames() { return GetTables().slots; }

// Only forces the one-time table construction.
void NormalizeColorNames() { (void)GetTables(); }

const std::vector<tColorName>& ColorNames() { return GetTables().names; }

TColor ColorFromText(std::string_view text) { return FromPrepared(Prepare(text)); }

std::optional<TColor> CategoryReferenceFromText(std::string_view text) {
    return ReferenceOf(Prepare(text));
}

// References are tried first, so text naming a reference never reaches the name table.
TColor ColorFromTextWithReferences(std::string_view text) {
    std::string s = Prepare(text);
    if (std::optional<TColor> ref = ReferenceOf(s)) return *ref;
    return FromPrepared(s);
}

// Checking the default and none values first keeps them out of the later branches. An RGB value is
// written red first, reversing its storage, so 0xFF9933 becomes "#3399FF". System colours fall to
// signed decimal, so 0x80000008 becomes "-2147483640", which ParseNumber reads back.
std::string ColorToText(TColor c) {
    if (c == kColorDefault) return {};
    if (c == kColorNone) return "NONE";
    if (IsCategoryReference(c)) {
        const Tables& t = GetTables();
        return t.categories[ReferenceCategory(c)] + t.slots[ReferenceSlot(c)];
    }
    if ((c & 0xFF000000) == 0) {
        static constexpr char kHex[] = "0123456789ABCDEF";
        std::string s = "#";
        for (std::uint8_t v : {RedOf(c), GreenOf(c), BlueOf(c)}) {
            s.push_back(kHex[v >> 4]);
            s.push_back(kHex[v & 0xF]);
        }
        return s;
    }
    return std::to_string(static_cast<std::int32_t>(c));
}

TColor SystemColorRgb(int index) {
    if (index < 0 || index >= kSysColorCount) return 0;
    return SystemTable()[index].load();
}

void SetSystemColorRgb(int index, TColor rgb) {
    if (index < 0 || index >= kSysColorCount) return;
    SystemTable()[index].store(rgb & 0x00FFFFFF);
}

// The system colour index is the low byte, so 0x80000008 reads entry 8. Indexes past 30 give black
// through SystemColorRgb.
TColor ColorToRgb(TColor c) {
    if (IsSystemColor(c)) return SystemColorRgb(static_cast<int>(c & 0xFF));
    return c & 0x00FFFFFF;
}

// The +50 rounds to nearest. White over black at 30 percent gives (0*70 + 255*30 + 50) / 100 = 77
// per channel.
TColor BlendColor(TColor a, TColor b, int percent) {
    if (percent < 0) percent = 0;
    if (percent > 100) percent = 100;
    TColor ra = ColorToRgb(a);
    TColor rb = ColorToRgb(b);
    auto mix = [&](int shift) -> TColor {
        int ca = static_cast<int>((ra >> shift) & 0xFF);
        int cb = static_cast<int>((rb >> shift) & 0xFF);
        int v = (cb * (100 - percent) + ca * percent + 50) / 100;
        return static_cast<TColor>(v) << shift;
    };
    return mix(0) | mix(8) | mix(16);
}

}  // namespace yb
