// The input method on the real character database: 登高 typed in every
// scheme, each character found where its code says and chosen by its digit.
#include <gtest/gtest.h>

#include <string>

#include "chars/char_database.h"
#include "chars/input_method.h"
#include "text/codepage.h"

namespace yb {
namespace {

class InputMethodData : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string message;
        loaded_ = true;
        for (int m = 1; m < kImeMethodCount; ++m)
            loaded_ =
                loaded_ && LoadImeMethodData(static_cast<TImeMethod>(m),
                                             std::string(YUNBI_APP_DIR) + "/YBCHAR.DAT", message);
        message_ = message;
    }
    static void TearDownTestSuite() { ResetCharDatabase(); }
    void SetUp() override { ASSERT_TRUE(loaded_) << message_; }

    // Types ASCII keys; what the method lets pass is typed as it is.
    static std::string Type(TInputMethod& ime, std::string_view keys) {
        std::string typed;
        for (char c : keys) {
            TImeKeyEvent e;
            e.text = c;
            const bool used = ime.Key(e);
            typed += ime.TakeCommit();
            if (!used) typed += c;
        }
        return Big5ToUtf8(typed);
    }

    static inline bool loaded_ = false;
    static inline std::string message_;
};

TEST_F(InputMethodData, DengGaoInEveryScheme) {
    struct Case {
        TImeMethod method;
        const char* keys;
    } cases[] = {
        // 登 NOMRT is the only character with its code; 高 YRBR shares it with 詗.
        {TImeMethod::kCangjie, "nomrt yrbr 1"},
        {TImeMethod::kCantoneseLshk, "dang11gou11"},
        {TImeMethod::kCantoneseYale, "dang11gou11"},
        {TImeMethod::kCantoneseLaoji, "dunk11go11"},
        {TImeMethod::kPinyin, "deng11gao11"},
        {TImeMethod::kZhuyinStandard, "2/ 1el 1"},  // ㄉㄥ ㄍㄠ
        {TImeMethod::kZhuyinEten, "d- 1vz 1"},
    };
    for (const Case& c : cases) {
        TInputMethod ime(c.method);
        EXPECT_EQ(Type(ime, c.keys), "登高") << static_cast<int>(c.method) << " " << c.keys;
    }
}

TEST_F(InputMethodData, TheCommonestCharacterOfACodeComesFirst) {
    struct Case {
        TImeMethod method;
        const char* code;
        const char* first;
    } cases[] = {
        {TImeMethod::kPinyin, "shan1", "山"},        {TImeMethod::kPinyin, "yue4", "月"},
        {TImeMethod::kPinyin, "chun1", "春"},        {TImeMethod::kCantoneseLshk, "jyut6", "月"},
        {TImeMethod::kCantoneseLshk, "saan1", "山"}, {TImeMethod::kZhuyinStandard, "z/", "風"},
        {TImeMethod::kCangjie, "a*b", "明"},
    };
    for (const Case& c : cases) {
        const TImeSearch found = FindCandidates(c.method, c.code, TInputMethod::kSearchLimit);
        ASSERT_GT(found.status, 0) << c.code;
        EXPECT_EQ(Big5ToUtf8(found.candidates.front()), c.first) << c.code;
    }
}

}  // namespace
}  // namespace yb
