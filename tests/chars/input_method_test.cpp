// The input method on a small synthetic character database: what each scheme
// finds for a code, and what a key sequence commits.
#include "chars/input_method.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chars/char_database_builder.h"
#include "chars/readings.h"
#include "text/codepage.h"

namespace yb {
namespace {

std::string B(const char* utf8) { return Utf8ToBig5(utf8); }
std::string U(const std::string& big5) { return Big5ToUtf8(big5); }

std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += item;
    return U(out);
}

// A handful of characters with codes in every scheme; 燈 is used less than 登.
class InputMethodTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TCharDatabaseBuilder b;
        auto add = [&](const char* ch, const char* cangjie, std::vector<const char*> pinyin,
                       std::vector<const char*> jyutping, int count) {
            const std::string c = B(ch);
            b.SetCangjie(c, CangjieCodeFromLetters(cangjie));
            std::vector<TReadingCode> m, j;
            for (const char* p : pinyin) m.push_back(ParsePinyin(p));
            for (const char* p : jyutping) j.push_back(ParseJyutping(p));
            b.SetMandarin(c, m);
            b.SetCantonese(c, j);
            b.SetFullFrequency(c, count);
            b.SetFrequency(c, count > 100 ? 15 : 5);
        };
        add("登", "NOMRT", {"deng1"}, {"dang1"}, 500);
        add("燈", "FNOT", {"deng1"}, {"dang1"}, 300);
        add("等", "HGDI", {"deng3"}, {"dang2"}, 400);
        add("高", "YRBR", {"gao1"}, {"gou1"}, 900);
        add("一", "M", {"yi1"}, {"jat1"}, 2000);
        add("衣", "YHV", {"yi1"}, {"ji1"}, 50);
        add("五", "MDM", {"wu3"}, {"ng5"}, 800);
        add("女", "V", {"nv3"}, {"neoi5"}, 300);
        add("路", "RMHER", {"lu4"}, {"lou6"}, 600);
        add("綠", "VMNME", {"lv4"}, {"luk6"}, 200);
        add("知", "OKR", {"zhi1"}, {"zi1"}, 700);
        add("白", "HA", {"bai2"}, {"baak6"}, 900);
        add("月", "B", {"yue4"}, {"jyut6"}, 1000);
        add("明", "AB", {"ming2"}, {"ming4"}, 950);
        add("晶", "AAA", {"jing1"}, {"zing1"}, 10);
        add("旦", "AM", {"dan4"}, {"daan3"}, 40);
        b.Install();
    }
    void TearDown() override { ResetCharDatabase(); }

    // Types `keys` (ASCII; "\b" Backspace, "\n" Enter, "\x1b" Escape, ">"
    // Page Down, "<" Page Up in a key list of their own) and returns what was
    // committed; keys the method lets pass are typed as they are.
    static std::string Type(TInputMethod& ime, const std::string& keys) {
        std::string typed;
        for (char c : keys) {
            TImeKeyEvent e;
            switch (c) {
                case '\b':
                    e.key = TImeKey::kBackspace;
                    break;
                case '\n':
                    e.key = TImeKey::kEnter;
                    break;
                case '\x1b':
                    e.key = TImeKey::kEscape;
                    break;
                case '\x0e':
                    e.key = TImeKey::kPageDown;
                    break;
                case '\x10':
                    e.key = TImeKey::kPageUp;
                    break;
                default:
                    e.text = c;
            }
            const bool used = ime.Key(e);
            typed += ime.TakeCommit();
            if (!used && e.key == TImeKey::kNone) typed += c;
        }
        return U(typed);
    }
};

TEST_F(InputMethodTest, EachSchemeFindsItsCodes) {
    struct Case {
        TImeMethod method;
        const char* code;
        int status;
        const char* found;  // UTF-8, in rank order
    } cases[] = {
        {TImeMethod::kCangjie, "nomrt", 1, "登"},
        {TImeMethod::kCangjie, "NOMRT", 1, "登"},  // case does not matter
        {TImeMethod::kCangjie, "nom", 0, ""},      // no prefix match without "*"
        {TImeMethod::kCangjie, "a*", kImeTooMany, ""},
        {TImeMethod::kCangjie, "a*a", 1, "晶"},
        {TImeMethod::kCangjie, "a?", 2, "明旦"},
        {TImeMethod::kCangjie, "*r", kImeTooMany, ""},  // a star needs two letters
        {TImeMethod::kCangjie, "n*t", 1, "登"},
        {TImeMethod::kCangjie, "abcdef", 0, ""},
        {TImeMethod::kPinyin, "deng1", 2, "登燈"},
        {TImeMethod::kPinyin, "deng", 3, "登等燈"},  // any tone, most used first
        {TImeMethod::kPinyin, "deng3", 1, "等"},
        {TImeMethod::kPinyin, "zh", kImeIncomplete, ""},
        {TImeMethod::kPinyin, "yi", 2, "一衣"},
        {TImeMethod::kPinyin, "lu", 2, "路綠"},  // u also read as ü
        {TImeMethod::kPinyin, "lv4", 1, "綠"},
        {TImeMethod::kPinyin, "zhi", 1, "知"},
        {TImeMethod::kPinyin, "qqq", 0, ""},
        {TImeMethod::kCantoneseLshk, "dang1", 2, "登燈"},
        {TImeMethod::kCantoneseLshk, "dang", 3, "登等燈"},
        {TImeMethod::kCantoneseLshk, "jat1", 1, "一"},
        {TImeMethod::kCantoneseLshk, "yat1", 1, "一"},   // y is an alias of j
        {TImeMethod::kCantoneseLshk, "baak6", 1, "白"},  // 6 on an entering final is tone 9
        {TImeMethod::kCantoneseLshk, "baak2", 0, ""},    // 2 does not fit an entering final
        {TImeMethod::kCantoneseLshk, "ba", kImeIncomplete, ""},
        {TImeMethod::kCantoneseYale, "yat1", 1, "一"},
        {TImeMethod::kCantoneseYale, "baak9", 1, "白"},
        {TImeMethod::kCantoneseYale, "gou1", 1, "高"},
        {TImeMethod::kCantoneseYale, "neui5", 1, "女"},
        {TImeMethod::kCantoneseLaoji, "dunk1", 2, "登燈"},
        {TImeMethod::kCantoneseLaoji, "dang1", 2, "登燈"},  // ang is an alias of unk
        {TImeMethod::kCantoneseLaoji, "go1", 1, "高"},
        {TImeMethod::kZhuyinStandard, "2/", 2, "登燈"},  // ㄉㄥ, first tone
        {TImeMethod::kZhuyinStandard, "2/3", 1, "等"},   // ㄉㄥˇ
        {TImeMethod::kZhuyinStandard, "u", 2, "一衣"},   // ㄧ alone is yi
        {TImeMethod::kZhuyinStandard, "5", 1, "知"},     // ㄓ alone is zhi
        {TImeMethod::kZhuyinStandard, "j3", 1, "五"},    // ㄨˇ is wu
        {TImeMethod::kZhuyinStandard, "22", 0, ""},      // two initials
        {TImeMethod::kZhuyinEten, "d-", 2, "登燈"},
        {TImeMethod::kZhuyinEten, "vz", 1, "高"},
    };
    for (const Case& c : cases) {
        const TImeSearch found = FindCandidates(c.method, c.code, 500);
        EXPECT_EQ(found.status, c.status) << static_cast<int>(c.method) << " " << c.code;
        EXPECT_EQ(Joined(found.candidates), c.found) << static_cast<int>(c.method) << " " << c.code;
    }
}

TEST_F(InputMethodTest, KeySequencesCommitText) {
    struct Case {
        TImeMethod method;
        const char* keys;
        const char* committed;
        TInputState after;
    } cases[] = {
        {TImeMethod::kCangjie, "nomrt yrbr ", "登高", TInputState::kSent},
        {TImeMethod::kCangjie, "a? 2", "旦", TInputState::kSent},  // 明 ranks first, 2 takes 旦
        {TImeMethod::kCangjie, "a? ", "", TInputState::kChoosing},
        {TImeMethod::kCangjie, "a? \n", "明", TInputState::kSent},
        {TImeMethod::kCangjie, "a?2", "2", TInputState::kTyping},  // digits are no Cangjie keys
        {TImeMethod::kCangjie, "a? yrbr ", "明高",
         TInputState::kSent},  // a letter sends the selected one
        {TImeMethod::kCangjie, "nomrxt\bt ", "登",
         TInputState::kSent},  // keys after a dead code are refused
        {TImeMethod::kCangjie, "nomrq\bt ", "登", TInputState::kSent},
        {TImeMethod::kCangjie, "nom ", "", TInputState::kNotFound},
        {TImeMethod::kCangjie, "nom\x1bX", "X", TInputState::kIdle},
        {TImeMethod::kCangjie, "Ab", "A", TInputState::kTyping},  // capitals pass as English
        {TImeMethod::kCangjie, "#", "", TInputState::kChoosing},
        {TImeMethod::kCangjie, "# ", "#", TInputState::kSent},
        {TImeMethod::kCangjie, "#2", "３", TInputState::kSent},
        {TImeMethod::kCangjie,
         "#\x0e"
         "1",
         "Η", TInputState::kSent},
        {TImeMethod::kCangjie, "<2", "，", TInputState::kSent},
        {TImeMethod::kCangjie, "* ", "", TInputState::kChoosing},  // "*" alone: its symbols
        {TImeMethod::kPinyin, "deng1 ", "登", TInputState::kSent},
        {TImeMethod::kPinyin, "deng12", "燈", TInputState::kSent},
        {TImeMethod::kPinyin, "deng3", "等", TInputState::kSent},  // the tone ends the code
        {TImeMethod::kPinyin, "gao1", "高", TInputState::kSent},
        {TImeMethod::kPinyin, "zh ", "", TInputState::kNotFound},
        {TImeMethod::kCantoneseLshk, "dang11gou1", "登高", TInputState::kSent},
        {TImeMethod::kCantoneseYale, "dang11gou1", "登高", TInputState::kSent},
        {TImeMethod::kCantoneseLaoji, "dunk11go1", "登高", TInputState::kSent},
        {TImeMethod::kZhuyinStandard, "2/ 1el ", "登高", TInputState::kSent},
        {TImeMethod::kZhuyinEten, "d- 1vz ", "登高", TInputState::kSent},
        {TImeMethod::kOff, "nomrt ", "nomrt ", TInputState::kIdle},
    };
    for (const Case& c : cases) {
        TInputMethod ime(c.method);
        EXPECT_EQ(Type(ime, c.keys), c.committed) << static_cast<int>(c.method) << " " << c.keys;
        EXPECT_EQ(ime.State(), c.after) << static_cast<int>(c.method) << " " << c.keys;
    }
}

TEST_F(InputMethodTest, PagesWrapAndDigitsChooseOnTheShownPage) {
    TInputMethod ime(TImeMethod::kCangjie);
    Type(ime, "#");  // the "#" key offers itself and 27 symbols: three pages
    ASSERT_EQ(ime.PageCount(), 3);
    EXPECT_EQ(ime.Page(), 0);
    EXPECT_TRUE(ime.PreviousPage());  // from the first page to the last
    EXPECT_EQ(ime.Page(), 2);
    EXPECT_EQ(ime.Selected(), 20);
    EXPECT_TRUE(ime.NextPage());  // and on past the last to the first
    EXPECT_EQ(ime.Page(), 0);
    EXPECT_TRUE(ime.MoveSelection(-1));  // before the first: the last
    EXPECT_EQ(ime.Selected(), static_cast<int>(ime.Candidates().size()) - 1);
    // A digit past the end of the last page chooses nothing.
    EXPECT_EQ(Type(ime, "9"), "");
    EXPECT_EQ(ime.State(), TInputState::kChoosing);
    const std::string last = U(ime.Candidates().back());
    EXPECT_EQ(Type(ime, "\n"), last);
    EXPECT_EQ(ime.State(), TInputState::kSent);
}

TEST_F(InputMethodTest, CodeDisplay) {
    EXPECT_EQ(U(ImeCodeDisplay(TImeMethod::kCangjie, "nomrt")), "NOMRT");
    EXPECT_EQ(U(ImeCodeDisplay(TImeMethod::kZhuyinStandard, "2/3")), "ㄉㄥˇ");
    EXPECT_EQ(U(ImeCodeDisplay(TImeMethod::kZhuyinEten, "vxz4")), "ㄍㄨㄠˋ");
    EXPECT_EQ(U(ImeCodeDisplay(TImeMethod::kPinyin, "deng1")), "deng1");
}

TEST_F(InputMethodTest, MoreThanTheLimitIsTooMany) {
    TCharDatabaseBuilder b;
    int set = 0;
    for (int i = 0; set <= TInputMethod::kSearchLimit; ++i)
        if (IsHanzi(HanziAt(i))) set += b.SetCangjie(HanziAt(i), CangjieCodeFromLetters("A"));
    b.Install();
    TInputMethod ime(TImeMethod::kCangjie);
    EXPECT_EQ(Type(ime, "a "), "");
    EXPECT_EQ(ime.State(), TInputState::kTooMany);
    EXPECT_TRUE(ime.Candidates().empty());
}

TEST_F(InputMethodTest, MissingDataIsNamed) {
    ResetCharDatabase();
    TCharDatabaseBuilder b;
    b.Omit(cbCangji);
    const std::string path = testing::TempDir() + "/ime_no_cangjie.dat";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    const std::string bytes = b.FileBytes();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::string message;
    EXPECT_FALSE(LoadImeMethodData(TImeMethod::kCangjie, path, message));
    EXPECT_NE(message.find("Cangji"), std::string::npos) << U(message);
    EXPECT_TRUE(LoadImeMethodData(TImeMethod::kPinyin, path, message));
    // A Cangji block of the wrong size is named and the scheme refused.
    ResetCharDatabase();
    TCharDatabaseBuilder cut;
    std::string shortBlock = cut.FileBytes();
    const std::size_t at = shortBlock.size() - 6 - CharBlockSize(cbCangji);  // the last block
    ASSERT_EQ(static_cast<int>(static_cast<unsigned char>(shortBlock[at - 6])), cbCangji);
    shortBlock[at - 4] = static_cast<char>(static_cast<unsigned char>(shortBlock[at - 4]) - 4);
    shortBlock.erase(at, 4);
    f = std::fopen(path.c_str(), "wb");
    ASSERT_TRUE(f);
    std::fwrite(shortBlock.data(), 1, shortBlock.size(), f);
    std::fclose(f);
    message.clear();
    EXPECT_FALSE(LoadImeMethodData(TImeMethod::kCangjie, path, message));
    EXPECT_NE(message.find("Different data sizes: Cangji"), std::string::npos) << U(message);
    message.clear();
    EXPECT_FALSE(LoadImeMethodData(TImeMethod::kCangjie, path + ".missing", message));
    EXPECT_NE(message.find(path + ".missing"), std::string::npos) << U(message);
}

TEST(InputMethodKeys, CtrlAltAndCtrlShiftChooseSchemes) {
    const struct {
        char key;
        TImeMethod method;
    } chords[] = {
        {'1', TImeMethod::kCangjie},
        {'c', TImeMethod::kCangjie},
        {'J', TImeMethod::kCangjie},
        {'2', TImeMethod::kCantoneseLshk},
        {'h', TImeMethod::kCantoneseLshk},
        {'3', TImeMethod::kCantoneseYale},
        {'Y', TImeMethod::kCantoneseYale},
        {'4', TImeMethod::kCantoneseLaoji},
        {'k', TImeMethod::kCantoneseLaoji},
        {'5', TImeMethod::kPinyin},
        {'P', TImeMethod::kPinyin},
        {'6', TImeMethod::kZhuyinStandard},
        {'z', TImeMethod::kZhuyinStandard},
        {'7', TImeMethod::kZhuyinEten},
        {'E', TImeMethod::kZhuyinEten},
        {'0', TImeMethod::kOff},
        {'8', TImeMethod::kOff},
        {'R', TImeMethod::kOff},
        {' ', TImeMethod::kOff},
        {'\0', TImeMethod::kOff},
    };
    for (const auto& c : chords)
        EXPECT_EQ(ImeMethodOfChord(c.key), c.method) << "key " << static_cast<int>(c.key);
    // Ctrl+Shift walks through the seven and then switches the method off.
    TImeMethod m = TImeMethod::kOff;
    std::vector<int> walk;
    for (int i = 0; i < 9; ++i) walk.push_back(static_cast<int>(m = ImeMethodAfter(m)));
    EXPECT_EQ(walk, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 0, 1}));
}

}  // namespace
}  // namespace yb
