#include "text/colour.h"

#include <atomic>
#include <charconv>
#include <mutex>

#include "text/big5.h"
#include "text/codepage.h"

namespace yb {

namespace {

// The name table as written in this source (UTF-8), values as 0xRRGGBB for readability.  It is
// turned into Big5, trimmed and upper-cased once, on first use.
struct RawName {
    const char* name;
    std::uint32_t rrggbb;
};

constexpr RawName kRawNames[] = {
    {"丁香", 0xCCA4E3},
    {"大紅", 0xFF2121},
    {"中紫", 0x9370DB},
    {"中藍", 0x0000CD},
    {"丹", 0xFF4E20},
    {"天藍", 0x87CEEB},
    {"水", 0x88ADA6},
    {"水紅", 0xF3D3E7},
    {"水綠", 0xD4F2E7},
    {"水鴨", 0x008080},
    {"水藍", 0xD2F0F4},
    {"火紅", 0xFF2D51},
    {"巧克力", 0xD2691E},
    {"玄", 0x622A1D},
    {"玄青", 0x3D3B4F},
    {"玉", 0x2EDFA3},
    {"白", 0xFFFFFF},
    {"石板灰", 0x708090},
    {"石青", 0x7BCFA6},
    {"石黃", 0xE9BB1D},
    {"石榴紅", 0xF20C00},
    {"石綠", 0x16A951},
    {"朱", 0xFF4C00},
    {"朱古力", 0xD2691E},
    {"朱紅", 0xFF4C00},
    {"灰", 0x808080},
    {"灰棕", 0xF5F5DC},
    {"竹青", 0x789262},
    {"米", 0xF5F5DC},
    {"米黃", 0xFFFFBF},
    {"老銀", 0xBACAC6},
    {"彤", 0xF35336},
    {"杏紅", 0xFF8C31},
    {"杏黃", 0xFFA631},
    {"豆綠", 0x9ED048},
    {"赤", 0xC3272B},
    {"赤金", 0xF2BE45},
    {"乳白", 0xFFFBF0},
    {"松花綠", 0x057748},
    {"松柏綠", 0x21A675},
    {"油綠", 0x00BC12},
    {"玫瑰紅", 0xFF00FF},
    {"花青", 0x003472},
    {"金", 0xFFD700},
    {"青", 0x00FF00},
    {"青白", 0xC0EBD7},
    {"青翠", 0x00E079},
    {"青蔥", 0x0AA344},
    {"青藍", 0x008080},
    {"亮石板灰", 0x778899},
    {"亮藍", 0x00FFFF},
    {"品紅", 0xF00056},
    {"幽靈白", 0xF8F8FF},
    {"春綠", 0x00FF7F},
    {"柳黃", 0xC9DD22},
    {"柳綠", 0xAFDD22},
    {"洋紅", 0xFF00FF},
    {"紅", 0xFF0000},
    {"紅褐", 0x9B4400},
    {"弱綠", 0x98FB98},
    {"栗", 0x60281E},
    {"桃肉", 0xFFDAB9},
    {"桃紅", 0xF47983},
    {"殷紅", 0xBE002F},
    {"海棠紅", 0xDB5A6B},
    {"烏", 0x725E82},
    {"烏金", 0xA78E44},
    {"烏黑", 0x392F41},
    {"粉紅", 0xFF00FF},
    {"素", 0xE0F0E9},
    {"胭脂", 0x9D2933},
    {"草綠", 0x40DE5A},
    {"茶", 0xB35C44},
    {"茶青", 0x808000},
    {"淡青", 0xD3E0F3},
    {"淡青灰", 0xE0EEE8},
    {"淡紫紅", 0xFFF0F5},
    {"淡黃", 0xFFF143},
    {"淡綠", 0x90EE90},
    {"淡藍", 0xD6ECF0},
    {"淺灰", 0xC0C0C0},
    {"淺青綠", 0x96CE54},
    {"淺粉紅", 0xFFB6C1},
    {"淺黃", 0xFFFFE0},
    {"淺褐", 0xAE7000},
    {"淺藍", 0x44CEF6},
    {"深天藍", 0x00BFFF},
    {"深灰", 0x808080},
    {"深灰綠", 0xBBCDC5},
    {"深洋紅", 0x8B008B},
    {"深紅", 0x8B0000},
    {"深粉紅", 0xFF1493},
    {"深棕", 0x7C4B00},
    {"深紫", 0x574266},
    {"深橙", 0xFF8C00},
    {"荼白", 0xF3F9F1},
    {"雪", 0xFFFAFA},
    {"雪青", 0xB0A4E3},
    {"魚肚白", 0xFCEFE8},
    {"棕", 0xB25D25},
    {"棕紅", 0x9B4400},
    {"棕黃", 0xAE7000},
    {"棕黑", 0x7C4B00},
    {"棕綠", 0x827100},
    {"棗紅", 0xC32136},
    {"湖綠", 0x25F8CB},
    {"湖藍", 0x30DFF3},
    {"猩紅", 0xDC143C},
    {"琥珀", 0xCA6924},
    {"番茄紅", 0xFF6347},
    {"紫", 0x800080},
    {"紫棠", 0x56004F},
    {"紫藍", 0x4B0082},
    {"紫醬", 0x815463},
    {"紫羅蘭", 0xEE82EE},
    {"絳", 0xFF2121},
    {"絳紫", 0x8C4356},
    {"象牙", 0xFFFFF0},
    {"雄黃", 0xE9BB1D},
    {"黃", 0xFFFF00},
    {"黃綠", 0x9ACD32},
    {"黑", 0x000000},
    {"黑紅", 0x56004F},
    {"酡紅", 0xDC3023},
    {"暗青", 0x008B8B},
    {"暗淡灰", 0x696969},
    {"暗綠", 0x006400},
    {"暗藍", 0x00008B},
    {"海軍藍", 0x000080},
    {"煤黑", 0x312520},
    {"群青", 0x4C8DAE},
    {"嫩綠", 0xBDDD22},
    {"嫣紅", 0xEF7A82},
    {"漆黑", 0x161823},
    {"碧", 0x1BD1A5},
    {"碧綠", 0x2ADD9C},
    {"碧藍", 0x3EEDE7},
    {"綰", 0xA98175},
    {"綠", 0x008000},
    {"綠黃", 0xADFF2F},
    {"綠寶石", 0x40E0D0},
    {"翡翠", 0x3DE1AD},
    {"蒼", 0x75878A},
    {"蒼白", 0xD1D9E0},
    {"蒼青", 0x7397AB},
    {"蒼黃", 0xA29B7C},
    {"蒼黑", 0x395260},
    {"蒼翠", 0x519A73},
    {"銀", 0xC0C0C0},
    {"銀白", 0xE9E7EF},
    {"銀灰", 0xC0C0C0},
    {"銀紅", 0xF05654},
    {"銅綠", 0x549688},
    {"緋紅", 0xED5736},
    {"瑩白", 0xE3F9FD},
    {"蔚藍", 0x70F3FF},
    {"蔥青", 0x0EB83A},
    {"蔥黃", 0xA3D900},
    {"蔥綠", 0x9ED900},
    {"褐", 0x6E511E},
    {"褐紅", 0x800000},
    {"赭", 0x955539},
    {"鴉青", 0x424C50},
    {"墨", 0x50616D},
    {"墨灰", 0x758A99},
    {"墨綠", 0x426666},
    {"緗", 0xF0C239},
    {"橙", 0xFFA500},
    {"橙紅", 0xFF4500},
    {"橙黃", 0xFFA400},
    {"橘紅", 0xFF7500},
    {"橘黃", 0xFF8936},
    {"縞", 0xF2ECDE},
    {"靛青", 0x4B0082},
    {"靛藍", 0x065279},
    {"鴨卵青", 0xE0EEE8},
    {"鴨黃", 0xFAFF72},
    {"檀", 0xB36D61},
    {"霜", 0xE9F1F6},
    {"黝黑", 0x665757},
    {"黛", 0x4A4266},
    {"黛紫", 0x574266},
    {"黛綠", 0x426666},
    {"藏青", 0x2E4E7E},
    {"藏藍", 0x3B2E7E},
    {"藍", 0x0000FF},
    {"藍灰", 0xA1AFC9},
    {"藍靛", 0x177CB0},
    {"鵝黃", 0xFFF143},
    {"藕", 0xEDD1D8},
    {"藤黃", 0xFFB61E},
    {"寶藍", 0x4169E1},
    {"黧", 0x5D513C},
    {"櫻桃", 0xC93756},
    {"鐵青", 0x4682B4},
    {"艷紅", 0xC83C23},
    {"AQUA", 0x00FFFF},
    {"BLACK", 0x000000},
    {"BLUE", 0x0000FF},
    {"DARK GRAY", 0x808080},
    {"FUCHSIA", 0xFF00FF},
    {"GRAY", 0x808080},
    {"GREEN", 0x008000},
    {"LIME GREEN", 0x00FF00},
    {"LIGHT GRAY", 0xC0C0C0},
    {"MAROON", 0x800000},
    {"NAVY BLUE", 0x000080},
    {"OLIVE GREEN", 0x808000},
    {"PURPLE", 0x800080},
    {"RED", 0xFF0000},
    {"SILVER", 0xC0C0C0},
    {"TEAL", 0x008080},
    {"WHITE", 0xFFFFFF},
    {"YELLOW", 0xFFFF00},
    {"ALICEBLUE", 0xF0F8FF},
    {"ANTIQUEWHITE", 0xFAEBD7},
    {"AQUAMARINE", 0x7FFFD4},
    {"AZURE", 0xF0FFFF},
    {"BEIGE", 0xF5F5DC},
    {"BISQUE", 0xFFE4C4},
    {"BLANCHEDALMOND", 0xFFEBCD},
    {"BLUEVIOLET", 0x8A2BE2},
    {"BROWN", 0xA52A2A},
    {"BURLYWOOD", 0xDEB887},
    {"CADETBLUE", 0x5F9EA0},
    {"CHARTREUSE", 0x7FFF00},
    {"CHOCOLATE", 0xD2691E},
    {"CORAL", 0xFF7F50},
    {"CORNFLOWERBLUE", 0x6495ED},
    {"CORNSILK", 0xFFF8DC},
    {"CRIMSON", 0xDC143C},
    {"CYAN", 0x00FFFF},
    {"DARKBLUE", 0x00008B},
    {"DARKCYAN", 0x008B8B},
    {"DARKGOLDENROD", 0xB8860B},
    {"DARKGRAY", 0xA9A9A9},
    {"DARKGREEN", 0x006400},
    {"DARKKHAKI", 0xBDB76B},
    {"DARKMAGENTA", 0x8B008B},
    {"DARKOLIVEGREEN", 0x556B2F},
    {"DARKORANGE", 0xFF8C00},
    {"DARKORCHID", 0x9932CC},
    {"DARKRED", 0x8B0000},
    {"DARKSALMON", 0xE9967A},
    {"DARKSEAGREEN", 0x8FBC8F},
    {"DARKSLATEBLUE", 0x483D8B},
    {"DARKSLATEGRAY", 0x2F4F4F},
    {"DARKTURQUOISE", 0x00CED1},
    {"DARKVIOLET", 0x9400D3},
    {"DEEPPINK", 0xFF1493},
    {"DEEPSKYBLUE", 0x00BFFF},
    {"DIMGRAY", 0x696969},
    {"DODGERBLUE", 0x1E90FF},
    {"FELDSPAR", 0xD19275},
    {"FIREBRICK", 0xB22222},
    {"FLORALWHITE", 0xFFFAF0},
    {"FORESTGREEN", 0x228B22},
    {"GAINSBORO", 0xDCDCDC},
    {"GHOSTWHITE", 0xF8F8FF},
    {"GOLD", 0xFFD700},
    {"GOLDENROD", 0xDAA520},
    {"GREENYELLOW", 0xADFF2F},
    {"HONEYDEW", 0xF0FFF0},
    {"HOTPINK", 0xFF69B4},
    {"INDIANRED", 0xCD5C5C},
    {"INDIGO", 0x4B0082},
    {"IVORY", 0xFFFFF0},
    {"KHAKI", 0xF0E68C},
    {"LAVENDER", 0xE6E6FA},
    {"LAVENDERBLUSH", 0xFFF0F5},
    {"LAWNGREEN", 0x7CFC00},
    {"LEMONCHIFFON", 0xFFFACD},
    {"LIGHTBLUE", 0xADD8E6},
    {"LIGHTCORAL", 0xF08080},
    {"LIGHTCYAN", 0xE0FFFF},
    {"LIGHTGOLDENRODYELLOW", 0xFAFAD2},
    {"LIGHTGREEN", 0x90EE90},
    {"LIGHTGREY", 0xD3D3D3},
    {"LIGHTPINK", 0xFFB6C1},
    {"LIGHTSALMON", 0xFFA07A},
    {"LIGHTSEAGREEN", 0x20B2AA},
    {"LIGHTSKYBLUE", 0x87CEFA},
    {"LIGHTSLATEBLUE", 0x8470FF},
    {"LIGHTSLATEGRAY", 0x778899},
    {"LIGHTSTEELBLUE", 0xB0C4DE},
    {"LIGHTYELLOW", 0xFFFFE0},
    {"LIME", 0x00FF00},
    {"LIMEGREEN", 0x32CD32},
    {"LINEN", 0xFAF0E6},
    {"MAGENTA", 0xFF00FF},
    {"MEDIUMAQUAMARINE", 0x66CDAA},
    {"MEDIUMBLUE", 0x0000CD},
    {"MEDIUMORCHID", 0xBA55D3},
    {"MEDIUMPURPLE", 0x9370D8},
    {"MEDIUMSEAGREEN", 0x3CB371},
    {"MEDIUMSLATEBLUE", 0x7B68EE},
    {"MEDIUMSPRINGGREEN", 0x00FA9A},
    {"MEDIUMTURQUOISE", 0x48D1CC},
    {"MEDIUMVIOLETRED", 0xC71585},
    {"MIDNIGHTBLUE", 0x191970},
    {"MINTCREAM", 0xF5FFFA},
    {"MISTYROSE", 0xFFE4E1},
    {"MOCCASIN", 0xFFE4B5},
    {"NAVAJOWHITE", 0xFFDEAD},
    {"NAVY", 0x000080},
    {"OLDLACE", 0xFDF5E6},
    {"OLIVE", 0x808000},
    {"OLIVEDRAB", 0x6B8E23},
    {"ORANGE", 0xFFA500},
    {"ORANGERED", 0xFF4500},
    {"ORCHID", 0xDA70D6},
    {"PALEGOLDENROD", 0xEEE8AA},
    {"PALEGREEN", 0x98FB98},
    {"PALETURQUOISE", 0xAFEEEE},
    {"PALEVIOLETRED", 0xD87093},
    {"PAPAYAWHIP", 0xFFEFD5},
    {"PEACHPUFF", 0xFFDAB9},
    {"PERU", 0xCD853F},
    {"PINK", 0xFFC0CB},
    {"PLUM", 0xDDA0DD},
    {"POWDERBLUE", 0xB0E0E6},
    {"ROSYBROWN", 0xBC8F8F},
    {"ROYALBLUE", 0x4169E1},
    {"SADDLEBROWN", 0x8B4513},
    {"SALMON", 0xFA8072},
    {"SANDYBROWN", 0xF4A460},
    {"SEAGREEN", 0x2E8B57},
    {"SEASHELL", 0xFFF5EE},
    {"SIENNA", 0xA0522D},
    {"SKYBLUE", 0x87CEEB},
    {"SLATEBLUE", 0x6A5ACD},
    {"SLATEGRAY", 0x708090},
    {"SNOW", 0xFFFAFA},
    {"SPRINGGREEN", 0x00FF7F},
    {"STEELBLUE", 0x4682B4},
    {"TAN", 0xD2B48C},
    {"THISTLE", 0xD8BFD8},
    {"TOMATO", 0xFF6347},
    {"TURQUOISE", 0x40E0D0},
    {"VIOLET", 0xEE82EE},
    {"VIOLETRED", 0xD02090},
    {"WHEAT", 0xF5DEB3},
    {"WHITESMOKE", 0xF5F5F5},
    {"YELLOWGREEN", 0x9ACD32},
};

// Names for "none"; they are looked up after the table above.
constexpr const char* kNoneNames[] = {"透明", "TRANSPARENT", "無", "NONE"};

constexpr const char* kCategoryNamesUtf8[kColorCategoryCount] = {
    "正文", "譜號", "錯誤",   "灰譜",   "對偶",   "註釋",   "亮化",
    "淡化", "連接", "其它一", "其它二", "其它三", "其它四", "存疑"};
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

constexpr TColor FromRrggbb(std::uint32_t v) {
    return RgbColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

struct SystemColours {
    SystemColours() {
        for (int i = 0; i < kSysColorCount; ++i) rgb[i].store(FromRrggbb(kDefaultSystemColours[i]));
    }
    std::array<std::atomic<TColor>, kSysColorCount> rgb;
};

std::array<std::atomic<TColor>, kSysColorCount>& SystemTable() {
    static SystemColours table;
    return table.rgb;
}

struct Tables {
    std::vector<tColorName> names;
    std::array<std::string, kColorCategoryCount> categories;
    std::array<std::string, kColorSlotCount> slots;
};

std::string Normalise(std::string_view utf8) { return UpperCaseBig5(TrimBig5(Utf8ToBig5(utf8))); }

const Tables& GetTables() {
    static const Tables tables = [] {
        Tables t;
        t.names.reserve(std::size(kRawNames) + std::size(kNoneNames));
        for (const RawName& raw : kRawNames) {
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

void NormalizeColorNames() { (void)GetTables(); }

const std::vector<tColorName>& ColorNames() { return GetTables().names; }

TColor ColorFromText(std::string_view text) { return FromPrepared(Prepare(text)); }

std::optional<TColor> CategoryReferenceFromText(std::string_view text) {
    return ReferenceOf(Prepare(text));
}

TColor ColorFromTextWithReferences(std::string_view text) {
    std::string s = Prepare(text);
    if (std::optional<TColor> ref = ReferenceOf(s)) return *ref;
    return FromPrepared(s);
}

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

TColor ColorToRgb(TColor c) {
    if (IsSystemColor(c)) return SystemColorRgb(static_cast<int>(c & 0xFF));
    return c & 0x00FFFFFF;
}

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
