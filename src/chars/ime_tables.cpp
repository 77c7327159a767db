// Fixed tables of the input method: method names, the quick table of the
// punctuation keys, and the code shown for what was typed.
#include <cctype>
#include <string>
#include <vector>

#include "chars/ime_layouts.h"
#include "chars/input_method.h"
#include "chars/readings.h"
#include "text/big5.h"
#include "text/big5_literal.h"
#include "text/codepage.h"

namespace yb {
namespace {

// One row per scheme, indexed by the numeric value of TImeMethod; glyph and caption are UTF-8
// literals that only become Big5 when Big5Literal is called on them, and block is the database
// block the scheme searches.
struct MethodName {
    const char* glyph;
    const char* caption;
    TCharBlock block;
};
// Sized by kImeMethodCount so row n is method n. Row 0, the off state, has an empty caption and
// cbEnd, which LoadImeMethodData takes to mean nothing needs loading. The three Cantonese rows
// share cbCantonese, and pinyin and both zhuyin rows share cbPingYin.
const MethodName kMethodNames[kImeMethodCount] = {
    {"英", "", cbEnd},
    {"倉", "倉頡輸入法 (&J)", cbCangji},
    {"港", "粵語輸入法 (&H 學會式)", cbCantonese},
    {"耶", "粵語輸入法 (&Y 耶魯式)", cbCantonese},
    {"鍾", "粵語輸入法 (&K 老驥)", cbCantonese},
    {"拼", "拼音輸入法 (&P)", cbPingYin},
    {"注", "注音輸入法 (&S 標準式)", cbPingYin},
    {"倚", "注音輸入法 (&E 倚天式)", cbPingYin},
};

const MethodName& NameOf(TImeMethod method) {
    const int n = static_cast<int>(method);
    // A value outside 0..kImeMethodCount-1, for example a bad number from the settings, falls back
    // to row 0 instead of reading past the table.
    return kMethodNames[n >= 0 && n < kImeMethodCount ? n : 0];
}

// The candidates of each punctuation key after the key itself (UTF-8).
struct QuickRow {
    char key;
    const char* candidates;
};
// QuickTableEntry scans this linearly and stops at the first row with the key; keys with no row,
// such as letters and digits, get an empty entry, which IsQuickKey reads as having no quick table.
const QuickRow kQuickTable[] = {
    {'!', "１！﹗ⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩ〡〢〣〤〥〦〧〨〩十卄卅"},
    {'"', "‘’“”「」『』﹁﹂﹃﹄〝〞‵′"},
    {'#', "３＃﹟ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ"},
    {'$', "４＄￥￠￡§∫∮﹩㏕㎜㎝㎞㏎㎡㎎㎏㏄"},
    {'%', "５％﹪ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ"},
    {'&', "７＆﹠αβγδεζηθικλμνξοπρστυφχψω"},
    {'(', "９（︵﹙˙ˉˊˇˋ"},
    {')', "０）︶﹚ㄅㄆㄇㄈㄉㄊㄋㄌㄍㄎㄏㄐㄑㄒㄓㄔㄕㄖㄗㄘㄙㄚㄛㄜㄝㄞㄟㄠㄡㄢㄣㄤㄥㄦㄧㄨㄩ"},
    {'*', "８＊※○●△▲◎⊙☆★◇◆□■▽▼×﹡"},
    {'+', "＋＝≒≡≠±﹢〒﹦∩∪⊥∠∟⊿㏒㏑"},
    {':', "；：﹔﹕︰…‥∵∴"},
    {'<', "，、﹐﹑〃＜≦﹤←"},
    {'>', "。．‧﹒·＞≧﹥→"},
    {'?', "？﹖↗↙／∕÷×"},
    {'@', "２＠°∞℃℉﹫㊣℅♀♂⊕"},
    {'^', "６︿√ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ"},
    {'_', "—－–╴﹣¯￣＿ˍ﹉﹊﹍﹎"},
    {'`', "○●◎⊙△▲□■※◇◆☆★▽▼＊×﹡"},
    {'{', "｛〔【《〈﹛﹝︷︹︻︽︿"},
    {'|', "｜∥＼﹨︱︳∣↑↓↖↘"},
    {'}', "｝〕】》〉﹜﹞︸︺︼︾﹀"},
    {'~', "～︴﹏﹋﹌‘“「『﹁﹃〝‵"},
};

// Splits UTF-8 into characters and keeps those Big5 has.
std::vector<std::string> Big5Items(std::string_view utf8) {
    std::vector<std::string> items;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char c = utf8[i];
        // The lead byte alone sets the length: below 0x80 one byte, below 0xE0 two, below 0xF0
        // three, otherwise four, so a CJK character such as 倉 takes three. Continuation bytes are
        // not checked.
        const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const std::string big5 = Utf8ToBig5(utf8.substr(i, n));
        // Only a two-byte result starting with a Big5 lead byte is kept; any other result for a
        // character drops it, so a candidate Big5 cannot show leaves no gap in the list.
        if (big5.size() == 2 && IsLeadByte(big5[0])) items.push_back(big5);
        i += n;
    }
    return items;
}

}  // namespace

std::string ImeMethodGlyph(TImeMethod method) { return Big5Literal(NameOf(method).glyph); }
std::string ImeMethodCaption(TImeMethod method) { return Big5Literal(NameOf(method).caption); }
TCharBlock ImeMethodBlock(TImeMethod method) { return NameOf(method).block; }

TImeMethod ImeMethodOfChord(char key) {
    // Indexed like TImeMethod; each string holds the digit and letters of one scheme, and row 0 is
    // empty because the loop starts at 1.
    static constexpr const char* kChordKeys[kImeMethodCount] = {"",   "1CJ", "2H", "3Y",
                                                                "4K", "5P",  "6Z", "7E"};
    // Upper-casing lets 'h' match like 'H': the search finds it in "2H" at m = 2 and returns
    // kCantoneseLshk.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    if (upper == 0) return TImeMethod::kOff;
    for (int m = 1; m < kImeMethodCount; ++m)
        if (std::string_view(kChordKeys[m]).find(upper) != std::string_view::npos)
            return static_cast<TImeMethod>(m);
    return TImeMethod::kOff;
}

TImeMethod ImeMethodAfter(TImeMethod method) {
    const int next = static_cast<int>(method) + 1;
    // From kOff (0) the next value is 1, Cangjie; from ETen zhuyin (7) it is 8, out of range, so
    // the cycle goes back to 0, off. A negative value also ends at off.
    return static_cast<TImeMethod>(next >= 1 && next < kImeMethodCount ? next : 0);
}

// The off state has block cbEnd and succeeds at once. The method's block and the two frequency
// blocks that are not yet loaded are gathered as bits and read in one LoadCharDatabase call.
// Success is judged afterwards only by IsBlockLoaded on the method's block, so missing frequency
// data does not make this fail.
bool LoadImeMethodData(TImeMethod method, const std::string& fileName, std::string& message) {
    const TCharBlock block = ImeMethodBlock(method);
    if (block == cbEnd) return true;
    TCharBlockSet wanted = 0;
    for (TCharBlock kind : {block, cbFreQuency, cbFullFreQuency})
        if (!IsBlockLoaded(kind)) wanted |= CharBlockBit(kind);
    std::string reason;
    if (wanted) LoadCharDatabase(fileName, wanted, false, reason);
    if (IsBlockLoaded(block)) return true;
    message = Big5Literal("輸入法資料不足：") + fileName + Big5Literal(" 沒有 ") +
              CharBlockName(block) + Big5Literal(" 資料");
    // The loader's reason, when it gave one, goes in full-width parentheses before the closing
    // full stop.
    if (!reason.empty()) message += Big5Literal("（") + reason + Big5Literal("）");
    message += Big5Literal("。");
    return false;
}

std::vector<std::string> QuickTableEntry(char key) {
    for (const QuickRow& row : kQuickTable) {
        if (row.key != key) continue;
        // The plain key comes first as a one-byte string, so candidate 0 types the key itself.
        std::vector<std::string> entry{std::string(1, key)};
        for (std::string& item : Big5Items(row.candidates)) entry.push_back(std::move(item));
        return entry;
    }
    return {};
}

std::string ImeCodeDisplay(TImeMethod method, std::string_view code) {
    switch (method) {
        case TImeMethod::kCangjie:
            return UpperCaseBig5(code);
        case TImeMethod::kZhuyinStandard:
        case TImeMethod::kZhuyinEten:
            return ParseZhuyinKeys(ZhuyinLayoutOf(method), code).display;
        default:
            return std::string(code);
    }
}

}  // namespace yb
