// Word records: an index entry and a word file from the input, read through
// WordReadings, CantoneseReadingWords and WordRecord.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "chars/char_database.h"
#include "chars/char_database_builder.h"
#include "chars/word_data.h"
#include "chars/word_scramble.h"

namespace {

const char kChar[] = "\xA6\xE6";  // 行

void Write(const std::string& path, const std::string& bytes) {
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

const std::string& Folder() {
    static const std::string folder = [] {
        std::string name =
            (std::filesystem::temp_directory_path() / "yb_fuzz_words_XXXXXX").string();
        const char* made = mkdtemp(name.data());
        // Every reading slot of the character is filled, so every index value is read.
        yb::TCharDatabaseBuilder b;
        b.SetMandarin(kChar, {0x3B53, 0x2C43, 0x0001, 0xFFFF});
        b.SetCantonese(kChar, {0x1104, 0x2A45, 0x0001, 0xFFFF, 0x8000});
        b.Install();
        const std::string path(made ? made : "/tmp");
        // Every other index entry says "no record".
        std::string index;
        const std::uint32_t none = yb::words::EncodedNone();
        for (int i = 0; i < yb::kFullSpaceSize * yb::words::kIndexEntryValues; ++i)
            for (int k = 0; k < 4; ++k) index += static_cast<char>(none >> (8 * k));
        Write(path + "/YBWIDX.DAT", index);
        return path;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string& folder = Folder();
    // The character's index entry comes from the first 36 bytes; the rest is
    // the word file.
    const std::size_t head = input.size() < 36 ? input.size() : 36;
    std::string entry = input.substr(0, head);
    const std::uint32_t none = yb::words::EncodedNone();
    while (entry.size() < 36) entry += static_cast<char>(none >> (8 * (entry.size() % 4)));
    if (std::FILE* f = std::fopen((folder + "/YBWIDX.DAT").c_str(), "r+b")) {
        std::fseek(f, static_cast<long>(yb::FullIndexOf(kChar)) * yb::words::kIndexEntryBytes,
                   SEEK_SET);
        std::fwrite(entry.data(), 1, entry.size(), f);
        std::fclose(f);
    }
    Write(folder + "/YBWORD.DAT", input.substr(head));
    yb::CloseWordFiles();
    yb::SetWordDataFolder(folder);
    for (int style = 0; style < 2; ++style) {
        yb::SetPinyinStyle(style);
        yb::SetCantoneseStyle(style * 5);
        yb::WordReadings(kChar, 0, true);
        yb::WordReadings(kChar, 2, true);
        yb::CantoneseReadingWords(kChar);
    }
    for (std::size_t i = 0; i + 4 <= head; i += 4) {
        std::int32_t offset = 0;
        for (int k = 0; k < 4; ++k)
            offset |= static_cast<std::int32_t>(static_cast<std::uint8_t>(input[i + k])) << (8 * k);
        yb::WordRecord(offset);
    }
    yb::CloseWordFiles();
    return 0;
}
