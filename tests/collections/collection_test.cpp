// Saving, loading, deleting and listing poems in standalone files and
// collections, and the format errors of damaged files.

#include <gtest/gtest.h>

#include <fstream>

#include "../scores/poem_fixtures.h"
#include "collection_fixtures.h"
#include "collections/collection_file.h"
#include "collections/poem_collection.h"
#include "collections/poem_record.h"
#include "rhyme/score_symbol.h"
#include "scores/poem_layout.h"
#include "scores/score_model.h"
#include "text/stream.h"

namespace yb {
namespace {

using test::B5;
using test::MakePoem;
using test::TempFolder;

// A random poem touching every stored field and every kind of cell content.
tEditPoem RandomPoem(std::mt19937& rng) {
    // Both bounds are inclusive: pick(0, 3) is one of 0, 1, 2 or 3.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // Builds up to `max_chars` two-byte characters, each with a lead byte in 0xA4–0xC6 and a trail
    // byte in 0x40–0x7E.
    auto text = [&](int max_chars) {
        std::string s;
        const int n = pick(0, max_chars);
        for (int i = 0; i < n; ++i) {
            s += static_cast<char>(pick(0xA4, 0xC6));
            s += static_cast<char>(pick(0x40, 0x7E));
        }
        // About one text in four gets a CRLF and the characters &, < and >, so that line breaks
        // and markup-like characters must survive the round trip.
        if (pick(0, 3) == 0) s += "\r\nA&<b>";
        return s;
    };
    tEditPoem edit;
    edit.poem.unique_id = static_cast<std::uint32_t>(pick(0, 0x7FFFFFFF));
    // Gives a whole day count plus a whole number of minutes, such as 45000 + 720/1440 = 45000.5.
    // Modified is never earlier than created, by a whole number of days.
    edit.created = pick(30000, 50000) + pick(0, 1439) / 1440.0;
    edit.modified = edit.created + pick(0, 100);
    edit.title = text(8);
    edit.author = text(4);
    edit.score_book = text(5);
    edit.comment = text(30);
    edit.preface = text(30);
    edit.remark = text(30);
    // The range stops at 6. BadFieldsGiveTheFormatError shows that 7 is refused.
    edit.rhyme_system = static_cast<std::uint8_t>(pick(0, 6));
    edit.couplets = pick(2, 300);
    edit.poem.score_options = static_cast<std::uint16_t>(pick(0, 0xFFFF));
    edit.mark = static_cast<std::uint8_t>(pick(0, 255));
    edit.entry_flag = static_cast<std::uint8_t>(pick(0, 255));
    const int line_count = pick(0, 12);
    for (int l = 0; l < line_count; ++l) {
        tLine line;
        line.paragraph = pick(-5, 100);
        line.score_id = pick(-100, 1 << 30);
        line.section = pick(0, 9);
        line.flags = static_cast<std::uint16_t>(pick(0, 0xFFFF));
        const int cells = pick(0, 25);
        for (int c = 0; c < cells; ++c) {
            tPoemChar cell;
            // Symbol -3..74, text type 0..9 and status 0..7 are the widest ranges accepted. The
            // BadFields cases show -4, 75, 10 and 8 are rejected.
            cell.symbol = static_cast<TSymbolCode>(pick(-3, 74));
            cell.text_type = static_cast<std::uint8_t>(pick(0, 9));
            cell.status = static_cast<TCellStatus>(pick(0, 7));
            cell.flags = static_cast<std::uint16_t>(pick(0, 0xFFFF));
            // Five kinds of cell text: empty, kBlank, one ASCII byte, two ASCII bytes, or the
            // first two bytes of text(1). The last can itself be empty, one Big5 character, or
            // "\r\n" when no character was drawn but the suffix was added.
            switch (pick(0, 4)) {
                case 0:
                    cell.ch = "";
                    break;
                case 1:
                    cell.ch = kBlank;
                    break;
                case 2:
                    cell.ch = std::string(1, static_cast<char>(pick(0x21, 0x7E)));
                    break;
                case 3:
                    cell.ch = {static_cast<char>(pick(0x21, 0x7E)),
                               static_cast<char>(pick(0x21, 0x7E))};
                    break;
                default:
                    cell.ch = text(1).substr(0, 2);
                    break;
            }
            switch (pick(0, 2)) {
                case 0:
                    cell.glyph = "";
                    break;
                case 1:
                    cell.glyph = std::string(1, static_cast<char>(pick(0x21, 0x7E)));
                    break;
                default:
                    // Two-byte glyphs always use the lead byte 0xA1.
                    cell.glyph = {static_cast<char>(0xA1), static_cast<char>(pick(0x40, 0x7E))};
            }
            line.cells.push_back(cell);
        }
        edit.poem.lines.push_back(line);
    }
    return edit;
}

// What a cell must look like after a save and load.
tPoemChar Expected(tPoemChar cell) {
    // An empty cell is stored as kBlank and loads back as kBlank.
    if (cell.ch.empty()) cell.ch = kBlank;
    // Redraw, style, note and both scripts are not restored from the saved poem. No score book is
    // passed on load, so script references read back as 0.
    cell.redraw = 1;
    cell.style = 0;
    cell.note = 0;
    cell.click_script = cell.change_script = 0;
    // Codes come back as kPaddingBit only for a cell flagged cfInserted whose symbol is not
    // punctuation; otherwise they are 0.
    cell.codes = (cell.flags & cfInserted) != 0 && (SymbolMask(cell.symbol) & sfPunct) == 0
                     ? kPaddingBit
                     : 0;
    return cell;
}

// file_index is not compared here, because it depends on where the poem was saved. The callers
// check it themselves.
void ExpectSamePoem(const tEditPoem& saved, const tEditPoem& loaded) {
    EXPECT_EQ(saved.poem.unique_id, loaded.poem.unique_id);
    EXPECT_EQ(saved.created, loaded.created);
    EXPECT_EQ(saved.modified, loaded.modified);
    EXPECT_EQ(saved.title, loaded.title);
    EXPECT_EQ(saved.author, loaded.author);
    EXPECT_EQ(saved.score_book, loaded.score_book);
    EXPECT_EQ(saved.comment, loaded.comment);
    EXPECT_EQ(saved.preface, loaded.preface);
    EXPECT_EQ(saved.remark, loaded.remark);
    EXPECT_EQ(saved.rhyme_system, loaded.rhyme_system);
    EXPECT_EQ(saved.couplets, loaded.couplets);
    EXPECT_EQ(saved.poem.score_options, loaded.poem.score_options);
    EXPECT_EQ(saved.mark, loaded.mark);
    EXPECT_EQ(saved.entry_flag, loaded.entry_flag);
    ASSERT_EQ(saved.poem.lines.size(), loaded.poem.lines.size());
    for (std::size_t l = 0; l < saved.poem.lines.size(); ++l) {
        const tLine& a = saved.poem.lines[l];
        const tLine& b = loaded.poem.lines[l];
        EXPECT_EQ(a.paragraph, b.paragraph);
        EXPECT_EQ(a.score_id, b.score_id);
        EXPECT_EQ(a.section, b.section);
        EXPECT_EQ(a.flags, b.flags);
        ASSERT_EQ(a.cells.size(), b.cells.size());
        for (std::size_t c = 0; c < a.cells.size(); ++c) {
            // The saved cell is passed through Expected before comparing, so fields that are reset
            // on load do not cause false mismatches.
            const tPoemChar want = Expected(a.cells[c]);
            const tPoemChar& got = b.cells[c];
            SCOPED_TRACE(testing::Message() << "line " << l << " cell " << c);
            EXPECT_EQ(want.symbol, got.symbol);
            EXPECT_EQ(want.text_type, got.text_type);
            EXPECT_EQ(want.status, got.status);
            EXPECT_EQ(want.flags, got.flags);
            EXPECT_EQ(want.ch, got.ch);
            EXPECT_EQ(want.glyph, got.glyph);
            EXPECT_EQ(want.codes, got.codes);
            EXPECT_EQ(want.redraw, got.redraw);
        }
    }
}

TEST(PoemCollection, RandomPoemsSurviveSaveAndLoad) {
    TempFolder dir;
    const auto file = dir / "集.pfd";
    TPoemCollection pc;
    ASSERT_TRUE(pc.CreateCollection(file, B5("詩集")));
    // A fixed seed makes the same twelve poems every run, so a failure can be reproduced.
    std::mt19937 rng(20240601);
    std::vector<tEditPoem> saved;
    for (int i = 0; i < 12; ++i) {
        tEditPoem edit = RandomPoem(rng);
        // Entry -1 appends to the collection. The save sets file_index to the new entry's number,
        // counting from 1.
        ASSERT_TRUE(pc.SavePoem(file, -1, edit)) << pc.LastError();
        EXPECT_EQ(i + 1, edit.file_index);
        saved.push_back(edit);
    }
    // Saved again in place: a fresh key every time, same poem.
    ASSERT_TRUE(pc.SavePoem(file, 3, saved[2]));
    for (std::size_t i = 0; i < saved.size(); ++i) {
        tEditPoem loaded;
        // Entry 2 was written twice, once on append and again at entry 3 with saved[2]'s content.
        // The loop still expects every entry to match the poem saved for it.
        ASSERT_TRUE(pc.LoadPoem(file, static_cast<int>(i + 1), nullptr, loaded)) << pc.LastError();
        SCOPED_TRACE(i);
        ExpectSamePoem(saved[i], loaded);
        EXPECT_EQ(static_cast<int>(i + 1), loaded.file_index);
    }
    // And as a standalone file.
    const auto single = dir / "one.pfd";
    // Entry 0 means a standalone file rather than a collection.
    ASSERT_TRUE(pc.SavePoem(single, 0, saved[0]));
    tEditPoem loaded;
    ASSERT_TRUE(pc.LoadPoem(single, 0, nullptr, loaded));
    ExpectSamePoem(saved[0], loaded);

    // A standalone poem saved over a collection leaves the collection in its backup.
    ASSERT_TRUE(pc.SavePoem(file, 0, saved[1]));
    // After the collection is overwritten by a standalone poem, its backup still holds all twelve
    // entries. Entry 12 is checked here.
    ASSERT_TRUE(pc.LoadPoem(dir / "集.pfd.bak", 12, nullptr, loaded));
    ExpectSamePoem(saved[11], loaded);
}

TEST(PoemCollection, OldAndCurrentStandaloneFilesLoad) {
    // Files written by hand (fuzz/seeds/collection): an old standalone poem,
    // a current one and a collection with one live and one deleted entry.
    const std::filesystem::path seeds =
        std::filesystem::path(YUNBI_SOURCE_DIR) / "fuzz" / "seeds" / "collection";
    TPoemCollection pc;
    for (const char* name : {"old.pfd", "standalone.pfd"}) {
        SCOPED_TRACE(name);
        tEditPoem edit;
        ASSERT_TRUE(pc.LoadPoem(seeds / name, 0, nullptr, edit)) << pc.LastError();
        EXPECT_EQ(B5("詩"), edit.title);
        EXPECT_EQ(B5("作者"), edit.author);
        EXPECT_EQ(45000.5, edit.created);
        ASSERT_EQ(1u, edit.poem.lines.size());
        const tchars& cells = edit.poem.lines[0].cells;
        ASSERT_EQ(4u, cells.size());
        EXPECT_EQ(B5("白"), cells[0].ch);
        EXPECT_EQ("A", cells[2].ch);
        // Cell 2 ("A") carries kPaddingBit, which matches the rule in Expected for an inserted
        // non-punctuation cell.
        EXPECT_EQ(kPaddingBit, cells[2].codes);  // inserted by the writer
        EXPECT_EQ(kBlank, cells[3].ch);
        EXPECT_EQ(0, cells[0].click_script);  // no score book to resolve against
        // A standalone file reports 0 as its latest entry. A file that is not a poem file reports
        // -1, as shown in FormatErrors.
        EXPECT_EQ(0, pc.LatestEntry(seeds / name));
    }
    tPoemFileRec rec;
    ASSERT_TRUE(pc.ListCollection(seeds / "collection.pfd", rec));
    ASSERT_EQ(1u, rec.entries.size());
    // count includes the deleted entry, while `entries` lists only the live one.
    EXPECT_EQ(2, rec.count);
    EXPECT_EQ("T", rec.title);
}

TEST(PoemCollection, ScrambledCharacters) {
    struct Case {
        std::string ch;
        std::string back;
    };
    const Case cases[] = {
        {"", kBlank}, {kBlank, kBlank},         {"A", "A"},
        {"ab", "ab"}, {"\xA4\x40", "\xA4\x40"}, {"\x80", "\x80"},
    };
    for (const auto& c : cases) {
        // The keys include the two extremes, 1 and 0xFFFF.
        for (const std::uint16_t key : {1, 0x1234, 0xFFFF}) {
            EXPECT_EQ(c.back, UnscrambleChar(ScrambleChar(c.ch, key, 0xA140), key)) << c.ch;
        }
    }
    // Checks 200 draws: NewScrambleKey returned neither 0 nor TextScrambleConstant in any of them.
    for (int i = 0; i < 200; ++i) {
        const std::uint16_t key = NewScrambleKey();
        EXPECT_NE(0, key);
        EXPECT_NE(TextScrambleConstant, key);
    }
}

TEST(PoemCollection, NewCollectionIsHeaderAndOneInformationSlot) {
    TempFolder dir;
    TPoemCollection pc;
    ASSERT_TRUE(pc.CreateCollection(dir / "a.pfd", B5("我的詩集")));
    const std::string bytes = test::FileBytes(dir / "a.pfd");
    // A new collection is a 24-byte header followed by one 256-byte information slot, and it has
    // no entries.
    ASSERT_EQ(24u + 256u, bytes.size());
    ByteReader r(bytes);
    EXPECT_EQ(kPfdMagic, r.ReadUInt32());
    EXPECT_EQ(3, r.ReadInt32());
    EXPECT_EQ(0, r.ReadInt32());
    EXPECT_EQ(0, r.ReadInt32());
    // This header field is read only to move past it; its value is not checked.
    r.ReadInt32();
    EXPECT_EQ(256, r.ReadInt32());
    tBookFileInfo info;
    ASSERT_TRUE(pc.ReadCollectionInfo(dir / "a.pfd", info));
    EXPECT_EQ(B5("我的詩集"), info.strings[biTitle]);
    EXPECT_EQ(0, info.flags);
    // created is a day count, and a fresh collection has the same created and modified values.
    EXPECT_GT(info.created, 40000);
    EXPECT_EQ(info.created, info.modified);
    EXPECT_TRUE(IsPoemFile(dir / "a.pfd"));
}

TEST(PoemCollection, GrowingAnEntryMovesTheLaterOnesIntact) {
    TempFolder dir;
    const auto file = dir / "c.pfd";
    TPoemCollection pc;
    ASSERT_TRUE(pc.CreateCollection(file, B5("集")));
    std::vector<tEditPoem> poems = {MakePoem("一", {"白日依山盡"}), MakePoem("二", {"黃河入海流"}),
                                    MakePoem("三", {"欲窮千里目"})};
    for (auto& p : poems) ASSERT_TRUE(pc.SavePoem(file, -1, p));
    const auto before = test::FileBytes(file).size();
    // Each entry adds an 8-byte header and a 256-byte slot: 280 + 3 × 264 = 1072 bytes.
    EXPECT_EQ(24u + 256u + 3 * (8u + 256u), before);

    // Six lines of ten characters are more than a 256-byte slot holds, so entry 1 must grow.
    tEditPoem longer = MakePoem("一", std::vector<std::string>(6, "更上一層樓更上一層樓"));
    ASSERT_TRUE(pc.SavePoem(file, 1, longer));
    const std::string bytes = test::FileBytes(file);
    const tPfdImage image = ParsePfd(bytes);
    ASSERT_EQ(3u, image.entries.size());
    // The grown slot size is exactly SlotSizeFor of the content length.
    EXPECT_EQ(SlotSizeFor(image.entries[0].content.size()), image.entries[0].size);
    EXPECT_GT(image.entries[0].size, 256u);
    // The file grows by exactly the extra slot size. The check that entries 2 and 3 still load
    // shows they were moved without damage.
    EXPECT_EQ(before + image.entries[0].size - 256u, bytes.size());
    for (int n : {2, 3}) {
        tEditPoem loaded;
        ASSERT_TRUE(pc.LoadPoem(file, n, nullptr, loaded));
        ExpectSamePoem(poems[static_cast<std::size_t>(n - 1)], loaded);
    }
    // A shorter text keeps the grown slot.
    ASSERT_TRUE(pc.SavePoem(file, 1, poems[0]));
    // Saving a shorter poem into the grown slot keeps the file at the same size; the slot is not
    // shrunk.
    EXPECT_EQ(bytes.size(), test::FileBytes(file).size());
    tEditPoem loaded;
    ASSERT_TRUE(pc.LoadPoem(file, 1, nullptr, loaded));
    ExpectSamePoem(poems[0], loaded);
}

TEST(PoemCollection, DeletionCompactsOnTheNextSaveAndRenumbers) {
    TempFolder dir;
    const auto file = dir / "c.pfd";
    TPoemCollection pc;
    ASSERT_TRUE(pc.CreateCollection(file, B5("集")));
    for (int i = 1; i <= 12; ++i) {
        tEditPoem p = MakePoem("詩" + std::to_string(i), {"春眠不覺曉"});
        ASSERT_TRUE(pc.SavePoem(file, -1, p));
    }
    // Deletes entries 1 to 10 and keeps entries 11 and 12.
    for (int i = 1; i <= 10; ++i) ASSERT_TRUE(pc.DeleteEntry(file, i)) << i;
    tPoemFileRec rec;
    ASSERT_TRUE(pc.ListCollection(file, rec));
    // Deleting only marks entries. The count stays 12, and the live entries keep their numbers 11
    // and 12.
    EXPECT_EQ(12, rec.count);  // no compaction on delete
    ASSERT_EQ(2u, rec.entries.size());
    EXPECT_EQ(11, rec.entries[0].entry);
    EXPECT_EQ(12, rec.entries[1].entry);

    tEditPoem p = MakePoem("詩12", {"處處聞啼鳥"});
    ASSERT_TRUE(pc.SavePoem(file, 12, p));
    // Saving compacts the file first, so entry 12 becomes 12 − 10 = 2.
    EXPECT_EQ(2, p.file_index);  // lowered by the ten deleted before it
    ASSERT_TRUE(pc.ListCollection(file, rec));
    EXPECT_EQ(2, rec.count);
    ASSERT_EQ(2u, rec.entries.size());
    EXPECT_EQ(1, rec.entries[0].entry);
    EXPECT_EQ(B5("詩11"), rec.entries[0].title);
    EXPECT_EQ(2, rec.entries[1].entry);
    const tPfdImage image = ParsePfd(test::FileBytes(file));
    // After compaction no deleted entries remain in the file.
    EXPECT_EQ(0, image.deleted);
    tEditPoem loaded;
    ASSERT_TRUE(pc.LoadPoem(file, 2, nullptr, loaded));
    ExpectSamePoem(p, loaded);
}

TEST(PoemCollection, FormatErrors) {
    TempFolder dir;
    TPoemCollection pc;
    const auto coll = dir / "c.pfd";
    const auto single = dir / "s.pfd";
    const auto junk = dir / "junk.pfd";
    ASSERT_TRUE(pc.CreateCollection(coll, B5("集")));
    tEditPoem p = MakePoem("詩", {"床前明月光"});
    ASSERT_TRUE(pc.SavePoem(coll, -1, p));
    ASSERT_TRUE(pc.SavePoem(coll, -1, p));
    // The collection now has count 2, with entry 2 deleted. Several error cases below rely on
    // this.
    ASSERT_TRUE(pc.DeleteEntry(coll, 2));
    ASSERT_TRUE(pc.SavePoem(single, 0, p));
    { std::ofstream(junk, std::ios::binary) << "not a poem file at all"; }
    // A collection cut short keeps its whole entries readable: see
    // CollectionSafety.CutCollectionKeepsItsWholeEntries.
    enum Op { kLoad, kDelete, kSave, kList };
    struct Case {
        const char* what;
        std::filesystem::path file;
        Op op;
        int entry;
    };
    // Each of these operations fails with the same format message, which names the file in Big5.
    const Case cases[] = {
        {"wrong magic", junk, kLoad, 0},
        {"wrong magic, list", junk, kList, 0},
        {"wrong magic, save", junk, kSave, -1},
        {"entry 0 of a collection", coll, kLoad, 0},
        {"entry beyond the count", coll, kLoad, 3},
        {"entry -1 on load", coll, kLoad, -1},
        {"entry 1 of a standalone file", single, kLoad, 1},
        {"save into a standalone file", single, kSave, 1},
        {"load a deleted entry", coll, kLoad, 2},
        {"delete a deleted entry", coll, kDelete, 2},
        {"delete beyond the count", coll, kDelete, 3},
        {"delete entry 1 of a standalone file", single, kDelete, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tEditPoem edit = p;
        tPoemFileRec rec;
        bool ok = true;
        switch (c.op) {
            case kLoad:
                ok = pc.LoadPoem(c.file, c.entry, nullptr, edit);
                break;
            case kDelete:
                ok = pc.DeleteEntry(c.file, c.entry);
                break;
            case kSave:
                ok = pc.SavePoem(c.file, c.entry, edit);
                break;
            case kList:
                ok = pc.ListCollection(c.file, rec);
                break;
        }
        EXPECT_FALSE(ok);
        // The message depends only on the file name, not on which check failed.
        EXPECT_EQ(BadFormatMessage(Utf8ToBig5(c.file.string())), pc.LastError());
    }
    // The files refused are left as they were.
    EXPECT_EQ("not a poem file at all", test::FileBytes(junk));
    // The failed save leaves the standalone file in place.
    EXPECT_TRUE(std::filesystem::exists(single));

    // Missing files when writing.
    for (const bool save : {true, false}) {
        tEditPoem edit = p;
        const auto missing = dir / "missing.pfd";
        // Saving or deleting in a missing file fails with its own message instead of creating the
        // file.
        EXPECT_FALSE(save ? pc.SavePoem(missing, -1, edit) : pc.DeleteEntry(missing, 1));
        EXPECT_EQ(MissingCollectionMessage(Utf8ToBig5(missing.string())), pc.LastError());
        EXPECT_EQ(B5("無法寫入") + Utf8ToBig5(missing.string()) + B5("，該詩集文件不存在。"),
                  pc.LastError());
    }
    // A file that is not a poem file gives -1 from LatestEntry and is not recognised as a poem
    // file.
    EXPECT_EQ(-1, pc.LatestEntry(junk));
    EXPECT_FALSE(IsPoemFile(junk));
}

TEST(PoemCollection, BadFieldsGiveTheFormatError) {
    // Flip fields of a valid entry to values outside their tables.
    tEditPoem p = MakePoem("詩", {"床前"});
    const std::string record = EncodePoemRecord(p, 7);
    // With the Big5 title 詩 (2 bytes) and author 作者 (4 bytes), strings_end = 4 + 8 + 8 + 32 + 2 +
    // 4 = 58. This puts system_at at 60, lines_at at 73 and cell_at at 97.
    const std::size_t strings_end = 4 + 8 + 8 + 8 * 4 + p.title.size() + p.author.size();
    const std::size_t system_at = strings_end + 2;
    // Each field is placed at its offset within this record layout. The cases then write over the
    // bytes there.
    const std::size_t lines_at = strings_end + 2 + 1 + 4 + 2 + 2 + 4;
    const std::size_t cell_at = lines_at + 4 + 20;
    struct Case {
        const char* what;
        std::size_t at;
        std::string bytes;
    };
    const Case cases[] = {
        {"rhyme system 7", system_at, "\x07"},
        {"line count beyond the data", lines_at, std::string("\xFF\xFF\xFF\x0F", 4)},
        {"negative line count", lines_at, std::string("\xFF\xFF\xFF\xFF", 4)},
        {"cell count beyond the data", lines_at + 4 + 16, std::string("\x00\x00\x01\x00", 4)},
        {"symbol 75", cell_at, "\x4B"},
        {"symbol -4", cell_at, "\xFC"},
        {"text type 10", cell_at + 1, "\x0A"},
        {"status 8", cell_at + 2, "\x08"},
        {"string longer than the record", 4 + 16, std::string("\x00\x00\x00\x70", 4)},
    };
    // Each case overwrites the bytes at `at` in a copy of the valid record, leaving every other
    // byte unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bad = record;
        bad.replace(c.at, c.bytes.size(), c.bytes);
        tEditPoem edit;
        // An out-of-range value or an impossible length makes the decoder throw StreamError
        // instead of reading past the data.
        EXPECT_THROW(DecodePoemRecord(bad, kPoemRecordV3, nullptr, edit), StreamError);
    }
    tEditPoem edit;
    // The unchanged record decodes, which shows the throws come from the patched bytes only.
    EXPECT_NO_THROW(DecodePoemRecord(record, kPoemRecordV3, nullptr, edit));
    EXPECT_EQ(B5("床"), edit.poem.lines.at(0).cells.at(0).ch);
}

TEST(PoemCollection, ScriptReferencesRoundTrip) {
    for (const auto& [p, l, c] :
         std::vector<std::array<int, 3>>{{0, 0, 0}, {0, 3, 17}, {2, 0, 300}, {1, 255, 255}}) {
        const tScriptRef ref = EncodeScriptRef(p, l, c);
        int p2 = -1, l2 = -1, c2 = -1;
        ASSERT_TRUE(DecodeScriptRef(ref, p2, l2, c2));
        EXPECT_EQ(p, p2);
        EXPECT_EQ(l, l2);
        EXPECT_EQ(c, c2);
    }
    int a, b, c;
    // These two references are rejected, and DecodeScriptRef returns false for them.
    EXPECT_FALSE(DecodeScriptRef({0, 0}, a, b, c));
    EXPECT_FALSE(DecodeScriptRef({5, 7}, a, b, c));

    // A score whose cells run scripts: one with a click script only, one with both.
    fbook book = test::MakeBook({{"譜", test::ShiId(20, 1), 2, ""}});
    // Script 0 is empty. The expectations show cell 2 of the score gets click script 1, and cell 3
    // gets change script 2.
    book.Scripts = {"", "CLICK", "CHANGE"};
    std::string text = test::B5("平平");
    text += std::string("\x0B\x00\x00\x00\x01", 5) + test::B5("仄") + "\x01\x20";
    text += std::string("\x0B\x00\x00\x00\x01\x0C\x00\x00\x00\x02", 10) + test::B5("平") +
            "\x01\x21\x01\x20";
    book.Parts[0].Chapters[0].Articles[0].Text = text;

    tEditPoem edit;
    ASSERT_TRUE(BuildScoreForWriting(book, 0, 0, 0, 20, edit.score));
    CopyPoem(edit.poem, edit.score, 20);
    const tchars& cells = edit.poem.lines.at(0).cells;
    ASSERT_GE(cells.size(), 4u);
    ASSERT_EQ(1, cells[2].click_script);
    ASSERT_EQ(0, cells[2].change_script);
    ASSERT_EQ(2, cells[3].change_script);

    TempFolder dir;
    TPoemCollection pc;
    ASSERT_TRUE(pc.SavePoem(dir / "s.pfd", 0, edit));
    tEditPoem loaded;
    // With the score book passed in, the stored references are resolved back to the same script
    // numbers and score position.
    ASSERT_TRUE(pc.LoadPoem(dir / "s.pfd", 0, &book, loaded));
    EXPECT_EQ(0, loaded.score_part);
    EXPECT_EQ(0, loaded.score_article);
    ASSERT_EQ(edit.poem.lines.size(), loaded.poem.lines.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].click_script, loaded.poem.lines[0].cells[i].click_script) << i;
        EXPECT_EQ(cells[i].change_script, loaded.poem.lines[0].cells[i].change_script) << i;
    }
    // Without the score book the references are dropped, not misread.
    ASSERT_TRUE(pc.LoadPoem(dir / "s.pfd", 0, nullptr, loaded));
    // Without the book the script number is 0, not a guess.
    EXPECT_EQ(0, loaded.poem.lines[0].cells[2].click_script);
}

TEST(PoemCollection, InformationMarksAndBackups) {
    TempFolder dir;
    const auto file = dir / "c.pfd";
    TPoemCollection pc;
    ASSERT_TRUE(pc.CreateCollection(file, B5("集")));
    tBookFileInfo info;
    ASSERT_TRUE(pc.ReadCollectionInfo(file, info));
    info.strings[biAuthor] = B5("李白");
    // A 600-byte comment is larger than the 256-byte slot, and it still reads back whole.
    info.strings[biComment] = std::string(600, 'x');  // larger than the slot
    info.flags = kCollectionHidden;
    ASSERT_TRUE(pc.WriteCollectionInfo(file, info));
    tEditPoem p = MakePoem("詩", {"床前明月光"});
    ASSERT_TRUE(pc.SavePoem(file, -1, p));
    ASSERT_TRUE(pc.SetEntryMark(file, 1, 9));
    tBookFileInfo back;
    ASSERT_TRUE(pc.ReadCollectionInfo(file, back));
    EXPECT_EQ(info.strings, back.strings);
    EXPECT_EQ(kCollectionHidden, back.flags);
    tPoemFileRec rec;
    ASSERT_TRUE(pc.ListCollection(file, rec));
    EXPECT_EQ(B5("李白"), rec.author);
    ASSERT_EQ(1u, rec.entries.size());
    EXPECT_EQ(9, rec.entries[0].mark);
    // The one saved entry is the latest entry.
    EXPECT_EQ(1, pc.LatestEntry(file));

    ASSERT_TRUE(pc.BackupCollection(file));
    // The backup name is the file name with ".bak" added.
    EXPECT_EQ(dir / "c.pfd.bak", BackupNameOf(file));
    EXPECT_EQ(test::FileBytes(file), test::FileBytes(dir / "c.pfd.bak"));

    std::vector<std::pair<std::string, double>> changes;
    // The handler receives the file name and its old and new ages. One save in place calls it
    // exactly once, and the new age is never below the old.
    pc.SetChangeHandler([&](const std::string& name, double old_age, double new_age) {
        changes.emplace_back(name, new_age - old_age);
    });
    ASSERT_TRUE(pc.SavePoem(file, 1, p));
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(file.string(), changes[0].first);
    EXPECT_GE(changes[0].second, 0);
}

TEST(PoemCollection, RegistryKeepsNamesThatDifferOnlyInCase) {
    TempFolder dir;
    TPoemCollection pc;
    ASSERT_TRUE(pc.CreateCollection(dir / "Poems.pfd", B5("甲")));
    ASSERT_TRUE(pc.CreateCollection(dir / "poems.pfd", B5("乙")));
    tEditPoem p = MakePoem("詩", {"床前明月光"});
    ASSERT_TRUE(pc.SavePoem(dir / "single.PFD", 0, p));
    { std::ofstream(dir / "bad.pfd", std::ios::binary) << "xx"; }
    { std::ofstream(dir / "other.txt", std::ios::binary) << "xx"; }
    // Only the three valid poem files are registered. bad.pfd, which has the wrong contents, and
    // other.txt are left out.
    pc.ScanPoemFolder(dir.path());
    ASSERT_EQ(3u, pc.Files().size());
    EXPECT_GE(pc.FindFile((dir / "Poems.pfd").string()), 0);
    EXPECT_GE(pc.FindFile((dir / "poems.pfd").string()), 0);
    const int single = pc.FindFile((dir / "single.PFD").string());
    ASSERT_GE(single, 0);
    // A standalone file is listed under a fixed title instead of its poem's title.
    EXPECT_EQ(B5("獨立文件"), PoemFileTitle(pc.Files()[static_cast<std::size_t>(single)]));
    // Scanning again re-lists instead of adding twice.
    pc.ScanPoemFolder(dir.path());
    // Scanning the same folder again gives the same three files, with no duplicates.
    EXPECT_EQ(3u, pc.Files().size());
}

}  // namespace
}  // namespace yb
