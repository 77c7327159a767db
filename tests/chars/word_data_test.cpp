// Example-word records on small hand-made word files.
#include "chars/word_data.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "chars/char_database.h"
#include "chars/char_database_builder.h"
#include "chars/readings.h"
#include "chars/word_scramble.h"
#include "text/codepage.h"

namespace yb {
namespace {

// Converts a UTF-8 literal to Big5 so that keys, records and expected texts are in the byte form
// the word files and the character database use.
std::string B(const char* utf8) { return Utf8ToBig5(utf8); }

// Writes `v` as four bytes, least significant first; for example 0x01020304 becomes 04 03 02 01.
// The record length headers in the words file are written this way.
void Put32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i));
}

// The ASSERT returns only from this helper, not from the calling test. A file that cannot be
// opened leaves the test to fail on its later expectations.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Word files with records placed by hand.
class WordFilesFixture : public ::testing::Test {
  protected:
    // Starts each test from an index in which every value slot holds the "none" encoding. Only
    // slots later passed to Point lead to a record.
    void SetUp() override {
        folder_ = ::testing::TempDir() + "ybwords_test";
        std::filesystem::create_directories(folder_);
        // The index covers the whole character space. SetValue writes each value as four bytes at
        // `valueIndex * 4`.
        index_.assign(static_cast<std::size_t>(kFullSpaceSize) * words::kIndexEntryBytes, '\0');
        for (int i = 0; i < kFullSpaceSize * words::kIndexEntryValues; ++i)
            SetValue(i, words::EncodedNone());

        // 行 gets two Cantonese and two Mandarin readings. The tests rely on their order: hang4
        // then hong4, and xing2 then hang2.
        TCharDatabaseBuilder b;
        b.SetCantonese(B("行"), {ParseJyutping("hang4"), ParseJyutping("hong4")});
        b.SetMandarin(B("行"), {ParsePinyin("xing2"), ParsePinyin("hang2")});
        b.Install();
        // Reading styles are set to 0 for the expected texts, such as "xing/", and put back to 1
        // in TearDown.
        SetPinyinStyle(0);
        SetCantoneseStyle(0);
    }
    void TearDown() override {
        // The word files are closed before the folder is removed, so no open file is left pointing
        // into it.
        CloseWordFiles();
        ResetCharDatabase();
        SetPinyinStyle(1);
        SetCantoneseStyle(1);
        std::filesystem::remove_all(folder_);
    }
    // Writes value `valueIndex` as four little-endian bytes at byte `valueIndex * 4` of the index.
    void SetValue(int valueIndex, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) index_[valueIndex * 4 + i] = static_cast<char>(v >> (8 * i));
    }
    // Appends a record and points (character, value slot) at it.
    std::uint32_t AddRecord(const std::string& text) {
        // The returned offset is the byte position of the header, taken before anything is
        // appended. The header is the text length XORed with `WordLengthMask`. Each text byte is
        // then scrambled with its 1-based position, k + 1.
        const auto offset = static_cast<std::uint32_t>(words_.size());
        Put32(words_, static_cast<std::uint32_t>(text.size()) ^ words::WordLengthMask);
        for (std::size_t k = 0; k < text.size(); ++k)
            words_ +=
                static_cast<char>(words::ScrambleByte(static_cast<std::uint8_t>(text[k]), k + 1));
        return offset;
    }
    void Point(const std::string& ch, int value, std::uint32_t offset) {
        // Slot number is `FullIndexOf(ch) * kIndexEntryValues + value`, and it holds the encoded
        // offset rather than the raw one.
        SetValue(FullIndexOf(ch) * words::kIndexEntryValues + value, words::EncodeOffset(offset));
    }
    void Save() {
        WriteFile(folder_ + "/YBWIDX.DAT", index_);
        WriteFile(folder_ + "/YBWORD.DAT", words_);
        // Closing comes before the folder is set, so later reads open the files just written
        // instead of keeping earlier ones.
        CloseWordFiles();
        SetWordDataFolder(folder_);
    }

    std::string folder_;
    std::string index_;
    std::string words_;
};

TEST_F(WordFilesFixture, OneLinePerReadingWithItsWords) {
    // Value slots 0 and 1 follow the Cantonese readings, hang4 and hong4. The Mandarin
    // expectations show that slot 5 belongs to the first Mandarin reading, xing2.
    Point(B("行"), 0, AddRecord(B("旅行、行動")));
    Point(B("行"), 1, AddRecord(B("銀行")));
    Point(B("行"), 5, AddRecord(B("行動")));
    // Mandarin slot 2 has no record.
    Save();
    // Produces one line per reading: the reading, a full-width colon, then the record. Lines are
    // joined by CRLF, with no trailing line break.
    EXPECT_EQ(WordReadings(B("行"), rkCantonese, true),
              "hang4" + B("：旅行、行動") + "\r\nhong4" + B("：銀行"));
    // A reading whose slot has no record still gets its line, with nothing after the colon.
    EXPECT_EQ(WordReadings(B("行"), rkMandarin, true),
              "xing/" + B("：行動") + "\r\nhang/" + B("："));
    // With the last argument false, the plain readings text comes back and the word files are not
    // used.
    EXPECT_EQ(WordReadings(B("行"), rkCantonese, false), ReadingsText(B("行"), rkCantonese));
    EXPECT_EQ(WordReadings(B("行"), rkPingShui, true), ReadingsText(B("行"), rkPingShui));
    // A character with no readings in this database gives an empty string.
    EXPECT_EQ(WordReadings(B("東"), rkCantonese, true), "");
}

TEST_F(WordFilesFixture, CantoneseWordsPerReadingForTheChecker) {
    // Trailing "、、" produces empty items, and these are dropped from the word list.
    Point(B("行"), 0, AddRecord(B("旅行、行動、、")));
    Point(B("行"), 1, AddRecord(B("銀行")));
    Save();
    const std::vector<TReadingWords> words = CantoneseReadingWords(B("行"));
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].reading, ParseJyutping("hang4"));
    EXPECT_EQ(words[0].words, (std::vector<std::string>{B("旅行"), B("行動")}));
    EXPECT_EQ(words[1].reading, ParseJyutping("hong4"));
    EXPECT_EQ(words[1].words, (std::vector<std::string>{B("銀行")}));
    // A reading without words is left out; a character without readings,
    // or no word files, gives none.
    Point(B("行"), 1, AddRecord(""));
    Save();
    // Pointing hong4 at an empty record removes that reading from the result, so only hang4
    // remains.
    EXPECT_EQ(CantoneseReadingWords(B("行")).size(), 1u);
    EXPECT_TRUE(CantoneseReadingWords(B("東")).empty());
    CloseWordFiles();
    // With no word files, no reading has words, even though the character has readings.
    SetWordDataFolder(folder_ + "/missing");
    EXPECT_TRUE(CantoneseReadingWords(B("行")).empty());
}

TEST_F(WordFilesFixture, ReadingMarkersBecomeReadingsInTheCurrentStyle) {
    // 0x01 followed by four hex digits marks a Cantonese reading code, and 0x02 a Mandarin one.
    // The last 0x01 has only "12" after it; the expectation shows the marker itself dropped and
    // "12" kept as text.
    const std::uint32_t offset =
        AddRecord(B("行") + "\x01" + "1104" + B("、") + "\x02" + "3B53" + "|\x01" + "12");
    Save();
    const std::string expected =
        B("行") + CantoneseReadingText(0x1104) + B("、") + MandarinReadingText(0x3B53) + "|12";
    EXPECT_EQ(WordRecord(offset), expected);
    // A negative offset gives an empty record.
    EXPECT_EQ(WordRecord(-1), "");
}

TEST_F(WordFilesFixture, DamagedFilesFallBackToPlainReadings) {
    // A record whose length runs past the end of the file.
    const std::uint32_t offset = static_cast<std::uint32_t>(words_.size());
    // The length header claims 1000000 bytes, but only three bytes follow.
    Put32(words_, 1000000u ^ words::WordLengthMask);
    words_ += "abc";
    Point(B("行"), 0, offset);
    Point(B("行"), 1, 5000000);  // beyond the file
    Save();
    // A record that would run past the end of the file reads as empty, as does an offset past the
    // end.
    EXPECT_EQ(WordRecord(offset), "");
    EXPECT_EQ(WordRecord(5000000), "");
    // When the records cannot be read, the whole result falls back to the plain readings text, not
    // just the broken lines.
    EXPECT_EQ(WordReadings(B("行"), rkCantonese, true), ReadingsText(B("行"), rkCantonese));

    // A short index file and missing files fall back the same way.
    index_.resize(100);
    // An index of 100 bytes cannot hold the slot for 行, so the plain readings are used.
    Save();
    EXPECT_EQ(WordReadings(B("行"), rkMandarin, true), ReadingsText(B("行"), rkMandarin));
    CloseWordFiles();
    SetWordDataFolder(folder_ + "/missing");
    EXPECT_EQ(WordReadings(B("行"), rkMandarin, true), ReadingsText(B("行"), rkMandarin));
    EXPECT_EQ(WordRecord(0), "");
}

TEST(WordScramble, OffsetsRoundTripAndNoneIsNegative) {
    // Every offset up to 0x7FFFFFFF, the largest positive int32, decodes back unchanged.
    for (std::uint32_t offset : {0u, 1u, 4096u, 0x7FFFFFFFu})
        EXPECT_EQ(words::DecodeOffset(words::EncodeOffset(offset)),
                  static_cast<std::int32_t>(offset));
    // The "none" encoding decodes to a negative value, which is how a missing record is told apart
    // from offset 0.
    EXPECT_LT(words::DecodeOffset(words::EncodedNone()), 0);
}

}  // namespace
}  // namespace yb
