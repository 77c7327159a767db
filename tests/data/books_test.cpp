// The bundled books, read from their sources in data/books/, with the generated character
// database: they load, carry the forms and tunes a writer looks for, and their own examples
// check clean.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "books/book.h"
#include "books/book_search.h"
#include "books/book_xml.h"
#include "books/packed_book.h"
#include "chars/char_database.h"
#include "rhyme/score_symbol.h"
#include "scores/check.h"
#include "scores/check_tone_mask.h"
#include "scores/poem.h"
#include "scores/poem_build.h"
#include "scores/poem_paste.h"
#include "scores/score_model.h"
#include "text/big5_literal.h"

namespace yb {
namespace {

// Book fields hold Big5 text, so every UTF-8 literal is converted before comparing.
std::string B5(const char* utf8) { return Big5Literal(utf8); }

// Both bundled books are loaded once, on the first call, into function statics shared by every
// test in this file. A failed load is reported with EXPECT and `loaded` is still set, so later
// calls do not retry. Any name other than "ts300" returns the score book.
const fbook& Book(const char* file) {
    static fbook ts300, score;
    static bool loaded = false;
    if (!loaded) {
        std::string error;
        const std::string dir = std::string(YUNBI_SOURCE_DIR) + "/data/books/";
        EXPECT_TRUE(LoadBook(ts300, dir + "ts300.pbx", error)) << error;
        EXPECT_TRUE(LoadBook(score, dir + "score.pbx", error)) << error;
        loaded = true;
    }
    return std::string(file) == "ts300" ? ts300 : score;
}

// The -1 defaults mean "not found"; callers assert `part >= 0` before indexing.
struct Where {
    int part = -1, chapter = -1, article = -1;
};

// The first article titled `title` (UTF-8), optionally inside the chapter `chapter`.
Where Find(const fbook& book, const char* title, const char* chapter = nullptr) {
    // When no chapter is given, `c` stays empty and is never compared.
    const std::string t = B5(title);
    const std::string c = chapter ? B5(chapter) : "";
    for (int p = 0; p < static_cast<int>(book.Parts.size()); ++p) {
        const auto& chapters = book.Parts[p].Chapters;
        for (int ch = 0; ch < static_cast<int>(chapters.size()); ++ch) {
            if (chapter && chapters[ch].Title != c) continue;
            for (int a = 0; a < static_cast<int>(chapters[ch].Articles.size()); ++a) {
                // The search runs part by part, chapter by chapter, so the first matching title in
                // that order wins.
                if (chapters[ch].Articles[a].Title == t) return {p, ch, a};
            }
        }
    }
    return {};
}

// Filler cells are skipped. The rest are split on bit 0x8 of the symbol mask: `punctuation` true
// counts cells with the bit set, false counts the others. For the 五言絕句 score this gives 20 and 4.
int CountScoreCells(const tpoem& poem, bool punctuation) {
    int n = 0;
    for (const tLine& line : poem.lines) {
        for (const tPoemChar& cell : line.cells) {
            if (cell.IsFiller()) continue;
            const bool punct = (SymbolMask(cell.symbol) & 0x8) != 0;
            n += punct == punctuation ? 1 : 0;
        }
    }
    return n;
}

// The fixture loads the engine blocks of the character database once per suite, then invalidates
// the tone masks so they are rebuilt from the fresh data. Teardown resets both so later suites
// start clean. `database_ok_` lets tests skip rather than fail when YBCHAR.DAT is absent.
class BundledBooksTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        ResetCharDatabase();
        std::string message;
        database_ok_ = LoadCharDatabase(std::string(YUNBI_APP_DIR) + "/YBCHAR.DAT",
                                        kEngineCharBlocks, true, message);
        InvalidateToneMasks();
    }
    static void TearDownTestSuite() {
        ResetCharDatabase();
        InvalidateToneMasks();
    }

    // Builds the score at `w` for writing, pastes the article after it (its example) and
    // counts the wrong cells under `system`.
    static int WrongCellsOfExample(const fbook& book, Where w, int system) {
        // The score is built at `w`, and the article right after it is taken as its example. The
        // example is pasted in and the rhyme system is set before CheckPoem runs. Every cell whose
        // status IsWrongStatus accepts is then counted.
        tpoem poem;
        EXPECT_TRUE(BuildPoem(book, w.part, w.chapter, w.article, "", false, true, true, -1, poem));
        // This relies on each score being followed by its example, the pairing that the tune test
        // checks as twice as many articles as scores.
        const std::string text = ArticleTextOf(book, w.part, w.chapter, w.article + 1, false);
        EXPECT_FALSE(text.empty());
        PasteWithDoubleTune(poem, text);
        SetRhymeSystem(system);
        CheckPoem(poem);
        int wrong = 0;
        for (const tLine& line : poem.lines) {
            for (const tPoemChar& cell : line.cells) wrong += IsWrongStatus(cell.status) ? 1 : 0;
        }
        return wrong;
    }

    static inline bool database_ok_ = false;
};

// ts300 has seven parts whose chapters hold 320 articles in all.
TEST(BundledBooks, BothLoadWithTheirParts) {
    const fbook& ts300 = Book("ts300");
    EXPECT_EQ(B5("唐詩三百首"), ts300.Title);
    EXPECT_FALSE(ts300.ScoreBook);
    ASSERT_EQ(7u, ts300.Parts.size());
    EXPECT_EQ(B5("五言古詩"), ts300.Parts[0].Title);
    EXPECT_EQ(B5("樂府"), ts300.Parts[6].Title);
    int articles = 0;
    for (const fpart& p : ts300.Parts) {
        for (const fchapter& c : p.Chapters) articles += static_cast<int>(c.Articles.size());
    }
    EXPECT_EQ(320, articles);

    const fbook& score = Book("score");
    EXPECT_TRUE(score.ScoreBook);
    ASSERT_EQ(3u, score.Parts.size());
    EXPECT_EQ(B5("近體詩"), score.Parts[0].Title);
}

// The build packs the sources into the application folder; the packed books hold the same
// articles.
TEST(BundledBooks, PackedCopiesInTheApplicationFolderMatchTheSources) {
    struct Case {
        const char* source;
        const char* packed;
    };
    // GTEST_SKIP returns from the whole test. So when TS300.PBZ is missing, score.pbz is not
    // checked either.
    for (const Case& c : {Case{"ts300", "TS300.PBZ"}, Case{"score", "score.pbz"}}) {
        SCOPED_TRACE(c.packed);
        const std::filesystem::path path = std::filesystem::path(YUNBI_APP_DIR) / c.packed;
        if (!std::filesystem::exists(path)) GTEST_SKIP() << "not packed by this build: " << path;
        fbook packed;
        std::string error;
        ASSERT_TRUE(ReadPackedBook(packed, path, false, error)) << error;
        const fbook& source = Book(c.source);
        EXPECT_EQ(source.Title, packed.Title);
        EXPECT_EQ(source.ScoreBook, packed.ScoreBook);
        ASSERT_EQ(source.Parts.size(), packed.Parts.size());
        for (std::size_t p = 0; p < source.Parts.size(); ++p) {
            ASSERT_EQ(source.Parts[p].Chapters.size(), packed.Parts[p].Chapters.size());
            for (std::size_t ch = 0; ch < source.Parts[p].Chapters.size(); ++ch) {
                // Articles are compared whole per chapter, while the TOCs are compared only by
                // count.
                EXPECT_EQ(source.Parts[p].Chapters[ch].Articles,
                          packed.Parts[p].Chapters[ch].Articles);
            }
        }
        EXPECT_EQ(source.Tocs.size(), packed.Tocs.size());
    }
}

TEST(BundledBooks, SearchFindsTheQuietNightPoem) {
    const fbook& ts300 = Book("ts300");
    const Where w = Find(ts300, "靜夜思");
    ASSERT_GE(w.part, 0);
    // The search field is given as 0xFF cast to SearchField. The hits must include the article
    // found by title, and more than ten hits must come back in all.
    const tPoemSearchRecords hits = SearchBook(ts300, static_cast<SearchField>(0xFF), B5("明月"));
    bool found = false;
    for (const tPoemSearchRecord& h : hits.Hits) {
        found |= h.Part == w.part && h.Chapter == w.chapter && h.Article == w.article;
    }
    EXPECT_TRUE(found);
    EXPECT_GT(hits.Hits.size(), 10u);
}

TEST(BundledBooks, PoemsCarryAuthorBiographyAndCharacterNotes) {
    const fbook& ts300 = Book("ts300");
    const Where w = Find(ts300, "山中送別");
    ASSERT_GE(w.part, 0);
    const fpoem& poem = ts300.Parts[w.part].Chapters[w.chapter].Articles[w.article];
    // An Author index of 0 would not name a real author, so it must be positive, and the author
    // must have biography text (Info > 0).
    ASSERT_GT(poem.Author, 0);
    EXPECT_EQ(B5("王維"), ts300.Authors[poem.Author].Name);
    EXPECT_GT(ts300.Authors[poem.Author].Info, 0);
    // "(明年 一作：年年)" became a note on 明年, not text.
    EXPECT_EQ(std::string::npos, poem.Text.find(B5("一作")));
    // The variant reading is gone from the text, and a 0x08 byte is present in its place.
    EXPECT_NE(std::string::npos, poem.Text.find('\x08'));
}

// Only articles with TextType 2 are counted as scores. Each one must carry a UniqueId whose
// ScoreKind is 1 and a title containing the tune name. Each chapter holds twice as many articles
// as variants; for 浣溪沙 that is five scores in ten articles.
TEST(BundledBooks, TunesKeepEveryVariantWithIdsOfKindCi) {
    const fbook& score = Book("score");
    struct Case {
        const char* part;
        const char* tune;
        int variants;
    };
    const Case cases[] = {
        {"唐宋詞格律（龍榆生）", "菩薩蠻", 1},
        {"欽定詞譜", "歸字謠", 1},
        {"欽定詞譜", "憶江南", 3},
        {"欽定詞譜", "浣溪沙", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tune);
        bool seen = false;
        for (const fpart& p : score.Parts) {
            if (p.Title != B5(c.part)) continue;
            for (const fchapter& ch : p.Chapters) {
                if (ch.Title != B5(c.tune)) continue;
                seen = true;
                int scores = 0;
                for (const fpoem& a : ch.Articles) {
                    if (a.TextType != 2) continue;
                    ++scores;
                    EXPECT_EQ(1, ScoreKind(static_cast<std::uint32_t>(a.UniqueId)));
                    EXPECT_NE(std::string::npos, a.Title.find(B5(c.tune)));
                }
                EXPECT_EQ(c.variants, scores);
                EXPECT_EQ(2 * c.variants, static_cast<int>(ch.Articles.size()));
            }
        }
        EXPECT_TRUE(seen);
    }
}

// The pick dialog lists only contents marked for choosing a score: there must be one, and
// every article it opens must be a score.
TEST(BundledBooks, ScoreBookOffersEveryScoreWhenChoosing) {
    const fbook& score = Book("score");
    int scores = 0;
    for (const fpart& p : score.Parts) {
        for (const fchapter& c : p.Chapters) {
            for (const fpoem& a : c.Articles) scores += a.TextType == 2 ? 1 : 0;
        }
    }
    int offered = 0, tocs = 0;
    for (const TTOC& toc : score.Tocs) {
        // Bit 2 of Options marks contents meant for choosing a score. Entries with a negative Part
        // are headings and are skipped. Exactly one such TOC must exist, and its entries must
        // equal the number of scores in the book.
        if ((toc.Options & 2) == 0) continue;
        ++tocs;
        for (const TTocEntry& e : toc.Entries) {
            if (e.Part < 0) continue;
            const fpoem* a = ArticleAt(score, e.Part, e.Chapter, e.Article);
            ASSERT_NE(nullptr, a);
            EXPECT_EQ(2, a->TextType);
            ++offered;
        }
    }
    EXPECT_EQ(1, tocs);
    EXPECT_EQ(scores, offered);
}

TEST(BundledBooks, RegulatedFormsHaveTheirCellCountsAndIds) {
    const fbook& score = Book("score");
    struct Case {
        const char* title;
        int cells, punctuation;
        const char* id;
    };
    const Case cases[] = {
        {"五言絕句（仄起，首句不入韻）", 20, 4, "0,0,20,1"},
        {"七言絕句（平起，首句入韻）", 28, 4, "0,0,28,4"},
        {"五言律詩（平起，首句不入韻）", 40, 8, "0,0,40,3"},
        {"七言律詩（仄起，首句入韻，拗救）", 56, 8, "0,1,56,6"},
        {"五言排律（仄起，首句不入韻）", 60, 12, "0,0,60,1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const Where w = Find(score, c.title);
        ASSERT_GE(w.part, 0);
        const fpoem& a = score.Parts[w.part].Chapters[w.chapter].Articles[w.article];
        std::int32_t id = 0;
        // The comma text is packed into the 32-bit id stored on the article. ScoreCount read back
        // from that id must equal the number of non-punctuation cells in the built score.
        ASSERT_TRUE(PackUniqueId(c.id, id));
        EXPECT_EQ(id, a.UniqueId);
        EXPECT_EQ(c.cells, ScoreCount(static_cast<std::uint32_t>(a.UniqueId)));
        tpoem poem;
        ASSERT_TRUE(
            BuildPoem(score, w.part, w.chapter, w.article, "", false, true, true, -1, poem));
        EXPECT_EQ(c.cells, CountScoreCells(poem, false));
        EXPECT_EQ(c.punctuation, CountScoreCells(poem, true));
    }
}

TEST(BundledBooks, LongRegulatedVerseChangesLengthThroughItsPassages) {
    const fbook& score = Book("score");
    const Where w = Find(score, "七言排律（平起，首句入韻）");
    ASSERT_GE(w.part, 0);
    tpoem built;
    ASSERT_TRUE(BuildPoem(score, w.part, w.chapter, w.article, "", false, true, true, -1, built));
    // The built score offers five optional passages. Setting the length to 9 with the given
    // passage arguments must yield 9 × 14 = 126 non-punctuation cells.
    ASSERT_EQ(5u, built.optional.size());
    tpoem poem = built;
    ASSERT_TRUE(SetVerseLength(poem, built, 9, 5, 4, 3, 2, 1));
    EXPECT_EQ(9 * 14, CountScoreCells(poem, false));
}

// Ci cases name the tune chapter as well, since Find otherwise returns the first article with that
// title anywhere in the book. Each example pasted under its score must leave no wrong cell.
TEST_F(BundledBooksTest, ExamplesCheckCleanAgainstTheirScores) {
    if (!database_ok_) GTEST_SKIP() << "no YBCHAR.DAT in " << YUNBI_APP_DIR;
    const fbook& score = Book("score");
    struct Case {
        const char* title;
        const char* chapter;
        int system;
    };
    const Case cases[] = {
        {"五言律詩（平起，首句不入韻）", nullptr, 0},  // 王維《酬張少府》
        {"七言絕句（仄起，首句入韻）", nullptr, 0},    // 王昌齡《芙蓉樓送辛漸》
        {"南歌子(定格,張泌)", "南歌子", 1},
        {"菩薩蠻(定格,李白)", "菩薩蠻", 1},    // four rhymes, changing
        {"西江月(定格,柳永)", "西江月", 1},    // oblique 叶 in a level rhyme
        {"長相思(定格,白居易)", "長相思", 1},  // repeated rhyme words
        {"少年遊(定格,柳永)", "少年遊", 1},    // 憑 (lean on) in an oblique place
        {"沁園春(定格,陸遊)", "沁園春", 1},    // 累累, level
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const Where w = Find(score, c.title, c.chapter);
        ASSERT_GE(w.part, 0);
        EXPECT_EQ(0, WrongCellsOfExample(score, w, c.system));
    }
}

// Only the replaced last rhyme character may be flagged; any other wrong cell would make the count
// exceed one.
TEST_F(BundledBooksTest, AWrongRhymeInAnExampleIsCaught) {
    if (!database_ok_) GTEST_SKIP() << "no YBCHAR.DAT in " << YUNBI_APP_DIR;
    const fbook& score = Book("score");
    const Where w = Find(score, "五言絕句（仄起，首句不入韻）");
    ASSERT_GE(w.part, 0);
    tpoem poem;
    ASSERT_TRUE(BuildPoem(score, w.part, w.chapter, w.article, "", false, true, true, -1, poem));
    // 登鸛雀樓 with its last rhyme 樓 replaced by 月 (oblique).
    PasteWithDoubleTune(poem, B5("白日依山盡，黃河入海流。欲窮千里目，更上一層月。"));
    SetRhymeSystem(0);
    CheckPoem(poem);
    int wrong = 0;
    for (const tLine& line : poem.lines) {
        for (const tPoemChar& cell : line.cells) wrong += IsWrongStatus(cell.status) ? 1 : 0;
    }
    EXPECT_EQ(1, wrong);
}

}  // namespace
}  // namespace yb
