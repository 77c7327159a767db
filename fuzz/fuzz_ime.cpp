// The input method over any character database and any keys: the database
// part is loaded as YBCHAR.DAT (the blocks the schemes read), or a small one
// made here when the input carries none; then the keys run through the state
// machine and straight into the search.
//
// Input: method byte, key count byte, that many key bytes, database bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "chars/char_database_builder.h"
#include "chars/input_method.h"
#include "chars/readings.h"

namespace {

void InstallSmallDatabase() {
    yb::TCharDatabaseBuilder b;
    const char* const chars[] = {"\xB5\x6E", "\xB0\xAA", "\xA4\x40", "\xA9\xFA"};  // 登 高 一 明
    const char* const cangjie[] = {"NOMRT", "YRBR", "M", "AB"};
    const char* const pinyin[] = {"deng1", "gao1", "yi1", "ming2"};
    const char* const jyutping[] = {"dang1", "gou1", "jat1", "ming4"};
    for (int i = 0; i < 4; ++i) {
        b.SetCangjie(chars[i], yb::CangjieCodeFromLetters(cangjie[i]));
        b.SetMandarin(chars[i], {yb::ParsePinyin(pinyin[i])});
        b.SetCantonese(chars[i], {yb::ParseJyutping(jyutping[i])});
        b.SetFullFrequency(chars[i], 10 + i);
    }
    b.Install();
}

yb::TImeKeyEvent KeyOf(std::uint8_t byte) {
    yb::TImeKeyEvent e;
    if (byte >= 0x20 && byte < 0x7F) {
        e.text = static_cast<char>(byte);
    } else {
        e.key = static_cast<yb::TImeKey>(byte % 13);
        e.ctrl = byte == 0x80;
    }
    return e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const auto method = static_cast<yb::TImeMethod>(data[0] % yb::kImeMethodCount);
    const std::size_t keyCount = std::min<std::size_t>(data[1], size - 2);
    const std::string_view keys(reinterpret_cast<const char*>(data + 2), keyCount);
    const std::string_view database(reinterpret_cast<const char*>(data + 2 + keyCount),
                                    size - 2 - keyCount);
    std::string message;
    if (database.size() < 6)
        InstallSmallDatabase();
    else
        yb::LoadCharDatabaseFromMemory(database, yb::kAllCharBlocks, false, message);

    yb::TInputMethod ime(method);
    for (char key : keys) {
        ime.Key(KeyOf(static_cast<std::uint8_t>(key)));
        ime.TakeCommit();
        yb::ImeCodeDisplay(method, ime.Code());
    }
    ime.NextPage();
    ime.PreviousPage();
    ime.MoveSelection(-3);
    ime.Choose(ime.Selected());
    yb::FindCandidates(method, keys.substr(0, 12), 50);
    yb::QuickTableEntry(keys.empty() ? '#' : keys[0]);
    yb::ResetCharDatabase();
    return 0;
}
