// The character database on small synthetic files and databases.
#include "chars/char_database.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "chars/char_database_builder.h"
#include "chars/readings.h"
#include "text/codepage.h"

namespace yb {
namespace {

// Test texts are written in UTF-8 and converted, since the database works on Big5 bytes.
std::string B(const char* utf8) { return Utf8ToBig5(utf8); }

// One block: 2-byte kind, 4-byte size, payload.
std::string Block(int kind, std::int32_t size, char fill = 0, std::size_t payload = SIZE_MAX) {
    std::string out;
    // Kind and size are written low byte first.
    for (int i = 0; i < 2; ++i) out += static_cast<char>(kind >> (8 * i));
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(static_cast<std::uint32_t>(size) >> (8 * i));
    // SIZE_MAX means the payload is `size` bytes long; any other value lets the header's size
    // disagree with the bytes that follow, for the broken-header cases.
    out.append(payload == SIZE_MAX ? static_cast<std::size_t>(size) : payload, fill);
    return out;
}

// The database is process-wide state, so each test starts and ends with it reset.
class CharDatabaseLoad : public ::testing::Test {
  protected:
    void SetUp() override { ResetCharDatabase(); }
    void TearDown() override { ResetCharDatabase(); }
};

TEST_F(CharDatabaseLoad, EndMarkerFirstLoadsNothingButAllocatesRequested) {
    // A kind-0 block ends the file, so the PingShui block after it is never read.
    const std::string file = Block(0, 0) + Block(cbPingShui, 82130, 1);
    std::string message;
    // With the third argument false, a requested block that was not read is not allocated either.
    EXPECT_TRUE(LoadCharDatabaseFromMemory(file, CharBlockBit(cbPingShui), false, message));
    EXPECT_FALSE(IsBlockLoaded(cbPingShui));
    // 286 is 2+4+8+16+256, bits 1 to 4 and 8, exactly the kinds the next lines expect allocated;
    // true allocates them empty.
    EXPECT_TRUE(LoadCharDatabaseFromMemory(file, 286, true, message));
    EXPECT_EQ(message, "");
    for (int kind : {1, 2, 3, 4, 8}) EXPECT_TRUE(IsBlockLoaded(kind)) << kind;
    for (int kind : {0, 5, 6, 7, 9, 10, 11, -1}) EXPECT_FALSE(IsBlockLoaded(kind)) << kind;
    // The allocated array is zero, not the 1 bytes of the unread block.
    EXPECT_EQ(TCharDatabase::PingShui(0)[0], 0);
}

TEST_F(CharDatabaseLoad, SkipsUnrequestedAndUnknownKindsBySize) {
    // Kinds 11 and 33 are skipped by their size; only the low byte of the
    // kind counts, so 0x0104 is a FreQuency block.
    const std::string file =
        Block(11, 3, 9) + Block(33, 5, 9) + Block(cbStroke, 16426, 7) + Block(0x0104, 16426, 4);
    std::string message;
    ASSERT_TRUE(LoadCharDatabaseFromMemory(file, 0xFFFF, false, message)) << message;
    EXPECT_EQ(message, "");
    // Index 100 reads each block's fill byte.
    EXPECT_EQ(TCharDatabase::FreQuency(100), 4);
    EXPECT_EQ(TCharDatabase::Stroke(100), 7);
    ResetCharDatabase();
    // With only the FreQuency bit requested, the Stroke block is skipped by its size.
    ASSERT_TRUE(LoadCharDatabaseFromMemory(file, CharBlockBit(cbFreQuency), false, message));
    EXPECT_FALSE(IsBlockLoaded(cbStroke));
    EXPECT_TRUE(IsBlockLoaded(cbFreQuency));
}

// For every kind, a well-sized block loaded first must survive a later block of that kind one byte
// short. The load still succeeds, reports the mismatch by block name and carries on to the next
// block.
TEST_F(CharDatabaseLoad, WrongSizeNamesTheBlockAndKeepsTheOldArray) {
    for (int kind = 1; kind <= kCharBlockCount; ++kind) {
        ResetCharDatabase();
        std::string message;
        ASSERT_TRUE(LoadCharDatabaseFromMemory(Block(kind, CharBlockSize(kind), 5), kAllCharBlocks,
                                               false, message));
        const std::string file = Block(kind, CharBlockSize(kind) - 1, 6) +
                                 Block(cbRadical == kind ? cbStroke : cbRadical, 16426, 2);
        ASSERT_TRUE(LoadCharDatabaseFromMemory(file, kAllCharBlocks, false, message));
        EXPECT_EQ(message, std::string("Different data sizes: ") + CharBlockName(kind));
        // The earlier array stays, and loading went on with the next block.
        EXPECT_TRUE(IsBlockLoaded(kind));
        EXPECT_TRUE(IsBlockLoaded(cbRadical == kind ? cbStroke : cbRadical));
    }
    // Four fill-5 bytes read as 0x05050505: the Cangji array holds the well-sized block's bytes,
    // not the short block's 6.
    EXPECT_EQ(TCharDatabase::Cangji(0), 0x05050505u);
}

// Each file starts with a good FreQuency block, then a header that cannot be followed: a negative
// size, a size past the data, a header under six bytes, or an unrequested kind whose size runs
// past the end.
TEST_F(CharDatabaseLoad, BrokenBlockHeadersStopWithAnError) {
    struct Case {
        const char* what;
        std::string file;
    };
    const std::vector<Case> cases = {
        {"negative size", Block(cbFreQuency, 16426, 3) + Block(cbStroke, -10, 0, 0)},
        {"past the end", Block(cbFreQuency, 16426, 3) + Block(cbStroke, 16426, 0, 100)},
        {"header cut off", Block(cbFreQuency, 16426, 3) + std::string("\x06\x00\x01", 3)},
        {"skipped block past the end", Block(cbFreQuency, 16426, 3) + Block(12, 1000, 0, 10)},
    };
    for (const Case& c : cases) {
        ResetCharDatabase();
        std::string message;
        // The load returns false with a message; with allocation on, blocks never reached are
        // still allocated.
        EXPECT_FALSE(LoadCharDatabaseFromMemory(c.file, kAllCharBlocks, true, message)) << c.what;
        EXPECT_FALSE(message.empty()) << c.what;
        // What came before stays loaded; the rest is allocated empty.
        EXPECT_EQ(TCharDatabase::FreQuency(5), 3) << c.what;
        EXPECT_EQ(TCharDatabase::Stroke(5), 0) << c.what;
    }
}

TEST_F(CharDatabaseLoad, MissingFileFailsAndRealFileRoundTrips) {
    std::string message;
    EXPECT_FALSE(LoadCharDatabase("/nonexistent/YBCHAR.DAT", kAllCharBlocks, false, message));
    // The message names the path that failed.
    EXPECT_NE(message.find("/nonexistent/YBCHAR.DAT"), std::string::npos);
    // A folder path fails too.
    EXPECT_FALSE(LoadCharDatabase(::testing::TempDir(), kAllCharBlocks, false, message));

    TCharDatabaseBuilder builder;
    builder.SetPingShui(B("東"), {1});
    builder.SetCangjie(B("看"), CangjieCodeFromLetters("HQBU"));
    // Omit leaves the GBCode block out of the file, so it stays unloaded after loading.
    builder.Omit(cbGBCode);
    const std::string path = ::testing::TempDir() + "ybchar_roundtrip.dat";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::string bytes = builder.FileBytes();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    message.clear();
    ASSERT_TRUE(LoadCharDatabase(path, kAllCharBlocks, false, message)) << message;
    EXPECT_EQ(ReadingsText(B("東"), rkPingShui), B("上平一東"));
    // Cangji is indexed over the full space, hence FullIndexOf rather than HanziIndexOf.
    EXPECT_EQ(CangjieCodeText(TCharDatabase::Cangji(FullIndexOf(B("看")))), "HQBU");
    EXPECT_FALSE(IsBlockLoaded(cbGBCode));
    std::remove(path.c_str());
}

// The hanzi space starts at 0xA440 and the full space at 0xA140, both ending at 0xF9FE. A lone
// lead byte, an out-of-range trail byte or a lead past 0xF9 gives -1, and the index one past the
// end gives an empty string.
TEST(CharDatabaseIndex, SpacesAndTheirLimits) {
    EXPECT_EQ(BlockIndex(0xA4, 0x40), 0);
    EXPECT_EQ(BlockIndex(0xF9, 0xFE), kHanziSpaceSize - 1);
    EXPECT_EQ(FullBlockIndex(0xA1, 0x40), 0);
    EXPECT_EQ(FullBlockIndex(0xF9, 0xFE), kFullSpaceSize - 1);
    EXPECT_EQ(HanziIndexOf("\xA1\x40"), -1);
    EXPECT_EQ(FullIndexOf("\xA1\x40"), 0);
    EXPECT_EQ(HanziIndexOf("\xA4"), -1);
    EXPECT_EQ(HanziIndexOf("\xA4\xFF"), -1);
    EXPECT_EQ(HanziIndexOf("\xFA\x40"), -1);
    EXPECT_EQ(HanziAt(BlockIndex(0xAA, 0x41)), "\xAA\x41");
    EXPECT_EQ(FullAt(kFullSpaceSize), "");
}

class CharDatabaseQueries : public ::testing::Test {
  protected:
    // Installs a small database straight from the builder and fixes both reading styles at 1 so
    // the displayed readings do not depend on other tests; TearDown restores them.
    void SetUp() override {
        TCharDatabaseBuilder b;
        b.SetPingShui(B("看"), {17, 83});
        b.SetPingShui(B("月"), {0, 104});
        b.SetMandarin(B("看"), {ParsePinyin("kan4"), ParsePinyin("kan1")});
        // The full-width space gets a Mandarin reading only to show that readings of non-hanzi are
        // ignored.
        b.SetMandarin(B("　"), {ParsePinyin("kan4")});
        b.SetCantonese(B("看"), {ParseJyutping("hon3"), ParseJyutping("hon1")});
        b.SetCantonese(B("月"), {ParseJyutping("jyut6")});
        for (const auto& [ch, level] : std::vector<std::pair<const char*, int>>{
                 {"一", 3}, {"二", 15}, {"三", 3}, {"四", 0}, {"五", 15}})
            b.SetFrequency(B(ch), level);
        b.SetUnicode(B("東"), 0x6771);
        b.Install();
        SetPinyinStyle(1);
        SetCantoneseStyle(1);
    }
    void TearDown() override {
        ResetCharDatabase();
        SetPinyinStyle(1);
        SetCantoneseStyle(1);
    }
};

TEST_F(CharDatabaseQueries, ReadingsTextJoinsNonEmptySlots) {
    // Readings from a character's slots are joined with a full-width space.
    EXPECT_EQ(ReadingsText(B("看"), rkPingShui), B("上平十四寒　去聲十五翰"));
    // A slot value of 0 is empty and skipped, leaving only the second reading.
    EXPECT_EQ(ReadingsText(B("月"), rkPingShui), B("入聲六月"));
    EXPECT_EQ(ReadingsText(B("看"), rkMandarin), B("ㄎㄢˋ　ㄎㄢˉ"));
    EXPECT_EQ(ReadingsText(B("看"), rkCantonese), "hon3" + B("　") + "hon1");
    EXPECT_EQ(ReadingsText(B("月"), rkCantonese), "yut9");
    // The PingYin block covers 0xA140, but readings are only for hanzi.
    EXPECT_EQ(ReadingsText(B("　"), rkMandarin), "");
    EXPECT_EQ(ReadingsText(B("東"), rkPingShui), "");
    // 3 is not a reading kind, so nothing is returned.
    EXPECT_EQ(ReadingsText(B("看"), 3), "");
    // A lone lead byte is not a character.
    EXPECT_EQ(ReadingsText("\xAC", rkPingShui), "");
    ResetCharDatabase();
    // With no database every lookup is empty.
    EXPECT_EQ(ReadingsText(B("看"), rkPingShui), "");
}

TEST_F(CharDatabaseQueries, HintTextLinesAndSwitches) {
    // The three switches add the PingShui, Mandarin and Cantonese lines under a "看：" heading,
    // joined by CRLF; with no switch set, or no readings, the result is empty.
    EXPECT_EQ(CharHintText(B("看"), true, true, true, false, false),
              B("看：") + "\r\n" + B("上平十四寒　去聲十五翰") + "\r\n" + B("（國）ㄎㄢˋ　ㄎㄢˉ") +
                  "\r\n" + B("（粵）hon3　hon1"));
    EXPECT_EQ(CharHintText(B("看"), false, false, true, false, false),
              B("看：") + "\r\n" + B("（粵）hon3　hon1"));
    EXPECT_EQ(CharHintText(B("東"), true, true, true, false, false), "");
    EXPECT_EQ(CharHintText(B("看"), false, false, false, false, false), "");
}

TEST_F(CharDatabaseQueries, SortByFrequencyGroupsByLevel) {
    // Higher levels come first and equal levels keep their order: 二 and 五 at 15, then 一 and 三 at
    // 3, then 四 at 0.
    EXPECT_EQ(SortByFrequency(B("一二三四五")), B("二五一三四"));
    // A trailing odd byte is dropped; characters outside the hanzi space go last.
    EXPECT_EQ(SortByFrequency(B("一　二") + "x"), B("二一　"));
    ResetCharDatabase();
    // Without a database the text comes back unchanged, odd byte included.
    EXPECT_EQ(SortByFrequency(B("一二三") + "x"), B("一二三") + "x");
}

TEST_F(CharDatabaseQueries, Big5ToUnicodeThroughTheBlock) {
    // ASCII passes through unchanged; Big5 pairs go through the Unicode block.
    EXPECT_EQ(Big5ToUnicode("A" + B("東")), u"A\u6771");
    // An unmapped or malformed pair becomes one space, and so does a trailing lead byte.
    EXPECT_EQ(Big5ToUnicode("\xFA\x40"), u" ");
    EXPECT_EQ(Big5ToUnicode("\xA4\x30z"), u" z");
    EXPECT_EQ(Big5ToUnicode("a\xA4"), u"a ");
    ResetCharDatabase();
    // Without the block nothing is converted at all.
    EXPECT_EQ(Big5ToUnicode("abc"), u"");
}

TEST(CharDatabaseText, StyleListenersHearEveryChange) {
    // Static so the captureless lambda can reach it; the listener stays registered, so only the
    // change in the count is checked.
    static int calls = 0;
    AddReadingStyleListener([] { ++calls; });
    const int before = calls;
    SetPinyinStyle(0);
    SetCantoneseStyle(4);
    SetCantoneseStyle(99);  // out of range: ignored
    // Two accepted changes give two calls; the out-of-range value neither changes the style nor
    // notifies.
    EXPECT_EQ(calls - before, 2);
    EXPECT_EQ(CantoneseStyle(), 4);
    // Restores the default styles for later tests.
    SetPinyinStyle(1);
    SetCantoneseStyle(1);
}

}  // namespace
}  // namespace yb
